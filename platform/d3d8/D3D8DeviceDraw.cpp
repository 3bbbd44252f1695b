// Drawing: render and texture-stage states, transforms, DrawPrimitiveUP and its batches, and
// how the fixed-function state becomes OpenGL state.
//
// Batching: every DrawPrimitiveUP is transformed on the CPU into OpenGL clip space (so a
// transform change never ends a batch) and appended to one vertex array as a triangle or line
// list. The array is drawn by one glDrawArrays when anything that affects its pixels changes:
// a render state, stage state or texture that differs from the current one, the viewport, the
// render target, the primitive kind (triangles or lines), and before every Clear, EndScene,
// Present, lock, surface load or read-back. A draw wholly beyond one side of the clip volume is
// left out before it reaches the batch. Every batch drawn counts towards the driver's pacing
// (D3D8DrawPacing.h).
#include "D3D8Objects.h"

namespace D3D8Impl {
namespace {

constexpr std::size_t kBatchLimit = 65536; // vertices

UINT FvfStride(DWORD fvf)
{
    switch (fvf) {
    case D3DFVF_XYZ | D3DFVF_DIFFUSE:
        return 16;
    case D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1:
        return 24;
    case D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2:
        return 32;
    default:
        return 0;
    }
}

// Whether every vertex lies beyond the same plane of the clip volume (-w <= x, y <= w), so that
// the primitives they make are clipped away whole. Clipping interpolates in clip space, so this
// holds whatever the sign of w.
bool OutsideOneClipPlane(const BatchVertex* vertices, std::size_t count)
{
    bool left = true, right = true, below = true, above = true;
    for (std::size_t i = 0; i < count && (left || right || below || above); ++i) {
        const BatchVertex& v = vertices[i];
        left = left && v.x < -v.w;
        right = right && v.x > v.w;
        below = below && v.y < -v.w;
        above = above && v.y > v.w;
    }
    return left || right || below || above;
}

D3DMATRIX Identity()
{
    D3DMATRIX m = {};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX out;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.m[row][column] = a.m[row][0] * b.m[0][column] + a.m[row][1] * b.m[1][column] +
                                 a.m[row][2] * b.m[2][column] + a.m[row][3] * b.m[3][column];
    return out;
}

GLenum GlBlendFactor(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    default: // D3DBLEND_INVDESTCOLOR
        return GL_ONE_MINUS_DST_COLOR;
    }
}

GLenum GlSource(DWORD argument)
{
    switch (argument) {
    case D3DTA_DIFFUSE:
        return GL_PRIMARY_COLOR;
    case D3DTA_CURRENT:
        return GL_PREVIOUS; // the diffuse colour at stage 0, as in Direct3D
    case D3DTA_TEXTURE:
        return GL_TEXTURE;
    default: // D3DTA_TFACTOR
        return GL_CONSTANT;
    }
}

bool IsValidRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_LIGHTING:
        return value <= 1;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
        return value >= D3DBLEND_ZERO && value <= D3DBLEND_INVDESTCOLOR;
    case D3DRS_CULLMODE:
        return value >= D3DCULL_NONE && value <= D3DCULL_CCW;
    case D3DRS_ZFUNC:
        return value >= D3DCMP_NEVER && value <= D3DCMP_ALWAYS;
    case D3DRS_TEXTUREFACTOR:
        return true;
    default:
        return false;
    }
}

// Without a depth surface the depth states and lighting (stored only) change no pixel.
bool AffectsPixels(D3DRENDERSTATETYPE state)
{
    return state == D3DRS_SRCBLEND || state == D3DRS_DESTBLEND || state == D3DRS_CULLMODE ||
           state == D3DRS_ALPHABLENDENABLE || state == D3DRS_TEXTUREFACTOR;
}

bool IsValidStageState(D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    switch (state) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
        return value == D3DTOP_DISABLE || value == D3DTOP_SELECTARG1 || value == D3DTOP_SELECTARG2 ||
               value == D3DTOP_MODULATE || value == D3DTOP_BLENDFACTORALPHA;
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
        return value <= D3DTA_TFACTOR;
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
        return value == D3DTADDRESS_WRAP || value == D3DTADDRESS_CLAMP;
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER:
        return value == D3DTEXF_POINT || value == D3DTEXF_LINEAR;
    case D3DTSS_MIPFILTER:
        return value <= D3DTEXF_LINEAR;
    default:
        return false;
    }
}

