/*
 * Tests text drawing on the recording renderer with a fake font whose fixed glyph metrics let
 * every glyph position be worked out by hand. TextDrawing installs the renderer and an 800 x 600
 * game window as subsystem instances, and Glyphs keeps only the DrawTexturedRect2d records, one
 * for each drawn glyph. TestFont's FindLineBreak and MeasureWrappedHeight work together with
 * Vell::FindNextLineStart, which skips the blanks or line feed at a break. The tests cover advance
 * and kerning, rotation, missing fonts and empty text, wrapping with alignment, and the default
 * font provider.
 */
#include "PlatformRenderer.h"

#include "ReadGuard.h"
#include "RecordingRenderer.h"
#include "TextFont.h"
#include "Texture.h"
#include "ZoraCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class DummyTexture : public Vell::Texture {
public:
    void* GetSystemHandle() override { return nullptr; }
};

// Letters, digits, blank and line feed: A 0.1, B 0.5, C 0.1 (an advance of 0.7); "av" kerns
// by -0.2. Measuring and wrapping follow the font system's rules.
class TestFont : public Vell::TextFont {
public:
    explicit TestFont(Vell::Texture* texture) : m_texture(texture) {}

    // Only lowercase letters, digits, blank and line feed are known; anything else gives all-zero
    // metrics with code 0. The UV origin moves with the code: for 'a' (97) it is (0.097,0.5), with
    // a size of (0.001,0.25).
    Vell::GlyphMetrics GetGlyph(char16_t code) const override
    {
        const bool known = (code >= u'a' && code <= u'z') || (code >= u'0' && code <= u'9') || code == u' ' ||
                           code == u'\n';
        if (!known)
            return Vell::GlyphMetrics{0, 0.0f, 0.0f, 0.0f, 0.0f, {0, 0}, {0, 0}};
        return Vell::GlyphMetrics{code, 0.1f, 0.5f, 0.1f, 1.0f, {code * 0.001f, 0.5f}, {0.001f, 0.25f}};
    }
    float GetKerning(char16_t left, char16_t right) const override
    {
        return left == u'a' && right == u'v' ? -0.2f : 0.0f;
    }
    Vell::Texture* GetTexture() const override { return m_texture; }
    // The width is the sum over glyphs of (A + B + C + kerning) x size, with no kerning before the
    // first glyph, and the height is size. For "ab" at 10 this gives 7 + 7 = 14.
    Vell::Vector2 MeasureLine(const std::u16string& text, float size) const override
    {
        ++measured;
        Vell::Vector2 out(0.0f, size);
        char16_t previous = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Vell::GlyphMetrics g = GetGlyph(text[i]);
            const float kerning = i == 0 ? 0.0f : GetKerning(previous, g.CharCode);
            previous = g.CharCode;
            out.X += (g.AWidth + g.BWidth + g.CWidth + kerning) * size;
        }
        return out;
    }
    // Scans from start while the width so far is under the limit, remembering the last blank or
    // line feed as a break. Example: "ab cd" at width 30 and size 10 sums 7, 14, 21, 28, 35. The
    // last step runs past 30, so it breaks at the blank, index 2. With width 0 the loop never runs
    // and start itself is returned.
    int FindLineBreak(int start, float width, const std::u16string& text, float size) const override
    {
        const int n = static_cast<int>(text.size());
        int i = start;
        int candidate = 0;
        float sum = 0.0f;
        while (width > sum && i < n) {
            const char16_t c = text[static_cast<std::size_t>(i)];
            const char16_t p = i > start ? text[static_cast<std::size_t>(i - 1)] : 0;
            if (c == u'\n') {
                candidate = i;
                break;
            }
            if (c == u' ')
                candidate = i;
            const Vell::GlyphMetrics g = GetGlyph(c);
            sum += (g.AWidth + g.BWidth + g.CWidth + GetKerning(p, c)) * size;
            ++i;
        }
        // The rest of the text fits, so the line runs to the end.
        if (i >= n && width >= sum)
            return n;
        if (candidate > 0)
            return candidate;
        // No blank was found, so the break goes before the character that overflowed, but a line
        // keeps at least one character when more than one was scanned.
        return i > start + 1 ? i - 1 : i;
    }
    float MeasureWrappedHeight(const std::u16string& text, float width, float size, float spacing) const override
    {
        ++measured;
        // Empty text is zero high and never reaches the break search.
        if (text.empty())
            return 0.0f;
        float height = size;
        // Each further line adds size plus spacing. FindNextLineStart returning 0 means no line
        // follows. "ab cd" at width 30, size 10 and spacing 2 gives 10 + 12 = 22.
        for (int i = Vell::FindNextLineStart(FindLineBreak(0, width, text, size), text); i != 0;
             i = Vell::FindNextLineStart(FindLineBreak(i, width, text, size), text))
            height += size + spacing;
        return height;
    }

    // Counts MeasureLine and MeasureWrappedHeight calls so a test can check that nothing was
    // measured.
    mutable int measured = 0;

