#include "FontSystem.h"

#include "../../Common/FontTestSupport.h"
#include "ChildReport.h"
#include "LogCapture.h"
#include "Font.h"
#include "ReadGuard.h"
#include "Strings.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Vell;

namespace {

class FontSystemTest : public FontTest::FontFilesTest {
protected:
    FontSystem m_fonts;
};

// Test that the built-in font covers printable ASCII with glyphs one line high that lie inside
// its image, and that it serves as the default font while there is no font "Default".
TEST_F(FontSystemTest, TheSystemFontIsBuiltIn)
{
    m_fonts.Initialize();
    EXPECT_EQ(m_fonts.GetFontFolder(), "Fonts/");
    Font* system = m_fonts.GetSystemFont();
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->GetTexture(), nullptr);
    EXPECT_EQ(system->GetPairs().GetCount(), 0u);
    for (char16_t code = 32; code < 127; ++code) {
        const FontChar& glyph = system->GetChar(code);
        ASSERT_EQ(glyph.GetCharCode(), code);
        EXPECT_FLOAT_EQ(glyph.GetGlyphSize().Y, 1.0f) << int(code);
        EXPECT_FLOAT_EQ(glyph.GetInverseHeight(), 1.0f / 72.0f) << int(code);
        EXPECT_GT(glyph.GetAdvance(), 0.0f) << int(code);
        const Vector2 end = glyph.GetTexPosition() + glyph.GetTexSize();
        EXPECT_GE(glyph.GetTexPosition().X, 0.0f);
        EXPECT_GE(glyph.GetTexPosition().Y, 0.0f);
        EXPECT_LE(end.X, 1.0f);
        EXPECT_LE(end.Y, 1.0f);
    }
    EXPECT_FLOAT_EQ(system->GetChar(u' ').GetBWidth(), 0.0f);
    EXPECT_GT(system->GetAdvance(u'W', 1.0f), system->GetAdvance(u'i', 1.0f));
    EXPECT_EQ(system->GetChar(127).GetCharCode(), 0);
    // The glyphs are packed into rows that fit 1024 x 512 (the texture of 1024 x 1024 a looser
    // packing needed took twice the memory).
    EXPECT_EQ(system->GetTexture()->GetTextureWidth(), 1024);
    EXPECT_EQ(system->GetTexture()->GetTextureHeight(), 512);

    EXPECT_EQ(m_fonts.GetFont(FontSystem::SystemFontName), system);
    EXPECT_EQ(m_fonts.GetDefaultFont(), system);
    EXPECT_EQ(m_fonts.GetFontOrDefault(""), system);
    EXPECT_EQ(m_fonts.GetFontOrDefault("NoSuchFont"), system);
}

// Test that a font is read from the folder once and then cached under its lower-cased name; the
// first call decides the path, and a name without a file is looked up again next time.
TEST_F(FontSystemTest, FontsAreLoadedByNameAndCached)
{
    m_fonts.Initialize();
    EXPECT_EQ(m_fonts.GetFont("Kerned"), nullptr);
    WriteFont("Fonts/Kerned", FontTest::KernedFontText());
    Font* font = m_fonts.GetFont("kerNED");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetPath(), "Fonts//kerNED");
    EXPECT_FLOAT_EQ(font->GetKerning(u'A', u'V'), -0.125f);
    EXPECT_EQ(m_fonts.GetFont("Kerned"), font);
    EXPECT_EQ(m_fonts.GetFontOrDefault("KERNED"), font);

    // Cached: the file is not read again.
    RemoveFile("Fonts/Kerned.fnt");
    EXPECT_EQ(m_fonts.GetFont("kerned"), font);
}

// The message of the read error that asking for the font under a guard raises; empty when none.
std::string GuardedReadError(FontSystem& fonts, const std::string& name)
{
    try {
        ReadGuard guard;
        fonts.GetFont(name);
    } catch (const ReadError& error) {
        return error.Message();
    }
    return "";
}

