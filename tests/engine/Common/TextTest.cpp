#include "Text.h"

#include "Application.h"
#include "DrawCollector.h"
#include "RichText.h"
#include "TextTestSupport.h"
#include "TypedAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Vell;
using FileTest::FailureSiteOf;
using TextTest::DrawnGlyph;

namespace {

const RenderState kPlainState;

class TextGraphicTest : public TextTest::TextFixture {
protected:
    // A mono-font text of size 16 in a rectangle of the size.
    std::unique_ptr<Text> MakeText(const std::string& text, const Vector2& size)
    {
        auto graphic = std::make_unique<Text>();
        graphic->SetFontName(m_monoName);
        graphic->SetFontSize(TextTest::kMonoSize);
        graphic->SetText(text);
        graphic->SetSize(size);
        return graphic;
    }

    // Installs a dictionary read from the entries ("[KEY]text...").
    void UseDictionary(const std::string& entries)
    {
        static int dictionaries = 0;
        const std::string path = "TextDictionary" + std::to_string(++dictionaries) + "/Dictionary.txt";
        PutFile(path, entries);
        Application::Instance()->GetDictionary()->Load(path);
    }
};

// Test that a text is wrapped in (0, 0)-Size in its font and size, tinted by the state and drawn
// with the state's transform inside BeginDraw and EndDraw.
TEST_F(TextGraphicTest, DrawsWrappedInItsRectangle)
{
    auto text = MakeText("ab cd", Vector2(30, 100));
    text->SetTextColor(Color(0xFF8040C0u));
    RenderState state;
    state.Transform = Matrix32::MakeTranslation(Vector2(5, 7));
    state.Tint = Color(0x80FFFFFFu);
    text->Render(state);

    const std::vector<DrawnGlyph> glyphs = MonoGlyphs();
    EXPECT_EQ(Spell(glyphs), "abcd");
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[0].corner, Vector2(0, 0));
    EXPECT_EQ(glyphs[1].corner, Vector2(8, 0));
    EXPECT_EQ(glyphs[2].corner, Vector2(0, 16));
    EXPECT_EQ(glyphs[0].color, Color(0xFF8040C0u).Modulate(Color(0x80FFFFFFu)).Value);
    for (const RenderCall& call : m_recorder.GetCalls("DrawTexturedRect2d"))
        EXPECT_EQ(call.World, state.Transform);
    const std::vector<std::string> names = m_recorder.GetNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "PushTransform");
    EXPECT_EQ(names.back(), "PopTransform");
}

// Test that HAlign, VAlign and LineIndent reach the wrapped drawing: "ab cd" in 30 units breaks
// into two lines 16 wide, 36 high together with an indent of 4.
TEST_F(TextGraphicTest, AlignmentsAndLineIndentPlaceTheLines)
{
    struct Case {
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
        Vector2 first;  // the corner of 'a'
        Vector2 second; // the corner of 'c'
    };
    const Case cases[] = {
        {HorizontalAlignment::Left, VerticalAlignment::Top, {0, 0}, {0, 20}},
        {HorizontalAlignment::Right, VerticalAlignment::Bottom, {14, 64}, {14, 84}},
        {HorizontalAlignment::Center, VerticalAlignment::Center, {7, 32}, {7, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.horizontal));
        auto text = MakeText("ab cd", Vector2(30, 100));
        text->SetHAlign(c.horizontal);
        text->SetVAlign(c.vertical);
        text->SetLineIndent(4.0f);
        m_recorder.ClearCalls();
        text->Render(kPlainState);
        const std::vector<DrawnGlyph> glyphs = MonoGlyphs();
        ASSERT_EQ(glyphs.size(), 4u);
        EXPECT_EQ(glyphs[0].corner, c.first);
        EXPECT_EQ(glyphs[2].corner, c.second);
    }
}

// Test that an empty FontName, or one without a font, draws in the default font (the built-in
// one here), and that drawing without a font system is the missing-subsystem assertion.
TEST_F(TextGraphicTest, MissingFontsFallBackToTheDefaultFont)
{
    for (const char* name : {"", "NoSuchTextFont"}) {
        auto text = MakeText("Hi", Vector2(100, 100));
        text->SetFontName(name);
        m_recorder.ClearCalls();
        text->Render(kPlainState);
        EXPECT_EQ(Glyphs(m_fonts.GetSystemFont()).size(), 2u) << name;
    }

    auto text = MakeText("Hi", Vector2(100, 100));
    SubsystemBase<FontSystem>::SetInstance(nullptr);
    EXPECT_EQ(FailureSiteOf([&] { text->Render(kPlainState); }), "ZoraSources/Common/ZoraCommon:60");
    EXPECT_EQ(m_recorder.GetTransformDepth(), 0u);
}

