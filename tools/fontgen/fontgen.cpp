// fontgen: renders a TrueType font into a bitmap font of the engine, a ".fnt" text and the PNG
// image it describes, and optionally into a C++ source that holds both as byte arrays.
//
//     fontgen --font DejaVuSans.ttf --height 72 --fnt SystemFont.fnt --png SystemFont.png
//             [--codes 32-126,160-255] [--width 1024]
//             [--source SystemFontData.cpp --symbol g_systemFont]
//
// Every glyph image is one line high (--height pixels: the font's ascender to its descender),
// so each glyph record has TexSize [ w height ]; A is the space before the image, C the space
// after it (the advance minus A and w). Glyphs lie in rows, each in the first row with room for
// it, the widest first, with 2 pixels between them so that filtering never reaches a neighbour.
// The image is 8-bit RGBA: white, with the glyph coverage as alpha, so that drawing tints it with
// the text colour.
//
// The ".fnt" text is laid out as the engine's text archive writes a font (tab indentation, CR LF
// line ends, fields equal to a new glyph's omitted); codes the font has no glyph for are left out.
// The output depends only on the font file and the FreeType version.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <png.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPadding = 2;

struct Options {
    std::string fontPath;
    int height = 72;
    int width = 1024;
    std::string codes = "32-126,160-255";
    std::string fntPath;
    std::string pngPath;
    std::string sourcePath;
    std::string symbol = "g_systemFont";
};

struct Glyph {
    int code = 0;
    int x = 0; // top-left of the glyph's cell in the image
    int y = 0;
    int width = 0; // of the image: B
    float a = 0.0f;
    float c = 0.0f;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha; // one byte per pixel, row by row
};

[[noreturn]] void Fail(const std::string& message)
{
    std::cerr << "fontgen: " << message << "\n";
    std::exit(1);
}

void Usage()
{
    std::cerr << "usage: fontgen --font FILE.ttf --fnt OUT.fnt --png OUT.png [--height PIXELS] [--width PIXELS]\n"
                 "               [--codes FIRST-LAST,...] [--source OUT.cpp [--symbol NAME]]\n";
    std::exit(2);
}

int ParseInt(const std::string& text, const char* what)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        Fail(std::string("bad ") + what + ": " + text);
    return value;
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            Usage();
        const std::string value = argv[++i];
        if (name == "--font")
            options.fontPath = value;
        else if (name == "--height")
            options.height = ParseInt(value, "height");
        else if (name == "--width")
            options.width = ParseInt(value, "width");
        else if (name == "--codes")
            options.codes = value;
        else if (name == "--fnt")
            options.fntPath = value;
        else if (name == "--png")
            options.pngPath = value;
        else if (name == "--source")
            options.sourcePath = value;
        else if (name == "--symbol")
            options.symbol = value;
        else
            Usage();
    }
    if (options.fontPath.empty() || options.fntPath.empty() || options.pngPath.empty())
        Usage();
    if (options.height < 1 || options.width < 1)
        Fail("height and width must be positive");
    return options;
}

// "32-126,160-255" as the list of codes, in order.
std::vector<int> ParseCodes(const std::string& text)
{
    std::vector<int> codes;
    std::stringstream stream(text);
    std::string range;
    while (std::getline(stream, range, ',')) {
        const std::size_t dash = range.find('-');
        const int first = ParseInt(range.substr(0, dash), "code");
        const int last = dash == std::string::npos ? first : ParseInt(range.substr(dash + 1), "code");
        if (first < 1 || last > 0xFFFF || first > last)
            Fail("bad code range: " + range);
        for (int code = first; code <= last; ++code)
            codes.push_back(code);
    }
    return codes;
}

