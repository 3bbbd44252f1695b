/*
 * Draws Text and TextPresenter graphics and registers their properties with the editor metadata.
 * Both classes render through DrawDisplayText, which looks up the font and renderer instances on
 * each call; they differ only in how they get the string. A TextPresenter shows its stored text. A
 * Text consults its "Text" animator and the parent's timeline so that the text types itself out
 * between keys. Every string goes through LocalizeText before drawing, so '$' keys are translated
 * at render time.
 */
#include "Text.h"

#include "DrawCollector.h"
#include "Font.h"
#include "FontSystem.h"
#include "Application.h"
#include "PlatformRenderer.h"
#include "TextEncoding.h"
#include "TimelineFrames.h"
#include "TypedAnimator.h"
#include "ZoraCommon.h"

#include <algorithm>
#include <cmath>

VELL_REGISTER_CLASS(Vell::Text)
VELL_REGISTER_CLASS(Vell::TextPresenter)

namespace Vell {

std::u16string LocalizeText(const std::string& text)
{
    // Only the first byte is checked: "$MENU" is looked up as "MENU", while "A$B" and an empty
    // text are only converted from UTF-8.
    if (!text.empty() && text.front() == '$')
        return Utf8ToWide(Localize(text.substr(1)));
    return Utf8ToWide(text);
}

//-----------------------------------------------------------------------------
// Shared drawing
//-----------------------------------------------------------------------------
void TextGraphicBase::DrawDisplayText(const RenderState& state, const std::u16string& text)
{
    // The font is looked up by name on every draw, so a changed FontName takes effect at the next
    // render; an empty or unknown name gives the default font.
    Font* font = SubsystemBase<FontSystem>::Get()->GetFontOrDefault(m_fontName);
    BeginDraw(state);
    const Vector2& size = GetSize();
    // The rectangle keeps the sign of Size: a mirrored text wraps at a width of zero or less,
    // which puts one character on each line.
    SubsystemBase<PlatformRenderer>::Get()->DrawTextInRect(Aabb2(0.0f, 0.0f, size.X, size.Y), text,
                                                           m_textColor.Modulate(state.Tint), m_fontSize, font,
                                                           m_hAlign, m_vAlign, m_lineIndent);
    EndDraw();
}

void TextGraphicBase::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    collector.Add(*this, state, nullptr, CombineMode::Modulate, BlendMode::Default);
}

//-----------------------------------------------------------------------------
// Text
//-----------------------------------------------------------------------------
void Text::RegisterProperties()
{
    // FontName is a plain property here but animable in TextPresenter; only Text's metadata marks
    // its string as multi-line and localisable.
    AddProperty("FontName", &Text::GetFontName, &Text::SetFontName);
    AddAnimableProperty("FontSize", &Text::GetFontSize, &Text::SetFontSize);
    AddAnimableProperty("LineIndent", &Text::GetLineIndent, &Text::SetLineIndent);
    AddAnimableProperty("Text", &Text::GetText, &Text::SetText);
    AddAnimableProperty("TextColor", &Text::GetTextColor, &Text::SetTextColor);
    AddAnimableProperty("ShadowColor", &Text::GetShadowColor, &Text::SetShadowColor);
    AddAnimableProperty("HAlign", &Text::GetHAlign, &Text::SetHAlign);
    AddAnimableProperty("VAlign", &Text::GetVAlign, &Text::SetVAlign);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::FontProperty { Name 'FontName' } "
                "Metadata::FloatProperty { Name 'FontSize' } "
                "Metadata::StringProperty { Name 'Text' IsMultiline true Localizable true } "
                "Metadata::ColorProperty { Name 'TextColor' } "
                "Metadata::ColorProperty { Name 'ShadowColor' } "
                "Metadata::EnumProperty { Name 'HAlign' Values 'Left,Center,Right' } "
                "Metadata::EnumProperty { Name 'VAlign' Values 'Top,Center,Bottom' } "
                "Metadata::FloatProperty { Name 'LineIndent' } ] }");
}