// Test that a mirrored or degenerate rectangle (negative or zero width, not a number) and a
// negative font size still end their wrapping: a line takes at least one character, so a
// mirrored text shows one character on each line.
TEST_F(TextGraphicTest, MirroredAndDegenerateTextEndsWrapping)
{
    struct Case {
        Vector2 size;
        float fontSize;
        VerticalAlignment vertical;
        const char* drawn;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{-100, 40}, 16, VerticalAlignment::Top, "abcd"},
        {{-100, 40}, 16, VerticalAlignment::Center, "abcd"},
        {{-100, -40}, 16, VerticalAlignment::Bottom, "abcd"},
        {{0, 40}, 16, VerticalAlignment::Bottom, "abcd"},
        {{nan, 40}, 16, VerticalAlignment::Center, "abcd"},
        {{100, 40}, -16, VerticalAlignment::Bottom, "ab cd"},
        {{-100, 40}, -16, VerticalAlignment::Center, "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.X << " " << c.fontSize << " " << static_cast<int>(c.vertical));
        auto text = MakeText("ab cd", c.size);
        text->SetFontSize(c.fontSize);
        text->SetVAlign(c.vertical);
        text->SetHAlign(HorizontalAlignment::Right);
        m_recorder.ClearCalls();
        text->Render(kPlainState);
        EXPECT_EQ(Spell(MonoGlyphs()), c.drawn);
    }

    // One character on each line of a mirrored text.
    auto text = MakeText("ab", Vector2(-50, 40));
    m_recorder.ClearCalls();
    text->Render(kPlainState);
    const std::vector<DrawnGlyph> glyphs = MonoGlyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[1].corner, glyphs[0].corner + Vector2(0, TextTest::kMonoSize));
}

// Test that a text beginning with '$' shows the translation of the rest, or the rest itself
// without one, and that any other text is read as UTF-8; a rich text localises the same way.
TEST_F(TextGraphicTest, LocalisationKeysAreTranslated)
{
    UseDictionary("[TITLE]Caf\xC3\xA9\n[EMPTY]\n[MARKUP]<h>x</h>\n");
    struct Case {
        const char* text;
        std::u16string shown;
    };
    const Case cases[] = {
        {"$TITLE", u"Caf\u00E9"}, {"$MISSING", u"MISSING"}, {"$EMPTY", u"EMPTY"},
        {"TITLE", u"TITLE"},      {"na\xC3\xAFve", u"na\u00EFve"}, {"$", u""},
    };
    for (const Case& c : cases) {
        Text text;
        text.SetText(c.text);
        EXPECT_EQ(text.GetDisplayText(), c.shown) << c.text;
        TextPresenter presenter;
        presenter.SetText(c.text);
        EXPECT_EQ(presenter.GetDisplayText(), c.shown) << c.text;
    }

    RichText rich;
    rich.SetText("$MARKUP");
    rich.Render(kPlainState);
    ASSERT_NE(rich.GetParsedText(), nullptr);
    EXPECT_EQ(rich.GetParsedText()->GetStyleNames(), std::vector<std::string>{"h"});

    // Suppressed translations show as nothing; untranslated texts stay.
    Application::Instance()->SetTranslationsSuppressed(true);
    Text text;
    text.SetText("$TITLE");
    EXPECT_EQ(text.GetDisplayText(), u"");
    text.SetText("$MISSING");
    EXPECT_EQ(text.GetDisplayText(), u"MISSING");
    Application::Instance()->SetTranslationsSuppressed(false);
}

class TypingTest : public TextGraphicTest {
protected:
    void TearDown() override
    {
        m_parent.reset();
        TextGraphicTest::TearDown();
    }

    // A text below a container, with a track of its Text from the keys (frame, text).
    Text* MakeTypedText(const std::vector<std::pair<int, std::string>>& keys)
    {
        m_parent = std::make_unique<Actor>();
        m_parent->SetContainer(true);
        auto text = std::make_unique<Text>();
        auto track = std::make_unique<TypedAnimator<std::string>>();
        track->BindProperty("Text@Vell::Text");
        for (const auto& [frame, value] : keys)
            track->GetKeys().SetKey(frame, value, KeyInterpolation::Linear);
        text->GetAnimators().Add(track.release());
        Text* raw = text.get();
        m_parent->GetChildren().Add(text.release());
        return raw;
    }

    // The display text at the frame, after the parent's timeline applied the track there.
    std::u16string ShownAt(Text& text, int frame)
    {
        const std::int64_t ms = static_cast<std::int64_t>(frame) * 50;
        m_parent->SetTime(ms);
        m_parent->ApplyChildAnimators(ms);
        return text.GetDisplayText();
    }

    std::unique_ptr<Actor> m_parent;
};

// Test that a text whose next key extends it types itself out one step per frame, and that one
// whose next key does not extend it shows its key until the next key is reached.
TEST_F(TypingTest, KeyedTextTypesItselfOut)
{
    Text* typed = MakeTypedText({{0, "Hel"}, {4, "Hello"}});
    const std::u16string expected[] = {u"Hel", u"Hell", u"Hell", u"Hello", u"Hello", u"Hello"};
    for (int frame = 0; frame < 6; ++frame)
        EXPECT_EQ(ShownAt(*typed, frame), expected[frame]) << frame;

    Text* replaced = MakeTypedText({{0, "abc"}, {4, "xyz"}});
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_EQ(ShownAt(*replaced, frame), u"abc") << frame;
    EXPECT_EQ(ShownAt(*replaced, 4), u"xyz");

    // Shrinking is no typing either; keys that are localisation keys are translated first.
    UseDictionary("[SHORT]Go\n[LONG]Go on\n");
    Text* localised = MakeTypedText({{2, "$SHORT"}, {5, "$LONG"}});
    EXPECT_EQ(ShownAt(*localised, 4), u"Go o");
    Text* shrinking = MakeTypedText({{0, "Hello"}, {2, "He"}});
    EXPECT_EQ(ShownAt(*shrinking, 1), u"Hello");
}

