/*
 * Draws a note as a filled rectangle over its Size with a black outline and a centred caption. It
 * reports itself for drawing with the state's blend mode and no texture. The constructor sets the
 * pale fill and bounding-rectangle hit testing. Render forces alpha blending and takes the caption
 * from GetCaption, which falls back to the parent's name.
 */
#include "Sticker.h"

#include "BlendMode.h"
#include "DrawCollector.h"
#include "PlatformRenderer.h"
#include "TextEncoding.h"
#include "ZoraCommon.h"

VELL_REGISTER_CLASS(Vell::Sticker)

namespace Vell {

namespace {
// Opaque pale yellow.
constexpr std::uint32_t kNoteColor = 0xFFFFFFC0u;
constexpr std::uint32_t kInkColor = 0xFF000000u;
} // namespace

void Sticker::RegisterProperties()
{
    AddProperty("Text", &Sticker::GetText, &Sticker::SetText);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::StringProperty { Name 'Text' IsMultiline true Localizable true } ] }");
}

Sticker::Sticker()
{
    SetColor(Color(kNoteColor));
    SetHitTestMethod(HitTestMethod::BoundingRect);
}

std::string Sticker::GetCaption() const
{
    if (!m_text.empty())
        return m_text;
    const Actor* parent = GetParent();
    // With empty Text and no parent the caption is empty, and Render draws no text.
    return parent ? parent->GetName() : std::string();
}

void Sticker::Render(const RenderState& state)
{
    BeginDraw(state);
    ApplyBlendMode(BlendMode::Alpha);
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    const Vector2 origin(0.0f, 0.0f);
    const Vector2& size = GetSize();
    renderer->DrawAabb2d(origin, size, GetColor(), true);
    // The outline is drawn after the fill so it stays on top.
    renderer->DrawAabb2d(origin, size, Color(kInkColor), false);
    // In the font system's default font; an empty caption draws nothing.
    renderer->DrawText(Aabb2(0.0f, 0.0f, size.X, size.Y), AsciiToWide(GetCaption()), Color(kInkColor), kCaptionSize,
                       HorizontalAlignment::Center, VerticalAlignment::Center, 0.0f);
    EndDraw();
}

void Sticker::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    const BlendMode mode = static_cast<BlendMode>(state.Blend);
    collector.Add(*this, state, nullptr, BlendModeToCombineMode(mode), mode);
}

} // namespace Vell