private:
    Vell::Texture* m_texture;
};

class TextDrawing : public testing::Test {
protected:
    void SetUp() override
    {
        SubsystemBase<PlatformRenderer>::SetInstance(&m_renderer);
        SubsystemBase<GameRenderWindow>::SetInstance(&m_gameWindow);
    }
    void TearDown() override
    {
        SubsystemBase<PlatformRenderer>::SetInstance(nullptr);
        SubsystemBase<GameRenderWindow>::SetInstance(nullptr);
    }

    std::vector<RenderCall> Glyphs() const { return m_renderer.GetCalls("DrawTexturedRect2d"); }

    FixedGameRenderWindow m_gameWindow{800, 600};
    RecordingRenderer m_renderer;
    DummyTexture m_texture;
    TestFont m_font{&m_texture};
};

const Vell::Color kWhite(0xFFFFFFFFu);

TEST_F(TextDrawing, ALineAdvancesGlyphByGlyphWithKerning)
{
    m_renderer.DrawTextLine({5, 5}, u"abv", &m_font, kWhite, 10.0f, 0.0f);
    const std::vector<RenderCall> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    // 'a' after A; 'b' after C of 'a' and its own A; 'v' kerned against 'b' (none).
    EXPECT_EQ(glyphs[0].Args, "(6,5)-(11,15) uv (0.097,0.5)-(0.098,0.75) rot 0 scale (1,1) #FFFFFFFF mode 0");
    // 'a' is 1 + 5 + 1 = 7 wide at size 10, so 'b' starts at 5 + 7 + 1 = 13 and 'v' at 5 + 14 + 1
    // = 20.
    EXPECT_EQ(glyphs[1].Points[0], Vell::Vector2(13, 5));
    EXPECT_EQ(glyphs[2].Points[0], Vell::Vector2(20, 5));
    EXPECT_EQ(glyphs[0].Texture, &m_texture);

    m_renderer.ClearCalls();
    m_renderer.DrawTextLine({0, 0}, u"av", &m_font, kWhite, 10.0f, 0.0f);
    ASSERT_EQ(Glyphs().size(), 2u);
    // The -0.2 kerning times 10 pulls 'v' back by 2, from 8 to 6.
    EXPECT_FLOAT_EQ(Glyphs()[1].Points[0].X, 7.0f + (0.1f - 0.2f) * 10.0f);
}

TEST_F(TextDrawing, ARotatedLineRunsAlongItsDirectionAndTurnsEachGlyph)
{
    m_renderer.DrawTextLine({0, 0}, u"ab", &m_font, kWhite, 10.0f, 90.0f);
    const std::vector<RenderCall> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    // At 90 degrees the pen runs along +Y: 'b' starts 7 + 1 = 8 down. The tolerance absorbs
    // rounding in the sine and cosine.
    EXPECT_NEAR(glyphs[1].Points[0].X, 0.0f, 0.02f);
    EXPECT_NEAR(glyphs[1].Points[0].Y, 8.0f, 0.02f);
    EXPECT_EQ(glyphs[1].Rotation, 90.0f);
    EXPECT_EQ(glyphs[1].Scale, Vell::Vector2(1, 1));
}

