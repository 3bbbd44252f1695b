#include "RichText.h"

#include "ManagedTexture.h"
#include "TextStyle.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Vell;
using TextTest::DrawnGlyph;

namespace {

//-----------------------------------------------------------------------------
// Markup
//-----------------------------------------------------------------------------
using Runs = std::vector<std::pair<int, std::u16string>>;

Runs RunsOf(const RichTextParser& parser)
{
    Runs runs;
    for (const RichTextParser::Run& run : parser.GetRuns())
        runs.emplace_back(run.Style, run.Text);
    return runs;
}

// Test that the markup gives runs in the style of the innermost open tag, with entities
// replaced, styles numbered in order of first use; and that each kind of fault is reported.
TEST(RichTextParser, ReadsRunsAndReportsFaults)
{
    struct Case {
        std::u16string markup;
        std::u16string error;
        std::vector<std::string> styles;
        Runs runs;
    };
    const Case cases[] = {
        {u"a &lt;b&gt; c & d &amp;", u"", {}, {{-1, u"a <b> c & d &amp;"}}},
        {u"<h>Title</h> text", u"", {"h"}, {{0, u"Title"}, {-1, u" text"}}},
        {u"<a><b>x</b>y</a>z", u"", {"a", "b"}, {{1, u"x"}, {0, u"y"}, {-1, u"z"}}},
        {u"<a>x</a><b>y</b><a>z</a>", u"", {"a", "b"}, {{0, u"x"}, {1, u"y"}, {0, u"z"}}},
        {u"<dot/>Item", u"", {"dot"}, {{0, u""}, {-1, u"Item"}}},
        {u"<h1 big>x</h1 big>", u"", {"h1 big"}, {{0, u"x"}}},
        {u"<>x</>", u"", {}, {{-1, u"x"}}},
        {u"<\u0141>x</\u0141>", u"", {"A"}, {{0, u"x"}}},
        {u"", u"", {}, {}},
        {u"a>b", u"Unexpected '&gt;'", {}, {}},
        {u"<a/b>", u"Unexpected '/'", {}, {}},
        {u"<a></a/>", u"Unexpected '/'", {"a"}, {}},
        {u"x<b", u"Unclosed tag", {}, {{-1, u"x"}}},
        {u"<b>x", u"Unclosed tag '&lt;b&gt;'", {"b"}, {{0, u"x"}}},
        {u"</b>", u"Unexpected closing tag '&lt;/b&gt;'", {}, {}},
        // The first fault is reported, not the tags it leaves open.
        {u"<b><i>x</b></i>", u"Unexpected closing tag '&lt;/b&gt;'", {"b", "i"}, {{1, u"x"}}},
        {u"<b>a>b</b>", u"Unexpected '&gt;'", {"b"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.markup.begin(), c.markup.end()));
        RichTextParser parser;
        EXPECT_EQ(parser.Parse(c.markup), c.error.empty());
        EXPECT_EQ(parser.GetError(), c.error);
        EXPECT_EQ(parser.GetStyleNames(), c.styles);
        EXPECT_EQ(RunsOf(parser), c.runs);
    }

    // A parser reads each text from scratch.
    RichTextParser parser;
    parser.Parse(u"<a>x");
    EXPECT_TRUE(parser.Parse(u"y"));
    EXPECT_EQ(parser.GetStyleNames(), std::vector<std::string>{});
    EXPECT_EQ(parser.GetCurrentStyle(), -1);
    EXPECT_EQ(RunsOf(parser), (Runs{{-1, u"y"}}));
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

class RichTextTest : public TextTest::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        m_rich = std::make_unique<RichText>();
        m_rich->SetSize(Vector2(1000, 100));
    }
    void TearDown() override
    {
        m_rich.reset();
        TextFixture::TearDown();
    }

    // A style child in the mono font at size 16.
    TextStyle* AddStyle(const std::string& name, std::uint32_t color = kWhite, float size = TextTest::kMonoSize)
    {
        auto* style = new TextStyle();
        style->SetName(name);
        style->SetFont(m_monoName);
        style->SetSize(size);
        style->SetTextColor(Color(color));
        m_rich->GetChildren().Add(style);
        return style;
    }

