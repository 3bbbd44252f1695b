/*
 * Decodes and encodes one 4x4 block of DXT1, DXT3 or DXT5 between its bytes and 16 texels packed
 * as 0xAARRGGBB. Every format has an 8-byte colour part made of two 565 end points and 2-bit
 * indices. DXT1 is that part alone, while DXT3 and DXT5 put 8 alpha bytes first and the colour
 * part at offset 8, which is always read as four colours. DXT3 stores 4 bits of alpha per texel,
 * and DXT5 stores two alpha end points with 3-bit indices into an eight-entry palette. Encoding
 * takes its end points from the extremes of the block, then gives each texel its nearest palette
 * entry.
 */
#include "DxtCodec.h"

namespace D3D8Impl {
namespace {

struct Rgb {
    int r, g, b;
};

// Widens the 5- and 6-bit fields to 8 bits by repeating their top bits in the low ones, so 0 stays
// 0 and 31 becomes 255; r=16 gives 128|4 = 132.
Rgb Expand565(WORD v)
{
    int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

WORD Pack565(int r, int g, int b)
{
    // Rounds to the nearest level: 255 gives (7905+127)/255 = 31, and 128 gives (3968+127)/255 =
    // 16.
    int r5 = (r * 31 + 127) / 255, g6 = (g * 63 + 127) / 255, b5 = (b * 31 + 127) / 255;
    return static_cast<WORD>((r5 << 11) | (g6 << 5) | b5);
}

WORD ReadWord(const BYTE* p)
{
    // Little-endian, low byte first.
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

void WriteWord(BYTE* p, WORD v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

DWORD Argb(int a, const Rgb& c)
{
    return (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(c.r) << 16) | (static_cast<DWORD>(c.g) << 8) |
           static_cast<DWORD>(c.b);
}

// The four colours of a colour part; index 3 of a three-colour DXT1 block is transparent black.
void ColourPalette(WORD c0, WORD c1, bool dxt1, DWORD palette[4])
{
    Rgb a = Expand565(c0), b = Expand565(c1);
    palette[0] = Argb(255, a);
    palette[1] = Argb(255, b);
    // The comparison is on the packed 565 values. DXT3 and DXT5 colour parts pass dxt1 false, so
    // they always take the four-colour branch.
    if (dxt1 && c0 <= c1) {
        palette[2] = Argb(255, {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2});
        palette[3] = 0;
    } else {
        palette[2] = Argb(255, {(2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3});
        palette[3] = Argb(255, {(a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3});
    }
}

void AlphaPalette(int a0, int a1, int palette[8])
{
    palette[0] = a0;
    palette[1] = a1;
    // With a0 > a1 the palette has six rounded steps between the end points; a0=255 and a1=0 at
    // i=1 give (1530+3)/7 = 219. Otherwise it has four steps, with 0 and 255 fixed at indices 6
    // and 7.
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i)
            palette[1 + i] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
        for (int i = 1; i <= 4; ++i)
            palette[1 + i] = ((5 - i) * a0 + i * a1 + 2) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
}

void DecodeColourPart(const BYTE* part, bool dxt1, DWORD texels[16])
{
    DWORD palette[4];
    ColourPalette(ReadWord(part), ReadWord(part + 2), dxt1, palette);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            texels[row * 4 + column] = palette[(part[4 + row] >> (2 * column)) & 3];
}

int ColourDistance(DWORD x, DWORD y)
{
    int dr = static_cast<int>((x >> 16) & 255) - static_cast<int>((y >> 16) & 255);
    int dg = static_cast<int>((x >> 8) & 255) - static_cast<int>((y >> 8) & 255);
    int db = static_cast<int>(x & 255) - static_cast<int>(y & 255);
    // Squared RGB distance; alpha plays no part.
    return dr * dr + dg * dg + db * db;
}

void EncodeColourPart(const DWORD texels[16], bool dxt1, BYTE* part)
{
    // Transparent texels (DXT1 only) take index 3 of a three-colour block. The end points are
    // the two texels farthest apart, which keeps blocks of one or two colours exact.
    bool anyTransparent = false;
    // farthest starts at -1, so the first opaque texel paired with itself (distance 0) is taken.
    // If every texel is transparent, first and second stay -1 and both end points become black.
    int first = -1, second = -1, farthest = -1;
    for (int i = 0; i < 16; ++i) {
        if (dxt1 && (texels[i] >> 24) < 128) {
            anyTransparent = true;
            continue;
        }
        // j starts at i, so a single opaque texel still becomes both end points.
        for (int j = i; j < 16; ++j) {
            if (dxt1 && (texels[j] >> 24) < 128)
                continue;
            int d = ColourDistance(texels[i], texels[j]);
            if (d > farthest) {
                farthest = d;
                first = i;
                second = j;
            }
        }
    }
    DWORD a = first >= 0 ? texels[first] : 0, b = second >= 0 ? texels[second] : 0;
    WORD c0 = Pack565(static_cast<int>((a >> 16) & 255), static_cast<int>((a >> 8) & 255), static_cast<int>(a & 255));
    WORD c1 = Pack565(static_cast<int>((b >> 16) & 255), static_cast<int>((b >> 8) & 255), static_cast<int>(b & 255));
    // Transparency needs c0 <= c1 for the three-colour mode; without it c0 >= c1 gives four
    // colours. anyTransparent is only set for DXT1, so DXT3 and DXT5 always take the second order.
    if (anyTransparent) {
        if (c0 > c1) {
            WORD t = c0;
            c0 = c1;
            c1 = t;
        }
    } else if (c0 < c1) {
        WORD t = c0;
        c0 = c1;
        c1 = t;
    }
    DWORD palette[4];
    // Equal end points make a three-colour block; index 0 is then exact, and 3 never chosen.
    bool threeColours = dxt1 && c0 <= c1;
    ColourPalette(c0, c1, dxt1, palette);
    WriteWord(part, c0);
    WriteWord(part + 2, c1);
    for (int row = 0; row < 4; ++row) {
        BYTE bits = 0;
        for (int column = 0; column < 4; ++column) {
            DWORD texel = texels[row * 4 + column];
            int index = 0;
            if (dxt1 && anyTransparent && (texel >> 24) < 128) {
                index = 3;
            } else {
                // In a three-colour block index 3 is transparent black, so opaque texels search
                // only indices 0 to 2.
                int candidates = threeColours ? 3 : 4;
                int best = ColourDistance(texel, palette[0]);
                for (int k = 1; k < candidates; ++k) {
                    int d = ColourDistance(texel, palette[k]);
                    if (d < best) {
                        best = d;
                        index = k;
                    }
                }
            }
            bits = static_cast<BYTE>(bits | (index << (2 * column)));
        }
        part[4 + row] = bits;
    }
}

} // namespace

void DecodeDxtBlock(D3DFORMAT format, const BYTE* block, DWORD texels[16])
{
    if (format == D3DFMT_DXT1) {
        DecodeColourPart(block, true, texels);
        return;
    }
    DecodeColourPart(block + 8, false, texels);
    if (format == D3DFMT_DXT3) {
        for (int row = 0; row < 4; ++row) {
            WORD bits = ReadWord(block + 2 * row);
            for (int column = 0; column < 4; ++column) {
                // The 4-bit alpha is scaled by 17, so 15 gives 255; column 0 is in the word's low
                // nibble.
                DWORD alpha = ((bits >> (4 * column)) & 15) * 17;
                DWORD& texel = texels[row * 4 + column];
                texel = (texel & 0x00FFFFFF) | (alpha << 24);
            }
        }
        return;
    }
    int palette[8];
    AlphaPalette(block[0], block[1], palette);
    // The six bytes form a 48-bit little-endian number of sixteen 3-bit indices, texel 0 in the
    // lowest bits.
    ULONGLONG indices = 0;
    for (int i = 0; i < 6; ++i)
        indices |= static_cast<ULONGLONG>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) {
        DWORD alpha = static_cast<DWORD>(palette[(indices >> (3 * i)) & 7]);
        texels[i] = (texels[i] & 0x00FFFFFF) | (alpha << 24);
    }
}

void EncodeDxtBlock(D3DFORMAT format, const DWORD texels[16], BYTE* block)
{
    if (format == D3DFMT_DXT1) {
        EncodeColourPart(texels, true, block);
        return;
    }
    EncodeColourPart(texels, false, block + 8);
    if (format == D3DFMT_DXT3) {
        for (int row = 0; row < 4; ++row) {
            WORD bits = 0;
            for (int column = 0; column < 4; ++column) {
                int alpha = static_cast<int>(texels[row * 4 + column] >> 24);
                // Rounds alpha to 4 bits: 128 gives (1920+127)/255 = 8.
                bits = static_cast<WORD>(bits | (((alpha * 15 + 127) / 255) << (4 * column)));
            }
            WriteWord(block + 2 * row, bits);
        }
        return;
    }
    // a0 gathers the maximum and a1 the minimum, so a0 >= a1. A block of one alpha leaves every
    // index 0, which decodes to a0 exactly; otherwise the eight-level palette applies.
    int a0 = 0, a1 = 255;
    for (int i = 0; i < 16; ++i) {
        int alpha = static_cast<int>(texels[i] >> 24);
        a0 = alpha > a0 ? alpha : a0;
        a1 = alpha < a1 ? alpha : a1;
    }
    int palette[8];
    AlphaPalette(a0, a1, palette);
    ULONGLONG indices = 0;
    if (a0 != a1) {
        for (int i = 0; i < 16; ++i) {
            int alpha = static_cast<int>(texels[i] >> 24);
            int best = 0, bestDistance = 1 << 30;
            for (int k = 0; k < 8; ++k) {
                // Nearest level by absolute difference; ties keep the lower index.
                int d = alpha > palette[k] ? alpha - palette[k] : palette[k] - alpha;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            indices |= static_cast<ULONGLONG>(best) << (3 * i);
        }
    }
    block[0] = static_cast<BYTE>(a0);
    block[1] = static_cast<BYTE>(a1);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = static_cast<BYTE>(indices >> (8 * i));
}

} // namespace D3D8Impl
