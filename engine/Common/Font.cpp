/*
 * Loads a bitmap font, a texture plus a text description of its characters and kerning pairs, and
 * answers glyph, kerning and measuring queries in units of the font size. As each character is
 * read its texture rectangle becomes texture coordinates and its widths become fractions of its
 * own height; as each pair is read its delta is scaled by the right character's inverse height.
 * BuildTables then indexes the glyphs by code in pages of 256 and gathers each character's kerning
 * list. The texture must be loaded before the characters are read, and a pair's right character
 * before the pair.
 */
#include "Font.h"

#include "BundleSystem.h"
#include "Diagnostics.h"
#include "PathUtils.h"
#include "Strings.h"
#include "TextArchive.h"
#include "TextureFiles.h"
#include "Win32Texture.h"

VELL_REGISTER_CLASS(Vell::Font)

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/Font";
constexpr int kNoImageLine = 58;
constexpr int kNoHeightLine = 61;
constexpr int kInvalidCodeLine = 77;

// FileExists kind: a file.
constexpr int kFileKind = 1;

constexpr char16_t kLineFeed = 10;
constexpr char16_t kBlank = 32;

// The name of a font in its messages.
std::string DisplayName(const std::string& path)
{
    // An empty path stands for the system font.
    return path.empty() ? std::string("<systemfont>") : NormalizePath(path + ".fnt");
}

} // namespace

void FontCharCollection::OnInsert(Base& collection, std::uint32_t index)
{
    // The collection index is stored in the glyph; it later selects the glyph's kerning list.
    static_cast<Font*>(collection.GetOwner())->OnCharInserted(*collection.GetAt(index), index);
}

void FontCharPairCollection::OnInsert(Base& collection, std::uint32_t index)
{
    static_cast<Font*>(collection.GetOwner())->OnPairInserted(*collection.GetAt(index));
}

//-----------------------------------------------------------------------------
// Construction
//-----------------------------------------------------------------------------
Font::Font(const std::string& path) : m_pairs(this), m_characters(this), m_path(path)
{
    const std::string imagePath = FindTextureFile(path);
    // Without an image there is no texture, and any character the description then holds is fatal.
    if (!imagePath.empty()) {
        m_texture = std::make_unique<Win32::PlainTexture>();
        m_texture->LoadFromFile(imagePath);
    }
    const std::string fontPath = path + ".fnt";
    // Without a description the font has no characters, so every code falls back to the default
    // glyph.
    if (BundleSystem::Instance()->FileExists(fontPath, kFileKind)) {
        ITextFileArchive archive(fontPath);
        Read(archive);
    }
    BuildTables();
}

Font::Font(Stream& text, Stream& image) : m_pairs(this), m_characters(this)
{
    m_texture = std::make_unique<Win32::PlainTexture>();
    m_texture->Load(image, ImageType_Png, PlainTexture::MipMaps);
    ITextArchive archive(text, std::string());
    Read(archive);
    BuildTables();
}

Font::~Font() = default;

void Font::RegisterProperties()
{
    AddCollection("Characters", &Font::m_characters);
    AddCollection("Pairs", &Font::m_pairs);
}

// The conversion divides by the image size and by the glyph's height: a font whose characters
// have no image to lie in, or a glyph without height, would fill the font with infinities and
// NaNs that every later measurement spreads. Such a font is refused.
void Font::OnCharInserted(FontChar& glyph, std::uint32_t index)
{
    glyph.m_index = static_cast<int>(index);
    const int imageWidth = m_texture ? m_texture->GetImageWidth() : 0;
    const int imageHeight = m_texture ? m_texture->GetImageHeight() : 0;
    if (imageWidth <= 0 || imageHeight <= 0)
        Panic(kSourceFile, kNoImageLine, "Font has characters but no image: " + DisplayName(m_path));
    const float w = glyph.m_texSize.X;
    const float h = glyph.m_texSize.Y;
    if (h == 0.0f) {
        Panic(kSourceFile, kNoHeightLine,
              Sprintf("Character %d of font %s has a height of 0", static_cast<int>(glyph.m_charCode),
                      DisplayName(m_path).c_str()));
    }
    const float scaleU = m_texture->GetScaleU();
    const float scaleV = m_texture->GetScaleV();
    const float width = static_cast<float>(imageWidth);
    const float height = static_cast<float>(imageHeight);
    // Image 256 by 128 with scales of 1, a glyph at (64, 32) sized (16, 32): position (0.25,
    // 0.25), size (0.0625, 0.25), glyph size (0.5, 1), inverse height 1/32, and the A and C widths
    // divided by 32.
    glyph.m_texPosition = Vector2(glyph.m_texPosition.X * scaleU / width, glyph.m_texPosition.Y * scaleV / height);
    glyph.m_texSize = Vector2(w * scaleU / width, h * scaleV / height);
    glyph.m_glyphSize = Vector2(w / h, 1.0f);
    glyph.m_inverseHeight = 1.0f / h;
    glyph.m_acWidths = Vector2(glyph.m_acWidths.X / h, glyph.m_acWidths.Y / h);
}

void Font::OnPairInserted(FontCharPair& pair)
{
    const char16_t right = pair.GetCharCodeR();
    for (FontChar* glyph : m_characters) {
        if (glyph->GetCharCode() == right) {
            // A pair needs its right character inserted first; the delta becomes a fraction of
            // that character's height.
            pair.SetDelta(pair.GetDelta() * glyph->GetInverseHeight());
            return;
        }
    }
    Panic(kSourceFile, kInvalidCodeLine, Sprintf("Invalid character code: %d", static_cast<int>(right)));
}