// Renders the glyphs of the codes into rows of cells one line high.
Image RenderGlyphs(const Options& options, const std::vector<int>& codes, std::vector<Glyph>& glyphs)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library))
        Fail("cannot start FreeType");
    FT_Face face = nullptr;
    if (FT_New_Face(library, options.fontPath.c_str(), 0, &face))
        Fail("cannot open " + options.fontPath);
    const int lineUnits = face->ascender - face->descender;
    if (!FT_IS_SCALABLE(face) || lineUnits <= 0)
        Fail(options.fontPath + " is not a scalable font");

    // The largest size whose ascender-to-descender line fits the height.
    const int pixelsPerEm = options.height * face->units_per_EM / lineUnits;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelsPerEm)))
        Fail("cannot set the size");
    const int baseline = static_cast<int>(std::lround(static_cast<double>(face->ascender) * pixelsPerEm / face->units_per_EM));

    struct Bitmap {
        int width = 0;
        int rows = 0;
        int top = 0;
        std::vector<std::uint8_t> coverage;
    };
    std::vector<Bitmap> bitmaps;
    for (int code : codes) {
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
        if (index == 0)
            continue;
        // Unhinted: the glyphs are drawn scaled, and the advances stay exact.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING))
            Fail("cannot render code " + std::to_string(code));
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& source = slot->bitmap;
        if (source.pixel_mode != FT_PIXEL_MODE_GRAY && source.width != 0)
            Fail("unexpected pixel mode for code " + std::to_string(code));

        Bitmap bitmap;
        bitmap.width = static_cast<int>(source.width);
        bitmap.rows = static_cast<int>(source.rows);
        bitmap.top = slot->bitmap_top;
        bitmap.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
        for (int row = 0; row < bitmap.rows; ++row) {
            const unsigned char* line = source.buffer + static_cast<std::ptrdiff_t>(row) * source.pitch;
            std::copy(line, line + bitmap.width, bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width);
        }
        if (bitmap.width > options.width - 2 * kPadding)
            Fail("code " + std::to_string(code) + " is wider than the image");

        Glyph glyph;
        glyph.code = code;
        glyph.width = bitmap.width;
        const float advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
        glyph.a = static_cast<float>(slot->bitmap_left);
        glyph.c = advance - glyph.a - static_cast<float>(bitmap.width);
        glyphs.push_back(glyph);
        bitmaps.push_back(std::move(bitmap));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Rows of cells, each glyph, the widest first, in the first row with room for it: the rows
    // come out nearly full, so the image needs few of them (the engine pads the texture to a power
    // of two: the system font's 191 glyphs in 7 rows took 1024 x 1024, in 6 they take 1024 x 512).
    std::vector<Glyph*> widestFirst;
    for (Glyph& glyph : glyphs)
        widestFirst.push_back(&glyph);
    std::stable_sort(widestFirst.begin(), widestFirst.end(),
                     [](const Glyph* a, const Glyph* b) { return a->width > b->width; });
    std::vector<int> rowEnds; // the x after each row's last cell
    for (Glyph* glyph : widestFirst) {
        std::size_t row = 0;
        while (row < rowEnds.size() && rowEnds[row] + glyph->width + kPadding > options.width)
            ++row;
        if (row == rowEnds.size())
            rowEnds.push_back(kPadding);
        glyph->x = rowEnds[row];
        glyph->y = kPadding + static_cast<int>(row) * (options.height + kPadding);
        rowEnds[row] += glyph->width + kPadding;
    }

    Image image;
    image.width = options.width;
    image.height = kPadding + static_cast<int>(std::max<std::size_t>(rowEnds.size(), 1)) * (options.height + kPadding);
    image.alpha.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& glyph = glyphs[i];
        const Bitmap& bitmap = bitmaps[i];
        // Parts above the ascender or below the descender are cut off at the cell.
        for (int row = 0; row < bitmap.rows; ++row) {
            const int cellRow = baseline - bitmap.top + row;
            if (cellRow < 0 || cellRow >= options.height)
                continue;
            const std::uint8_t* from = bitmap.coverage.data() + static_cast<std::ptrdiff_t>(row) * bitmap.width;
            std::uint8_t* to = image.alpha.data() + static_cast<std::ptrdiff_t>(glyph.y + cellRow) * image.width + glyph.x;
            std::copy(from, from + bitmap.width, to);
        }
    }
    return image;
}