GlSampling SamplingOf(const DWORD* stage)
{
    static const GLint kMinFilters[2][3] = {
        {GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
        {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR},
    };
    GlSampling sampling;
    sampling.minFilter = kMinFilters[stage[D3DTSS_MINFILTER] == D3DTEXF_LINEAR][stage[D3DTSS_MIPFILTER]];
    sampling.magFilter = stage[D3DTSS_MAGFILTER] == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
    sampling.wrapS = stage[D3DTSS_ADDRESSU] == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    sampling.wrapT = stage[D3DTSS_ADDRESSV] == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    return sampling;
}

// One combiner (colour or alpha) of a texture unit from a Direct3D stage operation.
void SetCombiner(bool alpha, DWORD op, DWORD argument1, DWORD argument2)
{
    GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    GLenum source0 = alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB;
    GLenum source1 = alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB;
    GLenum source2 = alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB;
    GLenum operand0 = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB;
    GLenum operand1 = alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB;
    GLenum operand2 = alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB;
    GLint operand = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
    glTexEnvi(GL_TEXTURE_ENV, operand0, operand);
    glTexEnvi(GL_TEXTURE_ENV, operand1, operand);
    switch (op) {
    case D3DTOP_SELECTARG1:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, source0, static_cast<GLint>(GlSource(argument1)));
        break;
    case D3DTOP_SELECTARG2:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, source0, static_cast<GLint>(GlSource(argument2)));
        break;
    case D3DTOP_MODULATE:
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, source0, static_cast<GLint>(GlSource(argument1)));
        glTexEnvi(GL_TEXTURE_ENV, source1, static_cast<GLint>(GlSource(argument2)));
        break;
    case D3DTOP_BLENDFACTORALPHA:
        // GL_INTERPOLATE: source0 x source2 + source1 x (1 - source2).
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_INTERPOLATE);
        glTexEnvi(GL_TEXTURE_ENV, source0, static_cast<GLint>(GlSource(argument1)));
        glTexEnvi(GL_TEXTURE_ENV, source1, static_cast<GLint>(GlSource(argument2)));
        glTexEnvi(GL_TEXTURE_ENV, source2, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, operand2, GL_SRC_ALPHA);
        break;
    default: // an alpha DISABLE under an enabled colour operation: alpha passes through
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, source0, GL_PREVIOUS);
        break;
    }
}