void Font::BuildTables()
{
    for (FontChar* glyph : m_characters) {
        const char16_t code = glyph->GetCharCode();
        // The high byte picks the page, the low byte the slot: 0x0141 goes to page 1, slot 0x41.
        // Pages exist only for ranges that hold characters; a later character with the same code
        // replaces the earlier one in the table.
        std::unique_ptr<GlyphPage>& page = m_glyphPages[code >> 8];
        if (!page)
            page = std::make_unique<GlyphPage>();
        page->glyphs[code & 0xFF] = glyph;
    }

    m_kerning.resize(m_characters.GetCount());
    for (std::uint32_t i = 0; i < m_characters.GetCount(); ++i) {
        const char16_t left = m_characters[i]->GetCharCode();
        std::vector<KerningEntry>& list = m_kerning[i];
        for (FontCharPair* pair : m_pairs) {
            if (pair->GetCharCodeL() == left)
                list.push_back({pair->GetCharCodeR(), pair->GetDelta()});
        }
        // Every list ends with a right code of 0, which GetKerning stops at.
        list.push_back({0, 0.0f});
    }
}

//-----------------------------------------------------------------------------
// Glyphs and kerning
//-----------------------------------------------------------------------------
const FontChar& Font::GetChar(char16_t code) const
{
    const GlyphPage* page = m_glyphPages[code >> 8].get();
    if (page && page->glyphs[code & 0xFF])
        return *page->glyphs[code & 0xFF];
    // Codes the font lacks are measured and drawn with the default glyph.
    return m_defaultGlyph;
}

float Font::GetKerning(char16_t left, char16_t right) const
{
    const int index = GetChar(left).GetIndex();
    // A negative index has no kerning list, so no kerning applies.
    if (index < 0)
        return 0.0f;
    // A pair whose right code is 0 ends the list early: it can never apply.
    for (const KerningEntry* entry = m_kerning[static_cast<std::size_t>(index)].data(); entry->right != 0; ++entry) {
        if (entry->right == right)
            return entry->delta;
    }
    return 0.0f;
}

float Font::GetAdvance(char16_t code, float size) const
{
    return GetChar(code).GetAdvance() * size;
}

GlyphMetrics Font::GetGlyph(char16_t code) const
{
    const FontChar& glyph = GetChar(code);
    GlyphMetrics metrics;
    metrics.CharCode = glyph.GetCharCode();
    metrics.AWidth = glyph.GetAWidth();
    metrics.BWidth = glyph.GetBWidth();
    metrics.CWidth = glyph.GetCWidth();
    metrics.Height = glyph.GetGlyphSize().Y;
    metrics.TexPosition = glyph.GetTexPosition();
    metrics.TexSize = glyph.GetTexSize();
    return metrics;
}

Texture* Font::GetTexture() const
{
    return m_texture.get();
}

//-----------------------------------------------------------------------------
// Measuring and wrapping
//-----------------------------------------------------------------------------
void Font::MeasureText(Vector2& out, const std::u16string& text, float size) const
{
    // The height is one line of the size; the width adds each glyph's advance and its kerning with
    // the glyph before, both scaled by size.
    out = Vector2(0.0f, size);
    char16_t previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const FontChar& glyph = GetChar(text[i]);
        const float kerning = i == 0 ? 0.0f : GetKerning(previous, glyph.GetCharCode());
        previous = glyph.GetCharCode();
        out.X += (glyph.GetAdvance() + kerning) * size;
    }
}

Vector2 Font::MeasureLine(const std::u16string& text, float size) const
{
    Vector2 out;
    MeasureText(out, text, size);
    return out;
}

int Font::FindLineBreak(int start, float width, const std::u16string& text, float size) const
{
    const int length = static_cast<int>(text.size());
    int i = start;
    int candidate = 0;
    float sum = 0.0f;
    // The first character is taken whatever the width: with a width of 0 or less nothing would
    // fit, the break would stay at start and wrapping would never end.
    while ((width > sum || i == start) && i < length) {
        const char16_t c = text[static_cast<std::size_t>(i)];
        const char16_t p = i > start ? text[static_cast<std::size_t>(i - 1)] : 0;
        if (c == kLineFeed) {
            candidate = i;
            break;
        }
        if (c == kBlank)
            candidate = i;
        sum += (GetChar(c).GetAdvance() + GetKerning(p, c)) * size;
        ++i;
    }
    // The rest of the text fits. Otherwise, with advances of 1 and a width of 3.5, "ab cd" stops
    // after four characters and breaks at the blank (2), while "abcde" returns 3, dropping the
    // character that overflowed.
    if (i >= length && width >= sum)
        return length;
    // A candidate of 0 counts as none: a blank at the very start of the text is no break.
    if (candidate > 0)
        return candidate;
    // At least one character stays on the line, so wrapping always advances.
    return i > start + 1 ? i - 1 : i;
}

float Font::MeasureWrappedHeight(const std::u16string& text, float width, float size, float spacing) const
{
    if (text.empty())
        return 0.0f;
    float height = size;
    int start = 0;
    // Each break is turned into the next line's start; a start of 0 ends the loop, and each
    // further line adds its size plus the spacing: two lines of size 10 with spacing 2 measure 22.
    while ((start = FindNextLineStart(FindLineBreak(start, width, text, size), text)) != 0)
        height += size + spacing;
    return height;
}

} // namespace Vell
