// PlatformRenderer's text drawing: lines glyph by glyph, and word-wrapped text in a rectangle.
#include "PlatformRenderer.h"

#include "MathUtils.h"
#include "TextFont.h"
#include "ZoraCommon.h"

#include <algorithm>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// Installed by the font system; one for the process, like the font system itself.
PlatformRenderer::DefaultFontProvider g_defaultFontProvider = nullptr;

} // namespace

void PlatformRenderer::SetDefaultFontProvider(DefaultFontProvider provider)
{
    // One pointer for the whole process rather than one per renderer; while it is null, DrawText
    // asserts.
    g_defaultFontProvider = provider;
}

PlatformRenderer::DefaultFontProvider PlatformRenderer::GetDefaultFontProvider()
{
    return g_defaultFontProvider;
}

void PlatformRenderer::DrawTextLine(const Vell::Vector2& position, const std::u16string& text,
                                    const Vell::TextFont* font, const Vell::Color& color, float size, float rotation)
{
    if (!font)
        return;
    float cosine = 0.0f;
    // FastSinCos returns the sine and writes the cosine, and the pen moves along (cos, sin): 0
    // degrees advances along +X, 90 along +Y.
    const float sine = Vell::FastSinCos(static_cast<float>(rotation * kRadiansPerDegree), cosine, true);
    const Vell::Vector2 direction(cosine, sine);
    Vell::Texture* texture = font->GetTexture();

    Vell::Vector2 pen = position;
    // Starts at 0, so the first glyph's kerning is asked against character 0.
    char16_t previous = 0;
    for (char16_t character : text) {
        const Vell::GlyphMetrics glyph = font->GetGlyph(character);
        const float width = glyph.BWidth * size;
        const float height = glyph.Height * size;
        const float kerning = font->GetKerning(previous, glyph.CharCode);
        // Advance is split around the drawn rectangle: A width plus kerning before it, then B
        // width and C width after. With size 20, A 0.1 and kerning 0, the glyph starts 2 units
        // past the pen.
        pen += direction * ((glyph.AWidth + kerning) * size);
        // Each glyph rectangle starts axis-aligned at the pen and turns about its own centre.
        if (texture) {
            DrawTexturedRect2d(texture, pen, pen + Vell::Vector2(width, height), glyph.TexPosition,
                               glyph.TexPosition + glyph.TexSize, rotation, Vell::Vector2(1.0f, 1.0f), color,
                               CombineMode::Modulate);
        }
        pen += direction * width;
        pen += direction * (glyph.CWidth * size);
        previous = glyph.CharCode;
    }
}

void PlatformRenderer::DrawTextInRect(const Vell::Aabb2& rect, const std::u16string& text, const Vell::Color& color,
                                      float size, const Vell::TextFont* font, HorizontalAlignment horizontal,
                                      VerticalAlignment vertical, float spacing)
{
    if (text.empty() || !font)
        return;
    const float left = rect.Left;
    const float width = rect.Right - rect.Left;
    float y = rect.Top;
    // Bottom and Center alignment subtract the wrapped height. For a text 60 high in a rectangle
    // from 0 to 100, Bottom starts at 40 and Center at 50 - 30 = 20.
    if (vertical == VerticalAlignment::Bottom)
        y = rect.Bottom - font->MeasureWrappedHeight(text, width, size, spacing);
    else if (vertical == VerticalAlignment::Center)
        y = rect.GetCenter().Y - font->MeasureWrappedHeight(text, width, size, spacing) / 2.0f;

    const int length = static_cast<int>(text.size());
    int start = 0;
    do {
        int end = font->FindLineBreak(start, width, text, size);
        // A line takes at least one character unless it ends at a line feed: a rectangle too
        // narrow for any glyph would otherwise never get past its first character.
        if (end <= start && text[static_cast<std::size_t>(start)] != u'\n')
            end = start + 1;
        // Keeps the line inside the text when FindLineBreak answers before start or past the end.
        end = std::clamp(end, start, length);
        const std::u16string line = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));

        float offset = 0.0f;
        const float lineWidth = font->MeasureLine(line, size).X;
        // Right alignment leaves width - lineWidth free on the left, e.g. 100 - 70 = 30; Center
        // leaves half of that, 15.
        if (horizontal == HorizontalAlignment::Right)
            offset = width - lineWidth;
        else if (horizontal == HorizontalAlignment::Center)
            offset = (width - lineWidth) / 2.0f;
        // Each line is drawn unrotated, at the rectangle's left plus its alignment offset.
        DrawTextLine(Vell::Vector2(left + offset, y), line, font, color, size, 0.0f);

        // The loop ends when FindNextLineStart returns 0, which this loop takes as no further
        // line.
        start = Vell::FindNextLineStart(end, text);
        // Lines advance by size + spacing, not by the glyphs' own heights.
        y += size + spacing;
    } while (start != 0);
}

void PlatformRenderer::DrawText(const Vell::Aabb2& rect, const std::u16string& text, const Vell::Color& color,
                                float size, HorizontalAlignment horizontal, VerticalAlignment vertical, float spacing)
{
    // The provider is called on the next line only after this check.
    if (!g_defaultFontProvider)
        Vell::Detail::RenderSubsystemMissing();
    DrawTextInRect(rect, text, color, size, g_defaultFontProvider(), horizontal, vertical, spacing);
}
