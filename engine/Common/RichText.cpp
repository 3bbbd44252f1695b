/*
 * Turns a Text property of tagged markup into drawn lines. RichTextParser splits the text into
 * runs, each with a style number, and RichTextLayout maps those numbers to the TextStyle children,
 * cuts the runs into pieces, measures them, wraps them and draws them. RichText keeps the parser
 * result until its Text changes and reparses lazily on the next Render. It builds a fresh layout
 * on every draw, so the style children are read anew each time. A markup fault is reparsed as an
 * error message and drawn in place of the text.
 */
#include "RichText.h"

#include "Diagnostics.h"
#include "DrawCollector.h"
#include "Font.h"
#include "FontSystem.h"
#include "ManagedTexture.h"
#include "PlatformRenderer.h"
#include "Text.h"
#include "TextStyle.h"
#include "ZoraCommon.h"

#include <algorithm>

VELL_REGISTER_CLASS(Vell::RichText)

namespace Vell {

namespace {

// The file and line passed to AssertFailed when a piece's style index falls outside the layout's
// styles.
constexpr char kSourceFile[] = "Common/RichText";
constexpr int kStyleRangeLine = 430;

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kBlank = u' ';
// Characters up to this code (blanks, line feeds, controls) are pieces of their own.
constexpr char16_t kLastSeparator = 32;

// "&lt;" and "&gt;" replaced; any other '&' stays.
std::u16string ReplaceEntities(const std::u16string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // compare takes at most what is left of the text, so a trailing "&l" shorter than four
        // characters fails to match and is copied as it is; "&lt;b&gt;" becomes "<b>", and "&amp;"
        // stays unchanged.
        if (text.compare(i, 4, u"&lt;") == 0) {
            out += u'<';
            i += 4;
        } else if (text.compare(i, 4, u"&gt;") == 0) {
            out += u'>';
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace

//-----------------------------------------------------------------------------
// Markup
//-----------------------------------------------------------------------------
bool RichTextParser::Parse(const std::u16string& text)
{
    // All state is reset first, so one parser can be reused; style numbers restart from 0 on each
    // parse.
    m_tags.clear();
    m_styleNames.clear();
    m_runs.clear();
    m_currentStyle = -1;
    m_error.clear();

    // Each step consumes either a whole tag or the text up to the next '<'. A fault sets m_error
    // and returns the text size, so the loop ends at the first fault. Example: "x<b>y</b>" gives
    // run (-1, "x"), opens b as style 0, adds run (0, "y"), then closes b.
    std::size_t index = 0;
    while (index < text.size() && m_error.empty())
        index = text[index] == u'<' ? ReadTag(text, index) : ReadText(text, index);
    // A fault that stopped the reading leaves its tags open: it is the one reported.
    if (m_error.empty() && !m_tags.empty())
        m_error = u"Unclosed tag '&lt;" + m_tags.back() + u"&gt;'";
    return m_error.empty();
}

std::size_t RichTextParser::ReadText(const std::u16string& text, std::size_t index)
{
    // A '>' outside a tag is a fault; a literal one must be written as "&gt;".
    std::size_t end = index;
    for (; end < text.size() && text[end] != u'<'; ++end) {
        if (text[end] == u'>') {
            m_error = u"Unexpected '&gt;'";
            return text.size();
        }
    }
    // Entities are replaced after the text is split at '<', so a "&lt;" never opens a tag.
    std::u16string run = ReplaceEntities(text.substr(index, end - index));
    if (!run.empty())
        m_runs.push_back({m_currentStyle, std::move(run)});
    return end;
}

std::size_t RichTextParser::ReadTag(const std::u16string& text, std::size_t index)
{
    // at skips the '<', and a '/' right after it marks a closing tag.
    std::size_t at = index + 1;
    const bool closing = at < text.size() && text[at] == u'/';
    if (closing)
        ++at;
    bool selfClosing = false;
    std::u16string name;
    // The name is every character up to '>', blanks included. A '/' is allowed only directly
    // before the '>' of an opening tag, so "<b/>" is self-closing while "</b/>" and "<a/b>" are
    // faults. Reaching the end first leaves the tag unclosed.
    for (;; ++at) {
        if (at >= text.size()) {
            m_error = u"Unclosed tag";
            return text.size();
        }
        const char16_t c = text[at];
        if (c == u'>')
            break;
        if (c == u'/') {
            if (!closing && at + 1 < text.size() && text[at + 1] == u'>') {
                selfClosing = true;
                ++at;
                break;
            }
            m_error = u"Unexpected '/'";
            return text.size();
        }
        name += c;
    }

    // A self-closing tag opens its style, adds an empty run in it (the bullet-only run) and closes
    // again, which restores the enclosing style.
    if (closing) {
        CloseTag(name);
    } else {
        OpenTag(name);
        if (selfClosing) {
            m_runs.push_back({m_currentStyle, std::u16string()});
            CloseTag(name);
        }
    }
    // at is on the '>', so the next read starts after it.
    return at + 1;
}

void RichTextParser::SelectStyle(const std::u16string& name)
{
    // An empty name (text after the last tag closes, or a "<>" tag) selects -1, which the layout
    // draws in the first child's style.
    if (name.empty()) {
        m_currentStyle = -1;
        return;
    }
    // Only the low 8 bits of each character are kept, so style names are stored and looked up as
    // 8-bit strings.
    std::string narrow;
    narrow.reserve(name.size());
    for (char16_t c : name)
        narrow += static_cast<char>(c & 0xFF);
    // A name seen before reuses its number, so numbers follow the order of first use: in
    // "<a>.</a><b>.</b><a>.</a>", a is 0 and b is 1.
    const auto known = std::find(m_styleNames.begin(), m_styleNames.end(), narrow);
    if (known != m_styleNames.end()) {
        m_currentStyle = static_cast<int>(known - m_styleNames.begin());
        return;
    }
    m_styleNames.push_back(std::move(narrow));
    m_currentStyle = static_cast<int>(m_styleNames.size()) - 1;
}

void RichTextParser::OpenTag(const std::u16string& name)
{
    // The tag stack records names in nesting order; its top decides the current style.
    m_tags.push_back(name);
    SelectStyle(name);
}

void RichTextParser::CloseTag(const std::u16string& name)
{
    // A closing tag must match the innermost open one, so "<a><b></a>" is a fault because b is
    // still on top.
    if (m_tags.empty() || m_tags.back() != name) {
        m_error = u"Unexpected closing tag '&lt;/" + name + u"&gt;'";
        return;
    }
    m_tags.pop_back();
    // After the pop, the enclosing tag's style returns, or -1 when no tag is left open.
    SelectStyle(m_tags.empty() ? std::u16string() : m_tags.back());
}

//-----------------------------------------------------------------------------
// Layout
//-----------------------------------------------------------------------------

// The runs of a parse result cut into pieces (words, and each blank or control character on its
// own), measured in their styles, placed on lines and drawn. Built anew for every draw.
class RichTextLayout {
public:
    // A TextStyle's settings copied once per layout; the initialisers are what a style without a
    // TextStyle child keeps, apart from the font, which MakeStyle sets.
    struct Style {
        Font* TextFont = nullptr;
        float Size = TextStyle::kDefaultSize;
        float SpaceAfter = 0.0f;
        Vector2 BulletSize{0.0f, 0.0f};
        Texture* Bullet = nullptr;
        Aabb2 BulletRegion{0.0f, 0.0f, 1.0f, 1.0f};
        Color TextColor{TextStyle::kDefaultTextColor};
        Color ShadowColor{TextStyle::kDefaultShadowColor};
        bool Bold = false;
        bool DropShadow = false;
        Vector2 ShadowOffset{TextStyle::kDefaultShadowOffset, TextStyle::kDefaultShadowOffset};
    };

    struct Piece {
        // Into the layout's styles: the run's style + 1.
        int Style;
        std::u16string Text;
        // The first piece of its run: the style's bullet is drawn before it.
        bool RunStart;
        // A line feed, or a piece that did not fit after others on its line.
        bool StartsLine;
        // Measured once in the constructor; Place shrinks it when a wrapped blank is dropped.
        float Width;
        // From the left of its line.
        float X;
    };

    RichTextLayout(const RichText& owner, const RichTextParser& parsed, FontSystem& fonts);

    // Its bullet's width when it starts a run, plus the text's width.
    float MeasurePiece(const Piece& piece) const;
    // Places the pieces on lines of the width; words are never split.
    void Place(float width);
    // Draws the lines aligned in the rectangle (0, 0)-(width, height).
    void Draw(const RenderState& state, float width, float height, HorizontalAlignment horizontal,
              VerticalAlignment vertical) const;

private:
    Style MakeStyle(const Actor* child) const;
    const Style& StyleOf(const Piece& piece) const;
    // The line height the piece asks for.
    float HeightOf(const Piece& piece) const;
    // The height of all lines, as the vertical alignment takes it.
    float MeasureTotalHeight() const;
    void DrawPiece(const RenderState& state, const Piece& piece, float x, float y, float lineHeight) const;

    FontSystem& m_fonts;
    std::vector<Style> m_styles;
    std::vector<Piece> m_pieces;
};

// Style 0 comes from the first child, whatever its name, and style i + 1 from the child named like
// parser style i. That is why a piece's style is its run's style plus one, so -1 lands on 0.
RichTextLayout::RichTextLayout(const RichText& owner, const RichTextParser& parsed, FontSystem& fonts)
    : m_fonts(fonts)
{
    const ActorCollection& children = owner.GetChildren();
    m_styles.push_back(MakeStyle(children.GetCount() > 0 ? children.GetAt(0) : nullptr));
    for (const std::string& name : parsed.GetStyleNames())
        m_styles.push_back(MakeStyle(children.FindByName(name)));

    for (const RichTextParser::Run& run : parsed.GetRuns()) {
        const int style = run.Style + 1;
        const std::u16string& text = run.Text;
        // A bullet-only run becomes one empty piece that still starts its run, so its bullet is
        // measured and drawn.
        if (text.empty()) {
            m_pieces.push_back({style, std::u16string(), true, false, 0.0f, 0.0f});
            continue;
        }
        // Each piece is either one character at or below kLastSeparator, or the longest stretch of
        // characters above it. Example: "ab c\n" gives "ab", " ", "c" and "\n"; only "ab" starts
        // the run, and only "\n" starts a line by itself.
        for (std::size_t start = 0, end = 0; start < text.size(); start = end) {
            end = start + 1;
            if (text[start] > kLastSeparator) {
                while (end < text.size() && text[end] > kLastSeparator)
                    ++end;
            }
            m_pieces.push_back({style, text.substr(start, end - start), start == 0,
                                end == start + 1 && text[start] == kLineFeed, 0.0f, 0.0f});
        }
    }
    // Widths are measured before Place, which relies on them to wrap.
    for (Piece& piece : m_pieces)
        piece.Width = MeasurePiece(piece);
}

RichTextLayout::Style RichTextLayout::MakeStyle(const Actor* child) const
{
    Style style;
    // A missing child, or one that is not a TextStyle, gives the defaults with the font system's
    // default font.
    const auto* source = dynamic_cast<const TextStyle*>(child);
    if (!source) {
        style.TextFont = m_fonts.GetDefaultFont();
        return style;
    }
    style.TextFont = m_fonts.GetFontOrDefault(source->GetFont());
    style.Size = source->GetSize();
    style.SpaceAfter = source->GetSpaceAfter();
    style.BulletSize = source->GetBulletSize();
    style.Bullet = source->GetBulletTexture();
    style.BulletRegion = source->GetBulletRegion();
    style.TextColor = source->GetTextColor();
    style.ShadowColor = source->GetShadowColor();
    style.Bold = source->GetBold();
    style.DropShadow = source->GetDropShadow();
    style.ShadowOffset = source->GetShadowOffset();
    return style;
}

const RichTextLayout::Style& RichTextLayout::StyleOf(const Piece& piece) const
{
    // An index outside the styles goes to AssertFailed before the vector is indexed.
    if (piece.Style < 0 || piece.Style >= static_cast<int>(m_styles.size()))
        AssertFailed(kSourceFile, kStyleRangeLine);
    return m_styles[static_cast<std::size_t>(piece.Style)];
}

float RichTextLayout::MeasurePiece(const Piece& piece) const
{
    const Style& style = StyleOf(piece);
    float width = piece.RunStart ? style.BulletSize.X : 0.0f;
    // A single character is measured by its advance alone. Longer pieces, and empty ones, go
    // through the font system's text measure.
    if (piece.Text.size() == 1) {
        width += style.TextFont->GetAdvance(piece.Text[0], style.Size);
    } else {
        Vector2 size;
        m_fonts.MeasureText(size, piece.Text, style.TextFont, style.Size);
        width += size.X;
    }
    return width;
}

void RichTextLayout::Place(float width)
{
    float x = 0.0f;
    for (Piece& piece : m_pieces) {
        // A piece wraps only when something already stands on its line (x > 0) and it would pass
        // the width. The first piece of a line stays even when it is wider, so words are never
        // split. With width 0, every piece after one of positive width starts a new line.
        if (!piece.StartsLine && x > 0.0f && x + piece.Width > width) {
            piece.StartsLine = true;
            // A blank that wraps would only indent the new line.
            if (piece.Width > 1.0f && !piece.Text.empty() && piece.Text[0] == kBlank) {
                const Style& style = StyleOf(piece);
                // Only the blank's advance is removed; a bullet width the piece carries as a run
                // start stays.
                piece.Width -= style.TextFont->GetAdvance(kBlank, style.Size);
                piece.Text.erase(0, 1);
            }
        }
        // A line's first piece sits at 0, and x restarts at its width.
        if (piece.StartsLine) {
            piece.X = 0.0f;
            x = piece.Width;
        } else {
            piece.X = x;
            x += piece.Width;
        }
    }
}

float RichTextLayout::HeightOf(const Piece& piece) const
{
    const Style& style = StyleOf(piece);
    // SpaceAfter is added below the text; a run-start piece asks for at least its bullet height
    // plus that space.
    const float height = style.Size + style.SpaceAfter;
    return piece.RunStart ? std::max(height, style.SpaceAfter + style.BulletSize.Y) : height;
}

float RichTextLayout::MeasureTotalHeight() const
{
    // The piece that starts a line still counts toward the line before it.
    float total = 0.0f;
    // Example: heights 10, 10 (a line feed) and 20 add 10 when the line feed is reached and 20 at
    // the end, 30 in all.
    float running = 0.0f;
    for (const Piece& piece : m_pieces) {
        running = std::max(running, HeightOf(piece));
        if (piece.StartsLine) {
            total += running;
            running = 0.0f;
        }
    }
    // The last line has no piece after it to close it, so its height is added here; an empty
    // layout is 0 tall.
    if (!m_pieces.empty())
        total += running;
    return total;
}

void RichTextLayout::Draw(const RenderState& state, float width, float height, HorizontalAlignment horizontal,
                          VerticalAlignment vertical) const
{
    // Top keeps y at 0; Bottom and Center shift the block by all or half of the space left, which
    // is negative when the text is taller than the rectangle.
    const float total = MeasureTotalHeight();
    float y = 0.0f;
    if (vertical == VerticalAlignment::Bottom)
        y = height - total;
    else if (vertical == VerticalAlignment::Center)
        y = (height - total) / 2.0f;

    for (std::size_t first = 0; first < m_pieces.size();) {
        // The line: from first up to the next piece that starts a line.
        std::size_t end = first + 1;
        while (end < m_pieces.size() && !m_pieces[end].StartsLine)
            ++end;
        // The line height is the tallest piece's height, and the line width is the sum of all its
        // pieces, trailing blanks included.
        float lineHeight = 0.0f;
        float lineWidth = 0.0f;
        for (std::size_t i = first; i < end; ++i) {
            lineHeight = std::max(lineHeight, HeightOf(m_pieces[i]));
            lineWidth += m_pieces[i].Width;
        }
        // Left keeps offset 0; Right and Center use the space the line leaves, so width 100 and a
        // line of 60 give 40 and 20.
        float offset = 0.0f;
        if (horizontal == HorizontalAlignment::Right)
            offset = width - lineWidth;
        else if (horizontal == HorizontalAlignment::Center)
            offset = (width - lineWidth) / 2.0f;
        for (std::size_t i = first; i < end; ++i)
            DrawPiece(state, m_pieces[i], m_pieces[i].X + offset, y, lineHeight);
        y += lineHeight;
        first = end;
    }
}

void RichTextLayout::DrawPiece(const RenderState& state, const Piece& piece, float x, float y,
                               float lineHeight) const
{
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    const Style& style = StyleOf(piece);
    // A run-start piece keeps the bullet's width even without a bullet texture, matching
    // MeasurePiece.
    if (piece.RunStart) {
        if (style.Bullet) {
            // The bullet is centred vertically in the line, cut from BulletRegion of its texture
            // and modulated by the state's tint.
            const float top = y + (lineHeight - style.BulletSize.Y) / 2.0f;
            renderer->DrawTexturedRect2d(style.Bullet, Vector2(x, top),
                                         Vector2(x + style.BulletSize.X, top + style.BulletSize.Y),
                                         Vector2(style.BulletRegion.Left, style.BulletRegion.Top),
                                         Vector2(style.BulletRegion.Right, style.BulletRegion.Bottom), 0.0f,
                                         Vector2(1.0f, 1.0f), state.Tint, CombineMode::Modulate);
        }
        x += style.BulletSize.X;
    }
    if (piece.Text.empty())
        return;
    // Text is centred vertically in the line by its Size, so a smaller style sits in the middle of
    // a taller line.
    const Vector2 position(x, y + (lineHeight - style.Size) / 2.0f);
    // Bold draws the same line twice at the same place instead of using another font.
    const int passes = style.Bold ? 2 : 1;
    // Shadows are drawn first so the text covers them; both colours are modulated by the tint.
    if (style.DropShadow) {
        for (int pass = 0; pass < passes; ++pass)
            renderer->DrawTextLine(position + style.ShadowOffset, piece.Text, style.TextFont,
                                   style.ShadowColor.Modulate(state.Tint), style.Size, 0.0f);
    }
    for (int pass = 0; pass < passes; ++pass)
        renderer->DrawTextLine(position, piece.Text, style.TextFont, style.TextColor.Modulate(state.Tint),
                               style.Size, 0.0f);
}

//-----------------------------------------------------------------------------
// RichText
//-----------------------------------------------------------------------------
void RichText::RegisterProperties()
{
    // Only Text is animable. The metadata marks Text as multiline and localizable and lists the
    // alignment values.
    AddAnimableProperty("Text", &RichText::GetText, &RichText::SetText);
    AddProperty("HAlign", &RichText::GetHAlign, &RichText::SetHAlign);
    AddProperty("VAlign", &RichText::GetVAlign, &RichText::SetVAlign);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::StringProperty { Name 'Text' IsMultiline true Localizable true } "
                "Metadata::EnumProperty { Name 'HAlign' Values 'Left,Center,Right' } "
                "Metadata::EnumProperty { Name 'VAlign' Values 'Top,Center,Bottom' } ] }");
}

RichText::RichText()
{
    SetContainer(true);
}

RichText::~RichText() = default;

void RichText::SetText(const std::string& text)
{
    // Skipping an equal value keeps the parsed text, so setting the same Text every frame does not
    // reparse.
    if (text == m_text)
        return;
    m_text = text;
    // Dropping the parse makes the next Render parse again.
    m_parsed.reset();
}

void RichText::Parse()
{
    // The markup is read after localisation, so tags inside the localised string take effect.
    m_parsed = std::make_unique<RichTextParser>();
    // A fault is shown instead of the text; its report is markup too.
    if (!m_parsed->Parse(LocalizeText(m_text)))
        m_parsed->Parse(u"ERROR: " + m_parsed->GetError());
}

void RichText::Render(const RenderState& state)
{
    if (!m_parsed)
        Parse();
    // The layout is rebuilt on each draw from the current children and the font system.
    RichTextLayout layout(*this, *m_parsed, *SubsystemBase<FontSystem>::Get());
    const Vector2& size = GetSize();
    // A mirrored (or empty) rich text wraps at a width of 0: one piece on each line.
    const float width = size.X > 0.0f ? size.X : 0.0f;
    layout.Place(width);
    // The layout places pieces inside (0, 0)-size and uses the state only for its tint; its
    // drawing happens between BeginDraw and EndDraw.
    BeginDraw(state);
    layout.Draw(state, width, size.Y, m_hAlign, m_vAlign);
    EndDraw();
}

void RichText::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    collector.Add(*this, state, nullptr, CombineMode::Modulate, BlendMode::Default);
}

} // namespace Vell