    // Draws the rich text's markup alone.
    void Draw(const std::string& markup, const RenderState& state = RenderState())
    {
        m_rich->SetText(markup);
        m_recorder.ClearCalls();
        m_rich->Render(state);
    }

    std::unique_ptr<RichText> m_rich;
};

// Test that text takes the style of the child named by its tag, and text outside tags the style
// of the first child.
TEST_F(RichTextTest, StylesAreTheChildrenTheTagsName)
{
    AddStyle("h", kRed);
    AddStyle("body", kGreen);
    Draw("<h>Title</h> text");
    EXPECT_EQ(SpellInColor(MonoGlyphs(), kRed), "Title text");

    m_rich->GetChildren().Clear();
    AddStyle("body", kGreen);
    AddStyle("h", kRed);
    Draw("<h>Title</h> text");
    EXPECT_EQ(SpellInColor(MonoGlyphs(), kRed), "Title");
    EXPECT_EQ(SpellInColor(MonoGlyphs(), kGreen), " text");
}

// Test that a first child that is no style, a tag without a child and a tag whose first child of
// that name is no style all take the built-in style: white, size 15, the default font.
TEST_F(RichTextTest, OtherTextTakesTheBuiltInStyle)
{
    auto* plain = new Actor();
    plain->SetName("none");
    m_rich->GetChildren().Add(plain);
    AddStyle("none", kRed);
    RenderState state;
    state.Tint = Color(0x80FFFFFFu);
    Draw("a<none>b</none><nothing>c</nothing>", state);

    EXPECT_TRUE(MonoGlyphs().empty());
    const std::vector<DrawnGlyph> glyphs = Glyphs(m_fonts.GetSystemFont());
    EXPECT_EQ(Spell(glyphs), "abc");
    for (const DrawnGlyph& glyph : glyphs)
        EXPECT_EQ(glyph.color, 0x80FFFFFFu);
    ASSERT_EQ(glyphs.size(), 3u);
    // Each run is a piece of its own, placed after the one before it.
    const Font* font = m_fonts.GetSystemFont();
    const float size = TextStyle::kDefaultSize;
    const float distance =
        font->GetAdvance(u'a', size) + (font->GetChar(u'b').GetAWidth() - font->GetChar(u'a').GetAWidth()) * size;
    EXPECT_NEAR(glyphs[1].corner.X - glyphs[0].corner.X, distance, 1e-3f);
    EXPECT_EQ(glyphs[1].corner.Y, glyphs[0].corner.Y);
}

// Test that faulty markup shows "ERROR: " and the fault, with the entities of the report shown
// as '<' and '>'.
TEST_F(RichTextTest, FaultyMarkupShowsTheFault)
{
    AddStyle("body");
    const std::pair<const char*, const char*> cases[] = {
        {"<b><i>x</b></i>", "ERROR: Unexpected closing tag '</b>'"},
        {"a > b", "ERROR: Unexpected '>'"},
        {"<b>x", "ERROR: Unclosed tag '<b>'"},
    };
    for (const auto& [markup, shown] : cases) {
        Draw(markup);
        EXPECT_EQ(Spell(MonoGlyphs()), shown) << markup;
        ASSERT_NE(m_rich->GetParsedText(), nullptr);
        EXPECT_EQ(m_rich->GetParsedText()->GetError(), u"") << markup;
    }
}

