// Helpers of the text, text style and rich text tests: a font of known metrics in the font
// system, the recording renderer as the renderer instance, and reading the drawn glyphs back as
// characters.
//
// The mono font ("TextMono<n>", a name of each test's own) has every printable ASCII code in a
// 64 x 32 image, 16 pixels high, so at size 16 a pixel is a unit: letters, digits and marks are
// 8 wide, the blank is 4 wide (all of it after its empty image). Each glyph's texture position
// tells its code, so the glyph draws of a text spell it.
#pragma once

#include "FontTestSupport.h"

#include "../../ZoraSources/Common/RecordingRenderer.h"
#include "Actor.h"
#include "Font.h"
#include "FontSystem.h"
#include "Application.h"
#include "Localization.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace TextTest {

constexpr float kMonoSize = 16.0f;
constexpr float kMonoAdvance = 8.0f;
constexpr float kMonoBlank = 4.0f;

inline std::string MonoFontText()
{
    std::string glyphs;
    // The texture position of code c is (c - 31, 0) pixels: 0 stays the default glyph's.
    for (int code = 32; code < 127; ++code) {
        const bool blank = code == ' ';
        glyphs += FontTest::Glyph(code, static_cast<float>(code - 31), 0, blank ? 0.0f : kMonoAdvance, kMonoSize, 0,
                                  blank ? kMonoBlank : 0.0f);
    }
    return FontTest::FontText(glyphs, std::string());
}

// One glyph as drawn.
struct DrawnGlyph {
    char code; // '?' for a glyph the font lacks
    Vell::Vector2 corner;
    std::uint32_t color;
};

class TextFixture : public FontTest::FontFilesTest {
protected:
    void SetUp() override
    {
        FontFilesTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        static int fonts = 0;
        m_monoName = "TextMono" + std::to_string(++fonts);
        WriteFont("Fonts/" + m_monoName, MonoFontText());
        m_fonts.Initialize();
        SubsystemBase<FontSystem>::SetInstance(&m_fonts);
        RendererSubsystem::SetInstance(&m_recorder);
        m_mono = m_fonts.GetFont(m_monoName);
        ASSERT_NE(m_mono, nullptr);
        m_liveActors = Vell::Actor::GetLiveCount();
        Vell::SetEditorMode(0);
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            Vell::Actor::FlushDeferredDeletes();
            EXPECT_EQ(Vell::Actor::GetLiveCount(), m_liveActors) << "actors left alive";
            EXPECT_EQ(m_recorder.GetTransformDepth(), 0u) << "unbalanced transform pushes";
        }
        // A fresh, empty dictionary (no test writes a "Dictionary.txt").
        Vell::Application::Instance()->LoadDictionary();
        RendererSubsystem::SetInstance(&Renderer());
        SubsystemBase<FontSystem>::SetInstance(nullptr);
        m_fonts.Shutdown();
        // Textures die with the suite's device: none is kept for the next test.
        Vell::TextureManager::Instance()->UnloadUnreferencedTextures(100);
        FontFilesTest::TearDown();
    }

    // The glyphs drawn in the font, in drawing order.
    std::vector<DrawnGlyph> Glyphs(const Vell::Font* font) const
    {
        std::vector<DrawnGlyph> glyphs;
        for (const RenderCall& call : m_recorder.GetCalls("DrawTexturedRect2d")) {
            if (call.Texture != font->GetTexture())
                continue;
            char code = '?';
            for (char16_t c = 32; c < 127; ++c) {
                if (font->GetChar(c).GetTexPosition() == call.TexCoords[0] && font->GetChar(c).GetCharCode() == c)
                    code = static_cast<char>(c);
            }
            glyphs.push_back({code, call.Points[0], call.Color.Value});
        }
        return glyphs;
    }
    std::vector<DrawnGlyph> MonoGlyphs() const { return Glyphs(m_mono); }

    // The characters of the glyphs, in drawing order.
    static std::string Spell(const std::vector<DrawnGlyph>& glyphs)
    {
        std::string text;
        for (const DrawnGlyph& glyph : glyphs)
            text += glyph.code;
        return text;
    }

    // The characters drawn in one colour.
    static std::string SpellInColor(const std::vector<DrawnGlyph>& glyphs, std::uint32_t color)
    {
        std::string text;
        for (const DrawnGlyph& glyph : glyphs)
            if (glyph.color == color)
                text += glyph.code;
        return text;
    }

    // Writes a file below the test's mounted root; path is relative to it (the bundle path).
    void PutFile(const std::string& path, const TextureTest::Bytes& bytes)
    {
        const std::filesystem::path file = std::filesystem::path(m_root) / path;
        std::filesystem::create_directories(file.parent_path());
        TextureTest::WriteFile(file.parent_path().string(), file.filename().string(), bytes);
    }
    void PutFile(const std::string& path, const std::string& text)
    {
        PutFile(path, TextureTest::Bytes(text.begin(), text.end()));
    }

    RecordingRenderer m_recorder;
    FontSystem m_fonts;
    std::string m_monoName;
    Vell::Font* m_mono = nullptr;
    int m_liveActors = 0;
};

} // namespace TextTest
