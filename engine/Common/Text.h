// Vell::Text and Vell::TextPresenter: a string in one font, size and colour, wrapped at the width
// of the graphic's rectangle (0, 0)-Size and aligned inside it.
//
// A Text's string is its property "Text", which can be key-framed so that the text types itself
// out: between a key and a following key that extends it, the display text grows by whole
// characters frame by frame. A TextPresenter draws the same way but registers no "Text": code
// sets its string (a skinned control writes its caption into the first TextPresenter of its
// skin).
//
// Strings are stored as UTF-8; one that begins with '$' is a localisation key, shown as the
// translation of the rest (Localize). FontName names a font of the font system; an empty name or
// a font that does not exist draws in the default font. ShadowColor is stored but not drawn.
//
// Drawing needs the renderer and the font system instances (fatal assertions otherwise).
#pragma once

#include "Graphic.h"
#include "PropertyEnums.h"

#include <string>

namespace Vell {

// The text shown for a stored text: the translation of the rest when it begins with '$', else
// the text read as UTF-8.
std::u16string LocalizeText(const std::string& text);

// What Text and TextPresenter share: their fields, drawing and collecting. Not a registered class;
// each of the two registers its own properties (the registered base of both is Vell::Graphic).
class TextGraphicBase : public Graphic {
public:
    static constexpr std::uint32_t kDefaultTextColor = 0xFF0000FFu;
    static constexpr std::uint32_t kDefaultShadowColor = 0xFF000000u;
    static constexpr float kDefaultFontSize = 15.0f;

    // Reports itself without a texture and with combine and blend mode 0.
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;

    Color GetTextColor() const { return m_textColor; }
    void SetTextColor(Color color) { m_textColor = color; }
    Color GetShadowColor() const { return m_shadowColor; }
    void SetShadowColor(Color color) { m_shadowColor = color; }
    float GetFontSize() const { return m_fontSize; }
    void SetFontSize(float size) { m_fontSize = size; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    const std::string& GetFontName() const { return m_fontName; }
    void SetFontName(const std::string& name) { m_fontName = name; }
    HorizontalAlignment GetHAlign() const { return m_hAlign; }
    void SetHAlign(HorizontalAlignment alignment) { m_hAlign = alignment; }
    VerticalAlignment GetVAlign() const { return m_vAlign; }
    void SetVAlign(VerticalAlignment alignment) { m_vAlign = alignment; }
    // Extra space between lines.
    float GetLineIndent() const { return m_lineIndent; }
    void SetLineIndent(float indent) { m_lineIndent = indent; }

protected:
    TextGraphicBase() = default;

    // The text wrapped in (0, 0)-Size in the font of FontName, TextColor tinted by the state,
    // between BeginDraw and EndDraw.
    void DrawDisplayText(const RenderState& state, const std::u16string& text);

private:
    Color m_textColor{kDefaultTextColor};
    Color m_shadowColor{kDefaultShadowColor};
    float m_fontSize = kDefaultFontSize;
    std::string m_text;
    std::string m_fontName;
    HorizontalAlignment m_hAlign = HorizontalAlignment::Left;
    VerticalAlignment m_vAlign = VerticalAlignment::Top;
    float m_lineIndent = 0.0f;
};

class Text : public AnimableClass<Text, TextGraphicBase> {
public:
    static void RegisterProperties();

    void Render(const RenderState& state) override;

    // The localised Text; while the parent's timeline is between a key of the "Text" track and
    // the next one, and the next key's text begins with this key's, the first characters of the
    // next key's text, as many as the time between the keys has typed.
    std::u16string GetDisplayText() const;
};

class TextPresenter : public AnimableClass<TextPresenter, TextGraphicBase> {
public:
    static void RegisterProperties();

    void Render(const RenderState& state) override;

    // The localised text.
    std::u16string GetDisplayText() const { return LocalizeText(GetText()); }
};

} // namespace Vell