// Test that without a parent, or before the first key, the display text is the Text itself.
TEST_F(TypingTest, OutsideTheKeysTheTextIsShown)
{
    Text* typed = MakeTypedText({{2, "Hel"}, {4, "Hello"}});
    typed->SetText("now");
    m_parent->SetTime(0);
    EXPECT_EQ(typed->GetDisplayText(), u"now");

    Text orphan;
    auto track = std::make_unique<TypedAnimator<std::string>>();
    track->BindProperty("Text@Vell::Text");
    track->GetKeys().SetKey(0, std::string("Hel"), KeyInterpolation::Linear);
    track->GetKeys().SetKey(4, std::string("Hello"), KeyInterpolation::Linear);
    orphan.GetAnimators().Add(track.release());
    orphan.SetText("alone");
    EXPECT_EQ(orphan.GetDisplayText(), u"alone");
}

// Test that a presenter draws the text code gives it and registers no "Text" of its own.
TEST_F(TextGraphicTest, APresenterDrawsTheTextCodeGivesIt)
{
    TextPresenter presenter;
    presenter.SetFontName(m_monoName);
    presenter.SetFontSize(TextTest::kMonoSize);
    presenter.SetText("OK");
    presenter.SetHAlign(HorizontalAlignment::Center);
    presenter.Render(kPlainState);
    const std::vector<DrawnGlyph> glyphs = MonoGlyphs();
    EXPECT_EQ(Spell(glyphs), "OK");
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].corner, Vector2(42, 0));
    EXPECT_EQ(glyphs[0].color, TextGraphicBase::kDefaultTextColor);

    EXPECT_EQ(TextPresenter::GetStaticClassInfo().FindProperty("Text", true), nullptr);
    ASSERT_NE(Text::GetStaticClassInfo().FindProperty("Text", true), nullptr);
}

// Records what CollectDrawables hands over.
class Collector : public DrawCollector {
public:
    void Add(Actor& actor, const RenderState&, Texture* texture, CombineMode combineMode,
             BlendMode blendMode) override
    {
        items.push_back({&actor, texture, combineMode, blendMode});
    }
    struct Item {
        Actor* actor;
        Texture* texture;
        CombineMode combineMode;
        BlendMode blendMode;
    };
    std::vector<Item> items;
};

// Test that the text graphics report themselves without texture and with zero modes, whatever
// the state's blend mode.
TEST_F(TextGraphicTest, TextsAreCollectedWithoutTexture)
{
    Text text;
    TextPresenter presenter;
    RichText rich;
    RenderState state;
    state.Blend = static_cast<std::int32_t>(BlendMode::Add);
    Collector collector;
    text.CollectDrawables(state, collector);
    presenter.CollectDrawables(state, collector);
    rich.CollectDrawables(state, collector);
    ASSERT_EQ(collector.items.size(), 3u);
    const Actor* expected[] = {&text, &presenter, &rich};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(collector.items[i].actor, expected[i]);
        EXPECT_EQ(collector.items[i].texture, nullptr);
        EXPECT_EQ(collector.items[i].combineMode, CombineMode::Modulate);
        EXPECT_EQ(collector.items[i].blendMode, BlendMode::Default);
    }
}

// Test that the renderer's DrawText finds the font system's default font while the font system
// is initialised, and that a second font system shutting down does not take it away.
TEST_F(TextGraphicTest, DrawTextUsesTheFontSystemsDefaultFont)
{
    m_recorder.DrawText(Aabb2(0, 0, 100, 100), u"Hi", Color::White(), 16.0f, HorizontalAlignment::Left,
                        VerticalAlignment::Top, 0.0f);
    EXPECT_EQ(Glyphs(m_fonts.GetSystemFont()).size(), 2u);

    {
        FontSystem other;
        other.Initialize();
        other.Shutdown();
    }
    m_recorder.ClearCalls();
    m_recorder.DrawText(Aabb2(0, 0, 100, 100), u"Hi", Color::White(), 16.0f, HorizontalAlignment::Left,
                        VerticalAlignment::Top, 0.0f);
    EXPECT_EQ(Glyphs(m_fonts.GetSystemFont()).size(), 2u);

    SubsystemBase<FontSystem>::SetInstance(nullptr);
    m_fonts.Shutdown();
    EXPECT_EQ(FailureSiteOf([&] {
                  m_recorder.DrawText(Aabb2(0, 0, 100, 100), u"Hi", Color::White(), 16.0f,
                                      HorizontalAlignment::Left, VerticalAlignment::Top, 0.0f);
              }),
              "ZoraSources/Common/ZoraCommon:60");
}

} // namespace