// Test that a damaged font (a text that does not read; characters without an image), first asked
// for outside any read guard as a level view's paint asks, is logged once naming its file and
// its texts take the default font; under a guard it stays a read error naming the file for the
// guard's owner, also after a paint met it first. Outside a guard the process used to end: that
// part runs in a child process, which reports what it saw.
TEST_F(FontSystemTest, ADamagedFontGivesTheDefaultOutsideAGuard)
{
    m_fonts.Initialize();
    WriteFont("Fonts/Garbled", "Characters [ \"Vell::FontChar\" { Oops");
    WriteFont("Fonts/Imageless", FontTest::KernedFontText(), false);
    const auto failure = [](const char* name) { return std::string("The font \"Fonts//") + name + "\" cannot be loaded: "; };
    for (const char* name : {"Garbled", "Imageless"})
        EXPECT_EQ(GuardedReadError(m_fonts, name).rfind(failure(name), 0), 0u) << name;

    auto body = [&] {
        LogCapture capture;
        std::string seen;
        for (const char* name : {"Garbled", "Imageless"}) {
            const bool fallsBack = m_fonts.GetFontOrDefault(name) == m_fonts.GetSystemFont();
            const bool none = m_fonts.GetFont(name) == nullptr;
            const bool guarded = GuardedReadError(m_fonts, name).rfind(failure(name), 0) == 0;
            const bool fallsBackAgain = m_fonts.GetFontOrDefault(name) == m_fonts.GetSystemFont();
            const int times = TestSupport::CountOf(capture.log, "Error: " + failure(name));
            seen += Sprintf("%s default %d none %d, then under a guard a read error %d, then outside default %d, "
                            "logged %d; ",
                            name, fallsBack, none, guarded, fallsBackAgain, times);
        }
        return seen + capture.log;
    };
    ASSERT_FALSE(ReadGuard::IsActive());
    TestSupport::ExpectChildReport(body, "Garbled default 1 none 1, then under a guard a read error 1, then outside "
                                         "default 1, logged 1; Imageless default 1 none 1, then under a guard a read "
                                         "error 1, then outside default 1, logged 1; .*"
                                         "Font has characters but no image: Fonts/Imageless.fnt");
}

// Test that a font named "Default" becomes the default font, chosen once for good.
TEST_F(FontSystemTest, TheDefaultFontIsTheFontNamedDefault)
{
    WriteFont("Fonts/Default", FontTest::KernedFontText());
    m_fonts.Initialize();
    Font* font = m_fonts.GetDefaultFont();
    ASSERT_NE(font, m_fonts.GetSystemFont());
    EXPECT_EQ(font, m_fonts.GetFont("default"));
    EXPECT_EQ(m_fonts.GetFontOrDefault("NoSuchFont"), font);

    Vector2 size;
    m_fonts.MeasureText(size, u"AV", nullptr, 16.0f);
    EXPECT_FLOAT_EQ(size.X, 16.0f);
    m_fonts.MeasureText(size, u"AV", m_fonts.GetSystemFont(), 72.0f);
    EXPECT_GT(size.X, 16.0f);
}

// Test that without any font, asking for the default one is the font system's assertion.
TEST_F(FontSystemTest, NoFontAtAllIsFatal)
{
    ReadGuard guard;
    try {
        m_fonts.GetDefaultFont();
        ADD_FAILURE() << "no assertion";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.File(), "ZoraSources/Common/FontSystem");
        EXPECT_EQ(error.Line(), 4520);
    }
}

TEST_F(FontSystemTest, ShutdownForgetsEveryFont)
{
    m_fonts.Initialize();
    WriteFont("Fonts/Gone", FontTest::KernedFontText());
    ASSERT_NE(m_fonts.GetFont("Gone"), nullptr);
    m_fonts.GetDefaultFont();
    m_fonts.Shutdown();
    EXPECT_EQ(m_fonts.GetSystemFont(), nullptr);
    EXPECT_EQ(m_fonts.GetFont(FontSystem::SystemFontName), nullptr);
}

TEST_F(FontSystemTest, TheFactoryMakesAnEmptyFontSystem)
{
    const std::unique_ptr<FontSystem> made(g_fontSystemSubsystem.Create());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSystemFont(), nullptr);
    EXPECT_EQ(made->GetFontFolder(), "");
    EXPECT_EQ(SubsystemBase<FontSystem>::GetInstance(), nullptr);
}

} // namespace
