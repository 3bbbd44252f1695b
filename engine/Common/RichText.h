// Vell::RichText: marked-up text whose tags select styles, wrapped at the width of the graphic's
// rectangle (0, 0)-Size and aligned inside it.
//
// Markup: <name>text</name> shows text in the style name; <name/> shows only the style's bullet.
// Styles do not combine: text takes the style of the innermost open tag. "&lt;" and "&gt;" stand
// for '<' and '>'; '&' is otherwise an ordinary character. Text outside any tag takes the first
// child's style.
//
// Styles are the rich text's Vell::TextStyle children: the first child for text outside tags, and
// for a tag the first child named exactly like it. A tag without such a child (or one whose child
// is no TextStyle) takes a built-in style with the TextStyle defaults. Styles are looked up on
// every draw, so changes to the children show at once.
//
// Faulty markup is not fatal: the rich text shows "ERROR: " and what went wrong instead. Text
// that begins with '$' is a localisation key. The parsed text is kept until Text changes.
//
// Drawing needs the renderer and the font system instances (fatal assertions otherwise).
#pragma once

#include "Graphic.h"
#include "PropertyEnums.h"

#include <memory>
#include <string>
#include <vector>

namespace Vell {

// The markup reader: the runs of a text, each in the style of the innermost tag open where it
// stands. Styles are numbered in order of first use; -1 is text outside any tag.
class RichTextParser {
public:
    struct Run {
        int Style;
        // With the entities replaced. Empty for a self-closing tag: the run shows the bullet only.
        std::u16string Text;
    };

    // Reads the text from scratch; false when the markup is faulty (GetError tells what). The
    // first fault stops reading and is the one reported; markup read to its end without a fault
    // is faulty when a tag is still open.
    bool Parse(const std::u16string& text);

    // Empty after a successful parse. Itself markup: it shows '<' and '>' as entities.
    const std::u16string& GetError() const { return m_error; }
    const std::vector<std::string>& GetStyleNames() const { return m_styleNames; }
    const std::vector<Run>& GetRuns() const { return m_runs; }
    // The style of the innermost open tag; -1 for none.
    int GetCurrentStyle() const { return m_currentStyle; }

private:
    // Reads text from index up to the next '<' (or the end); returns where it stopped.
    std::size_t ReadText(const std::u16string& text, std::size_t index);
    // Reads the tag whose '<' is at index; returns the index after its '>'.
    std::size_t ReadTag(const std::u16string& text, std::size_t index);
    // The name narrowed to 8 bits; an empty name selects -1, any other its (new) style number.
    void SelectStyle(const std::u16string& name);
    void OpenTag(const std::u16string& name);
    void CloseTag(const std::u16string& name);

    std::u16string m_error;
    int m_currentStyle = -1;
    std::vector<std::string> m_styleNames;
    std::vector<std::u16string> m_tags;
    std::vector<Run> m_runs;
};

class RichText : public AnimableClass<RichText, Graphic> {
public:
    // A container: its TextStyle children belong to it.
    RichText();
    ~RichText() override;
    static void RegisterProperties();

    // Parses Text when it changed, lays the runs out in the styles of the children and draws
    // them line by line, bullets first, shadows under the text.
    void Render(const RenderState& state) override;
    // Reports itself without a texture and with combine and blend mode 0.
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;

    const std::string& GetText() const { return m_text; }
    // A different value is stored and the parsed text dropped; an equal value changes nothing.
    void SetText(const std::string& text);
    HorizontalAlignment GetHAlign() const { return m_hAlign; }
    void SetHAlign(HorizontalAlignment alignment) { m_hAlign = alignment; }
    VerticalAlignment GetVAlign() const { return m_vAlign; }
    void SetVAlign(VerticalAlignment alignment) { m_vAlign = alignment; }

    // The parsed text; null until the next draw after Text changed.
    const RichTextParser* GetParsedText() const { return m_parsed.get(); }

private:
    // Parses the localised Text, or the report of its fault.
    void Parse();

    std::unique_ptr<RichTextParser> m_parsed;
    std::string m_text;
    HorizontalAlignment m_hAlign = HorizontalAlignment::Left;
    VerticalAlignment m_vAlign = VerticalAlignment::Top;
};

} // namespace Vell
