/*
 * Holds a particle template's properties in one state record and turns them, together with its
 * animators' keys, into a timeline that particles sample by life fraction. Every setter clears the
 * prepared flag, and GetStateAt then calls BuildTimeline. BuildTimeline rebuilds the frame list
 * from TexturePath, snapshots the state at each animator key time and, for timelines of at most
 * four seconds, fills a per-millisecond table through Interpolate. AcquireResources holds one
 * texture per entry of the current frame list and ReleaseResources drops them. The destructor
 * releases them too and then notifies a parent emitter.
 */
#include "ParticleTemplate.h"

#include "Animator.h"
#include "Image.h"
#include "ParticleEmitter.h"
#include "TextureManager.h"

#include <algorithm>
#include <set>

VELL_REGISTER_CLASS(Vell::ParticleTemplate)

namespace Vell {

namespace {

// Key frames of the 20-frames-per-second timeline in milliseconds.
constexpr int kMillisecondsPerFrame = 50;
// Timelines up to this long (ms) are tabulated per millisecond.
constexpr int kMaxTabulatedTime = 4000;
// Numbered frames count up to this number.
constexpr int kLastNumber = 99;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Equal endpoints return a unchanged, so a value held between two equal keys stays exact instead
// of picking up rounding from the multiply; a = b = 2.0 gives 2.0 for any t.
float LerpValue(float a, float b, float t)
{
    return a == b ? a : a + (b - a) * t;
}

} // namespace

void ParticleTemplate::RegisterProperties()
{
    AddProperty("TexturePath", &ParticleTemplate::GetTexturePath, &ParticleTemplate::SetTexturePath);
    AddAnimableProperty("FirstFrame", &ParticleTemplate::GetFirstFrame, &ParticleTemplate::SetFirstFrame);
    AddAnimableProperty("LastFrame", &ParticleTemplate::GetLastFrame, &ParticleTemplate::SetLastFrame);
    AddAnimableProperty("LoopedAnimation", &ParticleTemplate::GetLoopedAnimation,
                        &ParticleTemplate::SetLoopedAnimation);
    AddAnimableProperty("AnimationFPS", &ParticleTemplate::GetAnimationFPS, &ParticleTemplate::SetAnimationFPS);
    AddAnimableProperty("Scale", &ParticleTemplate::GetScale, &ParticleTemplate::SetScale);
    AddAnimableProperty("AspectRatio", &ParticleTemplate::GetAspectRatio, &ParticleTemplate::SetAspectRatio);
    AddAnimableProperty("Velocity", &ParticleTemplate::GetVelocity, &ParticleTemplate::SetVelocity);
    AddAnimableProperty("WindAmount", &ParticleTemplate::GetWindAmount, &ParticleTemplate::SetWindAmount);
    AddAnimableProperty("GravityAmount", &ParticleTemplate::GetGravityAmount, &ParticleTemplate::SetGravityAmount);
    AddAnimableProperty("MagnetAmount", &ParticleTemplate::GetMagnetAmount, &ParticleTemplate::SetMagnetAmount);
    AddAnimableProperty("Spin", &ParticleTemplate::GetSpin, &ParticleTemplate::SetSpin);
    AddAnimableProperty("AngularVelocity", &ParticleTemplate::GetAngularVelocity,
                        &ParticleTemplate::SetAngularVelocity);
    // These two are registered load-only and get no entry in the metadata below; their getters
    // always return 0 and their setters discard the argument.
    AddLoadOnlyAnimableProperty("RandMotionRadius", &ParticleTemplate::GetRandMotionRadius,
                                &ParticleTemplate::SetRandMotionRadius);
    AddLoadOnlyAnimableProperty("RandMotionSpeed", &ParticleTemplate::GetRandMotionSpeed,
                                &ParticleTemplate::SetRandMotionSpeed);
    AddAnimableProperty("Color", &ParticleTemplate::GetColor, &ParticleTemplate::SetColor);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::PathProperty { Name 'TexturePath' Wildcard 'Image files (*.png, *.dds)|*.*;*.png;*.dds' } "
                "Metadata::IntProperty { Name 'FirstFrame' Group 1 } "
                "Metadata::IntProperty { Name 'LastFrame' Group 1 } "
                "Metadata::BoolProperty { Name 'LoopedAnimation' Group 1 } "
                "Metadata::FloatProperty { Name 'AnimationFPS' Group 1 } "
                "Metadata::FloatProperty { Name 'Scale' Step 0.01 Group 2 } "
                "Metadata::FloatProperty { Name 'AspectRatio' Step 0.01 Group 3 } "
                "Metadata::FloatProperty { Name 'Velocity' Step 0.01 Group 4 } "
                "Metadata::FloatProperty { Name 'WindAmount' Step 0.01 Group 5 } "
                "Metadata::FloatProperty { Name 'GravityAmount' Step 0.01 Group 6 } "
                "Metadata::FloatProperty { Name 'MagnetAmount' Step 0.01 Group 7 } "
                "Metadata::FloatProperty { Name 'Spin' Step 0.01 Group 8 } "
                "Metadata::FloatProperty { Name 'AngularVelocity' Step 0.01 Group 9 } "
                "Metadata::ColorProperty { Name 'Color' Group 11 } ] }");
}