// Test that a self-closing tag draws its style's bullet, centred on the line, before the text
// that follows in style 0; the bullet takes its region and the state's tint.
TEST_F(RichTextTest, ABulletIsDrawnAtTheStartOfItsRun)
{
    PutFile("richbullets/dot.png", FontTest::FontImage());
    AddStyle("body");
    TextStyle* dot = AddStyle("dot", kRed);
    dot->SetBulletPath("/richbullets/dot.png?400000800800");
    dot->SetBulletSize(Vector2(10, 8));
    m_rich->AcquireResources();
    ASSERT_NE(dot->GetBulletTexture(), nullptr);

    RenderState state;
    state.Tint = Color(0x80FFFFFFu);
    Draw("<dot/>Item", state);
    const std::vector<RenderCall> calls = m_recorder.GetCalls("DrawTexturedRect2d");
    ASSERT_FALSE(calls.empty());
    const RenderCall& bullet = calls[0];
    EXPECT_EQ(bullet.Texture, dot->GetBulletTexture());
    // Centred on the line, which is 16 high.
    EXPECT_EQ(bullet.Points, (std::vector<Vector2>{{0, 4}, {10, 12}}));
    EXPECT_EQ(bullet.TexCoords, (std::vector<Vector2>{{0.5f, 0}, {1, 1}}));
    EXPECT_EQ(bullet.Color.Value, 0x80FFFFFFu);
    EXPECT_EQ(bullet.Mode, CombineMode::Modulate);
    EXPECT_EQ(bullet.Rotation, 0.0f);
    EXPECT_EQ(bullet.Scale, Vector2(1, 1));

    const std::vector<DrawnGlyph> glyphs = MonoGlyphs();
    EXPECT_EQ(Spell(glyphs), "Item");
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs[0].corner, Vector2(10, 0));
    EXPECT_EQ(glyphs[0].color, Color(kWhite).Modulate(state.Tint).Value);

    // Text in a bullet style follows its bullet; without a held texture only the space stays.
    Draw("<dot>ab</dot>");
    EXPECT_EQ(MonoGlyphs().at(0).corner, Vector2(10, 0));
    m_rich->ReleaseResources();
    Draw("<dot>ab</dot>");
    EXPECT_EQ(m_recorder.GetCalls("DrawTexturedRect2d").size(), 2u);
    EXPECT_EQ(MonoGlyphs().at(0).corner, Vector2(10, 0));
}

// Test that pieces wrap at the width without splitting words, a blank that wraps is dropped, and
// the lines are aligned: "aa bb cc" in 38 units makes the lines "aa bb" (36) and "cc" (16).
TEST_F(RichTextTest, WordsWrapAndLinesAlign)
{
    AddStyle("body");
    m_rich->SetSize(Vector2(38, 100));
    struct Case {
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
        Vector2 first;  // the corner of the first 'a'
        Vector2 second; // the corner of the first 'c'
    };
    const Case cases[] = {
        {HorizontalAlignment::Left, VerticalAlignment::Top, {0, 0}, {0, 16}},
        {HorizontalAlignment::Right, VerticalAlignment::Bottom, {2, 68}, {22, 84}},
        {HorizontalAlignment::Center, VerticalAlignment::Center, {1, 34}, {11, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.horizontal));
        m_rich->SetHAlign(c.horizontal);
        m_rich->SetVAlign(c.vertical);
        Draw("aa bb cc");
        const std::vector<DrawnGlyph> glyphs = MonoGlyphs();
        EXPECT_EQ(Spell(glyphs), "aa bbcc");
        ASSERT_EQ(glyphs.size(), 7u);
        EXPECT_EQ(glyphs[0].corner, c.first);
        EXPECT_EQ(glyphs[5].corner, c.second);
    }

    // A word wider than the rectangle stays on its line; a line feed starts a new one.
    m_rich->SetHAlign(HorizontalAlignment::Left);
    m_rich->SetVAlign(VerticalAlignment::Top);
    m_rich->SetSize(Vector2(20, 100));
    Draw("abcdefgh ij");
    std::vector<DrawnGlyph> glyphs = MonoGlyphs();
    EXPECT_EQ(Spell(glyphs), "abcdefghij");
    ASSERT_EQ(glyphs.size(), 10u);
    EXPECT_EQ(glyphs[7].corner, Vector2(56, 0));
    EXPECT_EQ(glyphs[8].corner, Vector2(0, 16));

    m_rich->SetSize(Vector2(100, 100));
    Draw("ab\ncd");
    glyphs = MonoGlyphs();
    // The line feed is drawn as the font's glyph for it: none here.
    EXPECT_EQ(Spell(glyphs), "ab?cd");
    ASSERT_EQ(glyphs.size(), 5u);
    EXPECT_EQ(glyphs[3].corner, Vector2(0, 16));
}

