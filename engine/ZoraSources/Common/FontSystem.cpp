#include "FontSystem.h"

#include "BundleSystem.h"
#include "Diagnostics.h"
#include "Font.h"
#include "MemoryStream.h"
#include "PlatformRenderer.h"
#include "ReadGuard.h"
#include "StringUtils.h"
#include "Strings.h"

#include <memory>

// The built-in font: its ".fnt" text (followed by a zero byte that the size leaves out) and its
// PNG image, generated at build time by tools/fontgen.
extern const unsigned char g_systemFontText[];
extern const int g_systemFontTextSize;
extern const unsigned char g_systemFontImage[];
extern const int g_systemFontImageSize;

Subsystem<FontSystem> g_fontSystemSubsystem;

namespace {

constexpr const char* kSourceFile = "ZoraSources/Common/FontSystem";
constexpr int kNoDefaultFontLine = 4520;
constexpr int kMeasureWithoutFontLine = 4534;

// FileExists kind: a file.
constexpr int kFileKind = 1;

// The renderer's DrawText draws in the default font of the font system instance.
const Vell::TextFont* DefaultFontOfInstance()
{
    return SubsystemBase<FontSystem>::Get()->GetDefaultFont();
}

} // namespace

FontSystem::~FontSystem()
{
    Shutdown();
}

void FontSystem::Initialize()
{
    Vell::MemoryStream text(g_systemFontText, g_systemFontTextSize, 0);
    Vell::MemoryStream image(g_systemFontImage, g_systemFontImageSize, 0);
    auto font = std::make_unique<Vell::Font>(text, image);
    m_systemFont = font.get();
    m_fonts[SystemFontName] = font.release();
    m_fontFolder = "Fonts/";
    PlatformRenderer::SetDefaultFontProvider(&DefaultFontOfInstance);
}

void FontSystem::Shutdown()
{
    // Another font system that is the instance keeps the renderer's lookup.
    FontSystem* instance = SubsystemBase<FontSystem>::GetInstance();
    if (!instance || instance == this)
        PlatformRenderer::SetDefaultFontProvider(nullptr);
    m_defaultFont = nullptr;
    m_systemFont = nullptr;
    for (auto& [name, font] : m_fonts)
        delete font;
    m_fonts.clear();
}

Vell::Font* FontSystem::GetFont(const std::string& name)
{
    const std::string key = Vell::ToLower(name);
    // A font that could not be read is cached as none, which answers outside a guard; under a
    // guard its files are read again, so that the guard's owner gets their read error whether or
    // not a paint met the font first.
    const auto cached = m_fonts.find(key);
    if (cached != m_fonts.end() && (cached->second || !Vell::ReadGuard::IsActive()))
        return cached->second;
    // The bundle system collapses the doubled '/' after the folder.
    const std::string path = Vell::Sprintf("%s/%s", m_fontFolder.c_str(), name.c_str());
    if (!Vell::BundleSystem::Instance()->FileExists(path + ".fnt", kFileKind))
        return nullptr;
    // Fonts load when a text is first drawn or measured: from a level view's paint or a preview,
    // outside any read guard, where a damaged font's fatal report would end the program with
    // every open level. A damaged font is cached as none: its texts take the default font, and
    // its files are not read again at every paint.
    std::unique_ptr<Vell::Font> font;
    Vell::ReadOrLogError("The font \"" + path + "\" cannot be loaded",
                         [&] { font = std::make_unique<Vell::Font>(path); });
    return m_fonts[key] = font.release();
}

Vell::Font* FontSystem::GetFontOrDefault(const std::string& name)
{
    if (!name.empty()) {
        if (Vell::Font* font = GetFont(name))
            return font;
    }
    return GetDefaultFont();
}

Vell::Font* FontSystem::GetDefaultFont()
{
    if (m_defaultFont)
        return m_defaultFont;
    Vell::Font* font = GetFont("Default");
    if (!font) {
        if (!m_systemFont)
            Vell::AssertFailed(kSourceFile, kNoDefaultFontLine);
        font = m_systemFont;
    }
    m_defaultFont = font;
    return font;
}

void FontSystem::MeasureText(Vell::Vector2& out, const std::u16string& text, Vell::Font* font, float size)
{
    if (!font) {
        font = GetDefaultFont();
        if (!font)
            Vell::AssertFailed(kSourceFile, kMeasureWithoutFontLine);
    }
    font->MeasureText(out, text, size);
}