void Text::Render(const RenderState& state)
{
    DrawDisplayText(state, GetDisplayText());
}

std::u16string Text::GetDisplayText() const
{
    const Actor* parent = GetParent();
    const Animator* animator = GetAnimators().FindByProperty("Text");
    // The track must hold strings: an animator of another type on "Text" falls back to the stored
    // text, as a missing one does.
    const auto* track = dynamic_cast<const TypedAnimator<std::string>*>(animator);
    if (!track || !parent)
        return LocalizeText(GetText());

    // The frame TimelineFrame gives for the parent's time, cut to an int toward zero, so 14.9
    // counts as frame 14.
    const int frame = static_cast<int>(TimelineFrame(parent->GetTime()));
    int key = 0;
    // Outside every segment, or at the last key, there is no following key to type toward, so the
    // property's current value is shown.
    if (!track->FindSegment(frame, key) || key + 1 >= track->GetKeyCount())
        return LocalizeText(GetText());

    const std::u16string from = LocalizeText(track->GetKeys().GetKeyValue(key));
    const std::u16string to = LocalizeText(track->GetKeys().GetKeyValue(key + 1));
    // Typing happens only when the next key's text starts with this key's text; otherwise,
    // including when the next text is shorter, this key's text is shown for the whole segment.
    if (to.compare(0, from.size(), from) != 0)
        return from;
    const int fromFrame = track->GetKeyFrame(key);
    const int toFrame = track->GetKeyFrame(key + 1);
    // t is 0 at this key's frame and rises toward 1 at the next key's frame.
    const float t = static_cast<float>(frame - fromFrame) / static_cast<float>(toFrame - fromFrame);
    // Rounded to nearest by the + 0.5: from "Hel" (3) to "Hello" (5) with keys at frames 10 and
    // 20, frame 15 gives t 0.5 and floor(3 + 1 + 0.5) = 4, so "Hell" is shown. Lengths count
    // UTF-16 units, not characters.
    const float length = std::floor(static_cast<float>(from.size()) +
                                    t * (static_cast<float>(to.size()) - static_cast<float>(from.size())) + 0.5f);
    // Kept within 0..to.size() before substr.
    const std::size_t count = length <= 0.0f ? 0 : std::min(static_cast<std::size_t>(length), to.size());
    return to.substr(0, count);
}

//-----------------------------------------------------------------------------
// TextPresenter
//-----------------------------------------------------------------------------
void TextPresenter::RegisterProperties()
{
    AddAnimableProperty("FontName", &TextPresenter::GetFontName, &TextPresenter::SetFontName);
    AddAnimableProperty("TextColor", &TextPresenter::GetTextColor, &TextPresenter::SetTextColor);
    AddAnimableProperty("ShadowColor", &TextPresenter::GetShadowColor, &TextPresenter::SetShadowColor);
    AddAnimableProperty("FontSize", &TextPresenter::GetFontSize, &TextPresenter::SetFontSize);
    AddAnimableProperty("HAlign", &TextPresenter::GetHAlign, &TextPresenter::SetHAlign);
    AddAnimableProperty("VAlign", &TextPresenter::GetVAlign, &TextPresenter::SetVAlign);
    AddAnimableProperty("LineIndent", &TextPresenter::GetLineIndent, &TextPresenter::SetLineIndent);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::ColorProperty { Name 'TextColor' } "
                "Metadata::ColorProperty { Name 'ShadowColor' } "
                "Metadata::FloatProperty { Name 'FontSize' } "
                "Metadata::StringProperty { Name 'FontName' } "
                "Metadata::EnumProperty { Name 'HAlign' Values 'Left,Center,Right' } "
                "Metadata::EnumProperty { Name 'VAlign' Values 'Top,Center,Bottom' } "
                "Metadata::FloatProperty { Name 'LineIndent' } ] }");
}

void TextPresenter::Render(const RenderState& state)
{
    // No animator lookup here: a code-set string is only localised.
    DrawDisplayText(state, GetDisplayText());
}

} // namespace Vell