std::string FormatFloat(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 5);
    return std::string(buffer, result.ptr);
}

// A field of two floats, left out when it equals a new glyph's (0, 0) as the archive writer does.
void PutVector(std::string& text, const char* name, float x, float y)
{
    if (std::fabs(x) < 0.001f && std::fabs(y) < 0.001f)
        return;
    text += std::string("\t\t\t") + name + " [ " + FormatFloat(x) + " " + FormatFloat(y) + " ]\r\n";
}

std::string FontText(const std::vector<Glyph>& glyphs, int height)
{
    std::string text = "\"Vell::Font\" {\r\n";
    text += "\tCharacters [\r\n";
    for (const Glyph& glyph : glyphs) {
        text += "\t\t\"Vell::FontChar\" {\r\n";
        text += "\t\t\tCharCode " + std::to_string(glyph.code) + "\r\n";
        PutVector(text, "TexPosition", static_cast<float>(glyph.x), static_cast<float>(glyph.y));
        PutVector(text, "TexSize", static_cast<float>(glyph.width), static_cast<float>(height));
        PutVector(text, "ACWidths", glyph.a, glyph.c);
        text += "\t\t}\r\n";
    }
    text += "\t]\r\n";
    text += "}\r\n";
    return text;
}

std::vector<std::uint8_t> EncodePng(const Image& image)
{
    std::vector<std::uint8_t> rgba(image.alpha.size() * 4);
    for (std::size_t i = 0; i < image.alpha.size(); ++i) {
        rgba[4 * i] = 255;
        rgba[4 * i + 1] = 255;
        rgba[4 * i + 2] = 255;
        rgba[4 * i + 3] = image.alpha[i];
    }
    png_image description;
    std::memset(&description, 0, sizeof(description));
    description.version = PNG_IMAGE_VERSION;
    description.width = static_cast<png_uint_32>(image.width);
    description.height = static_cast<png_uint_32>(image.height);
    description.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&description, nullptr, &size, 0, rgba.data(), 0, nullptr))
        Fail(std::string("cannot encode the image: ") + description.message);
    std::vector<std::uint8_t> png(size);
    if (!png_image_write_to_memory(&description, png.data(), &size, 0, rgba.data(), 0, nullptr))
        Fail(std::string("cannot encode the image: ") + description.message);
    png.resize(size);
    return png;
}

void WriteFile(const std::string& path, const void* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        Fail("cannot write " + path);
}

void PutBytes(std::string& source, const std::string& name, const std::uint8_t* data, std::size_t size, bool terminate)
{
    source += "extern const unsigned char " + name + "[] = {";
    const std::size_t count = size + (terminate ? 1 : 0);
    for (std::size_t i = 0; i < count; ++i) {
        source += i % 16 == 0 ? "\n    " : " ";
        source += std::to_string(i < size ? data[i] : 0) + ",";
    }
    source += "\n};\n";
    source += "extern const int " + name + "Size = " + std::to_string(size) + ";\n";
}

// Both blocks byte for byte with their sizes; the text is followed by a zero byte that its size
// leaves out.
std::string SourceText(const Options& options, const std::string& text, const std::vector<std::uint8_t>& png)
{
    std::string source = "// Generated by tools/fontgen from " + options.fontPath + "; do not edit.\n\n";
    PutBytes(source, options.symbol + "Text", reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), true);
    source += "\n";
    PutBytes(source, options.symbol + "Image", png.data(), png.size(), false);
    return source;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    std::vector<Glyph> glyphs;
    const Image image = RenderGlyphs(options, ParseCodes(options.codes), glyphs);
    if (glyphs.empty())
        Fail(options.fontPath + " has none of the codes");

    const std::string text = FontText(glyphs, options.height);
    const std::vector<std::uint8_t> png = EncodePng(image);
    WriteFile(options.fntPath, text.data(), text.size());
    WriteFile(options.pngPath, png.data(), png.size());
    if (!options.sourcePath.empty()) {
        const std::string source = SourceText(options, text, png);
        WriteFile(options.sourcePath, source.data(), source.size());
    }
    return 0;
}