// Test that a mirrored or degenerate rectangle wraps at a width of 0, one word on each line, and
// ends.
TEST_F(RichTextTest, MirroredRichTextPutsEachWordOnALine)
{
    AddStyle("body");
    m_rich->SetHAlign(HorizontalAlignment::Right);
    m_rich->SetVAlign(VerticalAlignment::Bottom);
    for (const float width : {-50.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(width);
        m_rich->SetSize(Vector2(width, 20));
        Draw("ab cd ef");
        const std::vector<DrawnGlyph> glyphs = MonoGlyphs();
        EXPECT_EQ(Spell(glyphs), "abcdef");
        ASSERT_EQ(glyphs.size(), 6u);
        EXPECT_EQ(glyphs[0].corner, Vector2(-16, 20 - 48));
        EXPECT_EQ(glyphs[2].corner, Vector2(-16, 20 - 32));
        EXPECT_EQ(glyphs[4].corner, Vector2(-16, 20 - 16));
    }
}

// Test that bold text is drawn twice and a drop shadow first, at its offset in the shadow colour,
// both tinted by the state.
TEST_F(RichTextTest, BoldAndDropShadowDrawTheTextAgain)
{
    TextStyle* style = AddStyle("body", 0xFFFFFF00u);
    style->SetBold(true);
    style->SetDropShadow(true);
    style->SetShadowOffset(Vector2(2, 3));
    style->SetShadowColor(Color(0xFF000080u));
    RenderState state;
    state.Tint = Color(0x80FFFFFFu);
    Draw("ab", state);

    const std::vector<DrawnGlyph> glyphs = MonoGlyphs();
    EXPECT_EQ(Spell(glyphs), "abababab");
    ASSERT_EQ(glyphs.size(), 8u);
    const std::uint32_t shadow = Color(0xFF000080u).Modulate(state.Tint).Value;
    const std::uint32_t text = Color(0xFFFFFF00u).Modulate(state.Tint).Value;
    const Vector2 corners[] = {{2, 3}, {10, 3}, {2, 3}, {10, 3}, {0, 0}, {8, 0}, {0, 0}, {8, 0}};
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].corner, corners[i]) << i;
        EXPECT_EQ(glyphs[i].color, i < 4 ? shadow : text) << i;
    }
}

// Test that a line is as high as its highest piece (size plus SpaceAfter) and that smaller text
// is centred in it.
TEST_F(RichTextTest, MixedSizesShareALine)
{
    AddStyle("small");
    TextStyle* big = AddStyle("big", kWhite, 32.0f);
    big->SetSpaceAfter(4.0f);
    Draw("a<big>B</big>c\nd");
    const std::vector<DrawnGlyph> glyphs = MonoGlyphs();
    EXPECT_EQ(Spell(glyphs), "aBc?d");
    ASSERT_EQ(glyphs.size(), 5u);
    EXPECT_EQ(glyphs[0].corner, Vector2(0, 10));
    EXPECT_EQ(glyphs[1].corner, Vector2(8, 2));
    EXPECT_EQ(glyphs[2].corner, Vector2(24, 10));
    EXPECT_EQ(glyphs[4].corner, Vector2(0, 36));
}

// Test that an empty rich text draws nothing and is no fault, and that the parsed text is kept
// until Text changes.
TEST_F(RichTextTest, TheParsedTextLivesUntilTextChanges)
{
    AddStyle("body");
    Draw("");
    EXPECT_TRUE(m_recorder.GetCalls("DrawTexturedRect2d").empty());
    ASSERT_NE(m_rich->GetParsedText(), nullptr);
    EXPECT_EQ(m_rich->GetParsedText()->GetError(), u"");

    Draw("<b>x</b>");
    const RichTextParser* parsed = m_rich->GetParsedText();
    ASSERT_NE(parsed, nullptr);
    m_rich->SetText("<b>x</b>");
    m_rich->SetHAlign(HorizontalAlignment::Right);
    m_rich->SetVAlign(VerticalAlignment::Center);
    EXPECT_EQ(m_rich->GetParsedText(), parsed);
    m_rich->SetText("y");
    EXPECT_EQ(m_rich->GetParsedText(), nullptr);

    // Changes to the styles show at the next draw.
    m_rich->Render(RenderState());
    m_rich->GetChildren().GetAt(0)->SetName("renamed");
    static_cast<TextStyle*>(m_rich->GetChildren().GetAt(0))->SetTextColor(Color(kRed));
    m_recorder.ClearCalls();
    m_rich->Render(RenderState());
    EXPECT_EQ(SpellInColor(MonoGlyphs(), kRed), "y");
}

} // namespace