TEST_F(TextDrawing, AFontWithoutTextureOrNoFontDrawsNothing)
{
    TestFont bare(nullptr);
    m_renderer.DrawTextLine({0, 0}, u"abc", &bare, kWhite, 10.0f, 0.0f);
    m_renderer.DrawTextLine({0, 0}, u"abc", nullptr, kWhite, 10.0f, 0.0f);
    m_renderer.DrawTextInRect(Vell::Aabb2(0, 0, 100, 100), u"abc", kWhite, 10.0f, nullptr, HorizontalAlignment::Left,
                              VerticalAlignment::Top, 0.0f);
    EXPECT_TRUE(m_renderer.GetCalls().empty());

    // Empty text draws nothing, even with a usable font, and is not measured at all.
    m_renderer.DrawTextInRect(Vell::Aabb2(0, 0, 100, 100), u"", kWhite, 10.0f, &m_font, HorizontalAlignment::Center,
                              VerticalAlignment::Bottom, 0.0f);
    EXPECT_TRUE(m_renderer.GetCalls().empty());
    EXPECT_EQ(m_font.measured, 0);
}

TEST_F(TextDrawing, WrappedTextIsPlacedByItsAlignments)
{
    struct Case {
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
        std::vector<Vell::Vector2> starts; // the first glyph's corner of each line
    };
    // "ab cd" in a 30-wide rectangle at size 10 and spacing 2 breaks before the blank: two
    // lines 14 wide, 22 high together.
    const Case cases[] = {
        {HorizontalAlignment::Left, VerticalAlignment::Top, {{11, 20}, {11, 32}}},
        {HorizontalAlignment::Right, VerticalAlignment::Bottom, {{27, 68}, {27, 80}}},
        {HorizontalAlignment::Center, VerticalAlignment::Center, {{19, 44}, {19, 56}}},
    };
    // In the 30 x 70 rectangle at (10,20), each line is 14 wide and both together are 22 high.
    // Right alignment starts the pen at 40 - 14 = 26, and centring starts it at 10 + 8 = 18; each
    // adds 1 for A. Bottom alignment starts at 90 - 22 = 68, centring at 20 + 24 = 44, and the
    // second line is 12 lower.
    for (const Case& c : cases) {
        m_renderer.ClearCalls();
        m_renderer.DrawTextInRect(Vell::Aabb2(10, 20, 40, 90), u"ab cd", kWhite, 10.0f, &m_font, c.horizontal,
                                  c.vertical, 2.0f);
        const std::vector<RenderCall> glyphs = Glyphs();
        ASSERT_EQ(glyphs.size(), 4u) << static_cast<int>(c.horizontal);
        EXPECT_EQ(glyphs[0].Points[0], c.starts[0]) << static_cast<int>(c.horizontal);
        EXPECT_EQ(glyphs[2].Points[0], c.starts[1]) << static_cast<int>(c.horizontal);
    }

    // One line aligned to the bottom starts one size above the bottom.
    m_renderer.ClearCalls();
    m_renderer.DrawTextInRect(Vell::Aabb2(0, 0, 100, 100), u"ab", kWhite, 10.0f, &m_font, HorizontalAlignment::Left,
                              VerticalAlignment::Bottom, 5.0f);
    ASSERT_EQ(Glyphs().size(), 2u);
    // A single line gets no spacing, so it sits at 100 - 10 = 90.
    EXPECT_EQ(Glyphs()[0].Points[0].Y, 90.0f);
}