ParticleTemplate::ParticleTemplate() = default;

// The textures go first; the parent is told only when it is a ParticleEmitter, so a template under
// any other actor just releases its textures.
ParticleTemplate::~ParticleTemplate()
{
    ReleaseResources();
    if (ParticleEmitter* emitter = DynamicCast<ParticleEmitter>(GetParent()))
        emitter->ForgetTemplate(*this);
}

void ParticleTemplate::SetTexturePath(const std::string& path)
{
    // An equal path returns here, leaving the frames and timeline as they were built.
    if (path == m_texturePath)
        return;
    m_texturePath = path;
    m_prepared = false;
}

void ParticleTemplate::SetFirstFrame(int frame)
{
    m_state.FirstFrame = frame;
    m_prepared = false;
}

void ParticleTemplate::SetLastFrame(int frame)
{
    m_state.LastFrame = frame;
    m_prepared = false;
}

void ParticleTemplate::SetLoopedAnimation(bool looped)
{
    m_state.LoopedAnimation = looped;
    m_prepared = false;
}

void ParticleTemplate::SetAnimationFPS(float fps)
{
    m_state.AnimationFPS = fps;
    m_prepared = false;
}

void ParticleTemplate::SetScale(float scale)
{
    m_state.Scale = scale;
    m_prepared = false;
}

void ParticleTemplate::SetAspectRatio(float ratio)
{
    m_state.AspectRatio = ratio;
    m_prepared = false;
}

void ParticleTemplate::SetVelocity(float velocity)
{
    m_state.Velocity = velocity;
    m_prepared = false;
}

void ParticleTemplate::SetWindAmount(float amount)
{
    m_state.WindAmount = amount;
    m_prepared = false;
}

void ParticleTemplate::SetGravityAmount(float amount)
{
    m_state.GravityAmount = amount;
    m_prepared = false;
}

void ParticleTemplate::SetMagnetAmount(float amount)
{
    m_state.MagnetAmount = amount;
    m_prepared = false;
}

void ParticleTemplate::SetSpin(float spin)
{
    m_state.Spin = spin;
    m_prepared = false;
}

void ParticleTemplate::SetAngularVelocity(float velocity)
{
    m_state.AngularVelocity = velocity;
    m_prepared = false;
}

void ParticleTemplate::SetColor(Color color)
{
    m_state.Colour = color;
    m_prepared = false;
}

void ParticleTemplate::OnBasePathChanged()
{
    // Frame texture names are derived with this template passed to DeriveTextureName, so a new
    // base path can change them and the frames must be rebuilt.
    m_prepared = false;
    Actor::OnBasePathChanged();
}

