// FontSystem: the render layer's font service. It loads fonts by name from the folder "Fonts/",
// keeps every font it loaded for the life of the program, names a default font and always has
// a built-in system font that needs no file.
//
// One instance, made by the factory g_fontSystemSubsystem (a Subsystem<FontSystem>) and reached
// through SubsystemBase<FontSystem>::Get. The engine application calls Initialize once after
// creating it and Shutdown before deleting it. Main thread only.
//
// Font names are looked up case-insensitively in the cache but opened with the case given: the
// first call that finds a file decides which file a name means.
#pragma once

#include "ZoraCommon.h"

#include <map>
#include <string>

namespace Vell {
class Font;
struct Vector2;
} // namespace Vell

class FontSystem {
public:
    // The key under which the built-in font is cached.
    static constexpr const char* SystemFontName = "<systemfont>";

    // Empty: no fonts, no folder.
    FontSystem() = default;
    // Deletes the fonts that Shutdown has not.
    virtual ~FontSystem();
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    // Builds the system font from the font text and image compiled into the program, sets the
    // folder to "Fonts/" and lets the renderer's DrawText find the instance's default font.
    void Initialize();
    // Deletes every font, the system font included, and forgets the default. The renderer's
    // DrawText loses the default font unless another font system is the instance.
    void Shutdown();

    // The font cached under the lower-cased name, else the one loaded from <folder>/<name>.fnt
    // (and its image beside it), cached from then on; null, and nothing cached, when the file
    // does not exist. A damaged file is a read error under a read guard, every time it is asked
    // for there; outside a guard it is logged, naming the file, and the name is cached as null
    // (its files are not read again outside a guard).
    Vell::Font* GetFont(const std::string& name);
    // GetFont of the name when it is not empty and the font exists, else the default font.
    Vell::Font* GetFontOrDefault(const std::string& name);
    // The font "Default" when one exists, else the system font; decided on the first call and
    // kept. No font at all is a fatal assertion.
    Vell::Font* GetDefaultFont();
    // The font's MeasureText; the default font's when font is null.
    void MeasureText(Vell::Vector2& out, const std::u16string& text, Vell::Font* font, float size);

    Vell::Font* GetSystemFont() const { return m_systemFont; }
    const std::string& GetFontFolder() const { return m_fontFolder; }

private:
    std::string m_fontFolder;
    // By lower-cased name; owned.
    std::map<std::string, Vell::Font*> m_fonts;
    Vell::Font* m_defaultFont = nullptr;
    Vell::Font* m_systemFont = nullptr;
};

// The factory of the font system, alive until the process ends.
extern Subsystem<FontSystem> g_fontSystemSubsystem;