TEST_F(TextDrawing, EveryLineTakesAtLeastOneCharacter)
{
    // A word wider than the rectangle still draws, one character per line.
    m_renderer.DrawTextInRect(Vell::Aabb2(0, 0, 10, 100), u"abcd", kWhite, 10.0f, &m_font, HorizontalAlignment::Left,
                              VerticalAlignment::Top, 0.0f);
    std::vector<RenderCall> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    // Width 10 holds only one glyph per line, so 'd' is on the fourth line, at y 3 x 10 = 30 and x
    // 0 + 1.
    EXPECT_EQ(glyphs[3].Points[0], Vell::Vector2(1, 30));

    // Even a rectangle too narrow for any glyph ends (the blank after a break is skipped).
    m_renderer.ClearCalls();
    m_renderer.DrawTextInRect(Vell::Aabb2(0, 0, 0, 100), u"ab cd", kWhite, 10.0f, &m_font, HorizontalAlignment::Left,
                              VerticalAlignment::Top, 0.0f);
    EXPECT_EQ(Glyphs().size(), 4u);

    // A line feed ends a line and is not drawn.
    m_renderer.ClearCalls();
    m_renderer.DrawTextInRect(Vell::Aabb2(0, 0, 100, 100), u"ab\ncd", kWhite, 10.0f, &m_font,
                              HorizontalAlignment::Left, VerticalAlignment::Top, 0.0f);
    glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    // 'c' opens the second line, at y 10 with spacing 0.
    EXPECT_EQ(glyphs[2].Points[0], Vell::Vector2(1, 10));
}

// The provider is a plain function with no state, so the font it returns is kept in this global.
const Vell::TextFont* g_providedFont = nullptr;
const Vell::TextFont* ProvideFont()
{
    return g_providedFont;
}

// Test that DrawText wraps in the font the installed provider gives, and that without a provider
// (no font system) it is the missing-subsystem assertion.
TEST_F(TextDrawing, DrawTextUsesTheProvidedDefaultFont)
{
    // The provider is static on PlatformRenderer and outlives this test, so it is saved here and
    // restored at the end.
    const PlatformRenderer::DefaultFontProvider saved = PlatformRenderer::GetDefaultFontProvider();
    g_providedFont = &m_font;
    PlatformRenderer::SetDefaultFontProvider(&ProvideFont);
    m_renderer.DrawText(Vell::Aabb2(10, 20, 40, 90), u"ab cd", kWhite, 10.0f, HorizontalAlignment::Right,
                        VerticalAlignment::Bottom, 2.0f);
    const std::vector<RenderCall> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    // The same placement as the Right and Bottom case of the wrapping test, since the provided
    // font is the same one.
    EXPECT_EQ(glyphs[0].Points[0], Vell::Vector2(27, 68));
    EXPECT_EQ(glyphs[2].Points[0], Vell::Vector2(27, 80));

    PlatformRenderer::SetDefaultFontProvider(nullptr);
    std::string site;
    {
        // Inside the guard's scope, the missing-instance assertion arrives as a ReadError carrying
        // its file and line.
        Vell::ReadGuard guard;
        try {
            m_renderer.DrawText(Vell::Aabb2(0, 0, 100, 100), u"ab", kWhite, 10.0f, HorizontalAlignment::Left,
                                VerticalAlignment::Top, 0.0f);
        } catch (const Vell::ReadError& error) {
            site = error.File() + ":" + std::to_string(error.Line());
        }
    }
    EXPECT_EQ(site, "ZoraSources/Common/ZoraCommon:60");
    PlatformRenderer::SetDefaultFontProvider(saved);
}

TEST(FindNextLineStart, SkipsOneLineFeedAndTheBlanksAfterIt)
{
    struct Case {
        int index;
        const char16_t* text;
        int expected;
    };
    // From index 2, blanks are skipped to 'c'. Only one line feed is skipped, so a second one
    // starts an empty line. A line feed followed by a blank skips both. Trailing blanks or the end
    // of text give 0, meaning no next line.
    const Case cases[] = {
        {2, u"ab  cd", 4}, {2, u"ab\n\ncd", 3}, {2, u"ab\n cd", 4}, {2, u"ab  ", 0}, {2, u"ab", 0}, {0, u"\nab", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vell::FindNextLineStart(c.index, c.text), c.expected) << c.index;
}

} // namespace