DWORD SwizzleToRgba(DWORD argb)
{
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

float ReadFloat(const BYTE* p)
{
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

} // namespace

void Device::SetDefaultState()
{
    // Direct3D's defaults (no depth buffer, so depth testing starts off).
    std::memset(m_renderStates, 0, sizeof m_renderStates);
    m_renderStates[D3DRS_ZENABLE] = D3DZB_FALSE;
    m_renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    m_renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_renderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
    m_renderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    m_renderStates[D3DRS_LIGHTING] = TRUE;
    for (DWORD stage = 0; stage < kStageCount; ++stage) {
        DWORD* states = m_stageStates[stage];
        std::memset(states, 0, sizeof m_stageStates[stage]);
        states[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        states[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        states[D3DTSS_COLORARG1] = states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        states[D3DTSS_COLORARG2] = states[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        states[D3DTSS_ADDRESSU] = states[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        states[D3DTSS_MAGFILTER] = states[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        states[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    }
    m_world = m_view = m_projection = Identity();
    m_fvf = 0;
    m_toClipDirty = true;
    m_glStateDirty = true;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (!IsValidRenderState(state, value))
        return D3DERR_INVALIDCALL;
    if (m_renderStates[state] == value)
        return D3D_OK;
    if (AffectsPixels(state)) {
        Flush();
        m_glStateDirty = true;
    }
    m_renderStates[state] = value;
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    if (stage >= kStageCount)
        return D3DERR_INVALIDCALL;
    Texture* bound = AsTexture(texture);
    if (bound && bound->GetDevice() != this)
        return D3DERR_INVALIDCALL;
    if (m_textures[stage] == bound)
        return D3D_OK;
    Flush();
    if (bound)
        bound->AddInternalRef();
    Texture* previous = m_textures[stage];
    m_textures[stage] = bound;
    if (previous)
        previous->ReleaseInternalRef();
    m_glStateDirty = true;
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    if (stage >= kStageCount || !IsValidStageState(state, value))
        return D3DERR_INVALIDCALL;
    if (m_stageStates[stage][state] == value)
        return D3D_OK;
    Flush();
    m_stageStates[stage][state] = value;
    m_glStateDirty = true;
    return D3D_OK;
}

HRESULT Device::SetVertexShader(DWORD fvf)
{
    if (FvfStride(fvf) == 0)
        return D3DERR_INVALIDCALL;
    m_fvf = fvf;
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD:
        m_world = *matrix;
        break;
    case D3DTS_VIEW:
        m_view = *matrix;
        break;
    case D3DTS_PROJECTION:
        m_projection = *matrix;
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    m_toClipDirty = true;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD:
        *matrix = m_world;
        return D3D_OK;
    case D3DTS_VIEW:
        *matrix = m_view;
        return D3D_OK;
    case D3DTS_PROJECTION:
        *matrix = m_projection;
        return D3D_OK;
    default:
        return D3DERR_INVALIDCALL;
    }
}

void Device::UpdateTransform()
{
    // From Direct3D's clip space to OpenGL's: y turns over, so that row 0 of every target is
    // its top row (read-backs need no flip); depth 0..1 becomes -1..1; and everything moves by
    // half a pixel right and down, because Direct3D 8 puts pixel centres on integer screen
    // coordinates where OpenGL puts them at +0.5.
    D3DMATRIX toGl = {};
    float width = m_viewport.Width ? static_cast<float>(m_viewport.Width) : 1.0f;
    float height = m_viewport.Height ? static_cast<float>(m_viewport.Height) : 1.0f;
    toGl._11 = 1.0f;
    toGl._41 = 1.0f / width;
    toGl._22 = -1.0f;
    toGl._42 = 1.0f / height;
    toGl._33 = 2.0f;
    toGl._43 = -1.0f;
    toGl._44 = 1.0f;
    m_toClip = Multiply(Multiply(Multiply(m_world, m_view), m_projection), toGl);
    m_toClipDirty = false;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    if (!vertices || primitiveCount == 0)
        return D3DERR_INVALIDCALL;
    std::size_t vertexCount, emitted;
    GLenum mode;
    switch (type) {
    case D3DPT_TRIANGLEFAN:
    case D3DPT_TRIANGLESTRIP:
        vertexCount = static_cast<std::size_t>(primitiveCount) + 2;
        emitted = static_cast<std::size_t>(primitiveCount) * 3;
        mode = GL_TRIANGLES;
        break;
    case D3DPT_LINESTRIP:
        vertexCount = static_cast<std::size_t>(primitiveCount) + 1;
        emitted = static_cast<std::size_t>(primitiveCount) * 2;
        mode = GL_LINES;
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    UINT fvfStride = FvfStride(m_fvf);
    if (fvfStride == 0 || stride < fvfStride)
        return D3DERR_INVALIDCALL;
    // A lost device draws nothing, and the engine skips BeginScene while it is lost.
    if (IsLost())
        return D3D_OK;
    if (!m_inScene)
        return D3DERR_INVALIDCALL;

    if (m_toClipDirty)
        UpdateTransform();
    if (!m_scratch.Resize(vertexCount))
        return E_OUTOFMEMORY;
    const D3DMATRIX& m = m_toClip;
    const BYTE* source = static_cast<const BYTE*>(vertices);
    bool tex1 = (m_fvf & (D3DFVF_TEX1 | D3DFVF_TEX2)) != 0, tex2 = (m_fvf & D3DFVF_TEX2) != 0;
    for (std::size_t i = 0; i < vertexCount; ++i, source += stride) {
        float x = ReadFloat(source), y = ReadFloat(source + 4), z = ReadFloat(source + 8);
        DWORD colour;
        std::memcpy(&colour, source + 12, sizeof colour);
        BatchVertex& v = m_scratch[i];
        v.x = x * m._11 + y * m._21 + z * m._31 + m._41;
        v.y = x * m._12 + y * m._22 + z * m._32 + m._42;
        v.z = x * m._13 + y * m._23 + z * m._33 + m._43;
        v.w = x * m._14 + y * m._24 + z * m._34 + m._44;
        v.colour = SwizzleToRgba(colour);
        v.u0 = tex1 ? ReadFloat(source + 16) : 0.0f;
        v.v0 = tex1 ? ReadFloat(source + 20) : 0.0f;
        v.u1 = tex2 ? ReadFloat(source + 24) : 0.0f;
        v.v1 = tex2 ? ReadFloat(source + 28) : 0.0f;
    }

    // A draw whose vertices all lie beyond one side of the clip volume shows nothing: it is left
    // out of the batch, so that a scene of many things outside the view costs no drawing.
    if (OutsideOneClipPlane(m_scratch.Data(), vertexCount))
        return D3D_OK;

    if (!m_batch.Empty() && (m_batchMode != mode || m_batch.Size() + emitted > kBatchLimit))
        Flush();
    m_batchMode = mode;
    std::size_t base = m_batch.Size();
    if (!m_batch.Resize(base + emitted))
        return E_OUTOFMEMORY;
    BatchVertex* out = m_batch.Data() + base;
    const BatchVertex* v = m_scratch.Data();
    switch (type) {
    case D3DPT_TRIANGLEFAN:
        for (std::size_t i = 1; i <= primitiveCount; ++i) {
            *out++ = v[0];
            *out++ = v[i];
            *out++ = v[i + 1];
        }
        break;
    case D3DPT_TRIANGLESTRIP:
        // Odd triangles swap their first two vertices so every triangle keeps the strip's winding.
        for (std::size_t i = 0; i < primitiveCount; ++i) {
            *out++ = v[(i & 1) ? i + 1 : i];
            *out++ = v[(i & 1) ? i : i + 1];
            *out++ = v[i + 2];
        }
        break;
    default:
        for (std::size_t i = 0; i < primitiveCount; ++i) {
            *out++ = v[i];
            *out++ = v[i + 1];
        }
        break;
    }
    return D3D_OK;
}

void Device::Flush()
{
    if (m_batch.Empty())
        return;
    KernelForeignCodeScope gl = MakeCurrent();
    if (m_glStateDirty)
        ApplyGlState();
    const BatchVertex* v = m_batch.Data();
    const GLsizei stride = sizeof(BatchVertex);
    glVertexPointer(4, GL_FLOAT, stride, &v->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &v->colour);
    glClientActiveTexture(GL_TEXTURE0);
    glTexCoordPointer(2, GL_FLOAT, stride, &v->u0);
    glClientActiveTexture(GL_TEXTURE1);
    glTexCoordPointer(2, GL_FLOAT, stride, &v->u1);
    glDrawArrays(m_batchMode, 0, static_cast<GLsizei>(m_batch.Size()));
    m_pacing.Drew(m_batch.Size());
    ++m_batchCount;
    m_batch.Clear();
}

void Device::ApplyGlState()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_renderTarget->framebuffer);
    glViewport(static_cast<GLint>(m_viewport.X), static_cast<GLint>(m_viewport.Y),
               static_cast<GLsizei>(m_viewport.Width), static_cast<GLsizei>(m_viewport.Height));
    glDepthRange(m_viewport.MinZ, m_viewport.MaxZ);

    if (m_renderStates[D3DRS_ALPHABLENDENABLE])
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glBlendFunc(GlBlendFactor(m_renderStates[D3DRS_SRCBLEND]), GlBlendFactor(m_renderStates[D3DRS_DESTBLEND]));

    // Targets are stored upside down (see UpdateTransform), which turns OpenGL's idea of the
    // winding around: a triangle clockwise on the Direct3D screen is counter-clockwise here.
    switch (m_renderStates[D3DRS_CULLMODE]) {
    case D3DCULL_CW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case D3DCULL_CCW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    default:
        glDisable(GL_CULL_FACE);
        break;
    }

    // A disabled colour operation ends the cascade: later stages are off as well.
    bool enabled = true;
    for (DWORD stage = 0; stage < kStageCount; ++stage) {
        enabled = enabled && m_stageStates[stage][D3DTSS_COLOROP] != D3DTOP_DISABLE;
        ApplyStage(stage, enabled);
    }
    glActiveTexture(GL_TEXTURE0);
    m_glStateDirty = false;
}

void Device::ApplyStage(DWORD stage, bool enabled)
{
    glActiveTexture(GL_TEXTURE0 + stage);
    if (!enabled) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    const DWORD* states = m_stageStates[stage];
    if (Texture* texture = m_textures[stage]) {
        glBindTexture(GL_TEXTURE_2D, texture->GlTexture());
        texture->ApplySampling(SamplingOf(states));
    } else {
        glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    SetCombiner(false, states[D3DTSS_COLOROP], states[D3DTSS_COLORARG1], states[D3DTSS_COLORARG2]);
    SetCombiner(true, states[D3DTSS_ALPHAOP], states[D3DTSS_ALPHAARG1], states[D3DTSS_ALPHAARG2]);
    DWORD factor = m_renderStates[D3DRS_TEXTUREFACTOR];
    const GLfloat colour[4] = {static_cast<float>((factor >> 16) & 255) / 255.0f,
                               static_cast<float>((factor >> 8) & 255) / 255.0f,
                               static_cast<float>(factor & 255) / 255.0f, static_cast<float>(factor >> 24) / 255.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
}

} // namespace D3D8Impl