// Works from m_frames as they stand; an entry stays null when HoldTexture fills in none, and the
// vector keeps one slot per frame, in frame order.
void ParticleTemplate::AcquireResources()
{
    // Taken before the old ones go, so that a texture held by both is not unloaded in between.
    std::vector<ManagedTexture*> textures(m_frames.size(), nullptr);
    for (std::size_t i = 0; i < m_frames.size(); ++i)
        HoldTexture(textures[i], m_frames[i].TextureName);
    ReleaseResources();
    m_frameTextures = std::move(textures);
}

void ParticleTemplate::ReleaseResources()
{
    // Each stored pointer is handed to DropTexture; clearing the vector afterwards means a
    // repeated call, such as the one in the destructor, finds nothing left to drop.
    for (ManagedTexture*& texture : m_frameTextures)
        DropTexture(texture);
    m_frameTextures.clear();
}

bool ParticleTemplate::HasMissingTexture() const
{
    // Before the first use the frames are not built yet: the path tells them.
    const std::vector<Frame> frames = m_prepared ? m_frames : MakeFrames();
    for (const Frame& frame : frames)
        if (IsTextureMissing(frame.TextureName))
            return true;
    return false;
}

std::vector<ParticleTemplate::Frame> ParticleTemplate::MakeFrames() const
{
    // Splits at each ';': "a.png;b.png" gives two frames and a trailing ';' adds none, while a
    // leading or doubled ';' passes an empty part to DeriveTextureName. An empty path gives no
    // frames.
    std::vector<Frame> frames;
    std::size_t start = 0;
    while (start < m_texturePath.size()) {
        const std::size_t end = m_texturePath.find(';', start);
        const std::string part = m_texturePath.substr(start, end == std::string::npos ? std::string::npos : end - start);
        Frame frame;
        frame.TextureName = DeriveTextureName(*this, part, frame.Region);
        frames.push_back(frame);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Two or more listed parts are taken as they are; only a single part can be extended with
    // numbered frames.
    if (frames.size() != 1)
        return frames;
    // One name ending in two digits: the numbered names after it, while their textures exist.
    const std::string first = frames.front().TextureName;
    const std::size_t size = first.size();
    // The test is on the derived texture name, not on the path text; a name shorter than two
    // characters, or not ending in two digits, stays a single frame.
    if (size < 2 || !IsDigit(first[size - 1]) || !IsDigit(first[size - 2]))
        return frames;
    const std::string stem = first.substr(0, size - 2);
    const int number = (first[size - 2] - '0') * 10 + (first[size - 1] - '0');
    // For "fire03" the stem is "fire", and fire04, fire05 and so on are tried up to fire99. The
    // first one with no texture, or one that resolves to the manager's stub, ends the list. A name
    // already at 99 adds nothing, and each added frame reuses the first frame's region.
    for (int next = number + 1; next <= kLastNumber; ++next) {
        const std::string name = stem + static_cast<char>('0' + next / 10) + static_cast<char>('0' + next % 10);
        TextureReference texture(name);
        if (!texture.Get() || texture.Get()->GetName() == TextureManager::StubName)
            break;
        frames.push_back({name, frames.front().Region});
    }
    return frames;
}

void ParticleTemplate::BuildTimeline()
{
    // A std::set keeps the key times sorted and unique across all animators, which Interpolate
    // relies on. Key frames 0, 10 and 40 become 0, 500 and 2000 ms, and a key shared by two
    // animators gives one entry; null animators are skipped.
    std::set<int> times;
    for (const Animator* animator : GetAnimators()) {
        if (!animator)
            continue;
        for (int i = 0; i < animator->GetKeyCount(); ++i)
            times.insert(animator->GetKeyFrame(i) * kMillisecondsPerFrame);
    }
    m_timeline.clear();
    m_frames = MakeFrames();
    for (const int time : times) {
        // Each entry is a copy of m_state taken right after ApplyAnimators at that time, stamped
        // with the time.
        ApplyAnimators(time);
        m_state.Time = time;
        m_timeline.push_back(m_state);
    }
    // Every particle asks for the state at a whole millisecond of the timeline: a timeline of a
    // few seconds is interpolated once per millisecond here instead of once per particle.
    m_table.clear();
    // The table needs two keys and a last key in (0, 4000] ms. Its size is the last key's time, so
    // a last key at 2000 gives entries 0 to 1999, and the last time itself is served by GetStateAt
    // from the timeline. Longer timelines leave the table empty, and every lookup then
    // interpolates.
    if (m_timeline.size() >= 2 && m_timeline.back().Time > 0 && m_timeline.back().Time <= kMaxTabulatedTime) {
        m_table.resize(static_cast<std::size_t>(m_timeline.back().Time));
        for (std::size_t t = 0; t < m_table.size(); ++t) {
            // Interpolate returns either scratch or a timeline entry; either way the result is
            // copied into the table entry before scratch goes out of scope.
            ParticleTemplateState scratch;
            m_table[t] = Interpolate(static_cast<int>(t), scratch);
        }
    }
    // Set only after the sampling above, since the setters that clear this flag may run while the
    // animators are applied.
    m_prepared = true;
}

// A linear scan over the half-open spans [a.Time, b.Time). There is no division by zero because
// the set made the times strictly increasing. Only the multipliers and colour are blended;
// FirstFrame, LastFrame, AnimationFPS and LoopedAnimation come from the earlier key, and Time is
// zeroed. A t before the first key, or at or after the last one, matches no span and gets the last
// entry, so the timeline must not be empty.
const ParticleTemplateState& ParticleTemplate::Interpolate(int t, ParticleTemplateState& scratch) const
{
    for (std::size_t i = 0; i + 1 < m_timeline.size(); ++i) {
        const ParticleTemplateState& a = m_timeline[i];
        const ParticleTemplateState& b = m_timeline[i + 1];
        if (a.Time <= t && t < b.Time) {
            // With a at 500 ms and Scale 1, and b at 1000 ms and Scale 3, t = 750 gives f = 0.5
            // and Scale 2.
            const float f = static_cast<float>(t - a.Time) / static_cast<float>(b.Time - a.Time);
            scratch = a;
            scratch.Time = 0;
            scratch.Scale = LerpValue(a.Scale, b.Scale, f);
            scratch.AspectRatio = LerpValue(a.AspectRatio, b.AspectRatio, f);
            scratch.Velocity = LerpValue(a.Velocity, b.Velocity, f);
            scratch.Spin = LerpValue(a.Spin, b.Spin, f);
            scratch.AngularVelocity = LerpValue(a.AngularVelocity, b.AngularVelocity, f);
            scratch.GravityAmount = LerpValue(a.GravityAmount, b.GravityAmount, f);
            scratch.WindAmount = LerpValue(a.WindAmount, b.WindAmount, f);
            scratch.MagnetAmount = LerpValue(a.MagnetAmount, b.MagnetAmount, f);
            scratch.Colour = Lerp(a.Colour, b.Colour, f);
            return scratch;
        }
    }
    return m_timeline.back();
}

// Without animator keys, or with only one, the template's own state is returned. The returned
// reference stays valid only until the next rebuild or the next use of the same scratch.
const ParticleTemplateState& ParticleTemplate::GetStateAt(float lifeFraction, ParticleTemplateState& scratch)
{
    if (!m_prepared)
        BuildTimeline();
    if (m_timeline.size() <= 1)
        return m_state;
    // At or past the last key (or not a number) the last entry holds; the time is converted only
    // once it is known to fit.
    const float time = static_cast<float>(m_timeline.back().Time) * lifeFraction;
    // With the last key at 2000 ms, a fraction of 0.3 gives 600 ms and table entry 600; a fraction
    // of 1.0 or more, or NaN, fails this test and takes the last entry.
    if (!(time < static_cast<float>(m_timeline.back().Time)))
        return m_timeline.back();
    const int t = static_cast<int>(time);
    // The float is truncated toward zero, so 599.9 ms reads entry 599. A negative time, or a
    // timeline too long for the table, falls through to Interpolate; for a negative time no span
    // matches and the last entry comes back.
    if (t >= 0 && static_cast<std::size_t>(t) < m_table.size())
        return m_table[static_cast<std::size_t>(t)];
    return Interpolate(t, scratch);
}

} // namespace Vell
