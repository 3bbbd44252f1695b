#include "Win32MovieConversion.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VELL_MOVIE_CONVERSION_SSE2 1
#include <emmintrin.h>

#include <cstring>
// GCC and Clang build an AVX2 variant beside it and take it where the processor has AVX2.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VELL_MOVIE_CONVERSION_AVX2 1
#define VELL_AVX2 __attribute__((target("avx2")))
#include <immintrin.h>
#endif
#endif

namespace Vell::Win32 {

namespace {

// Alpha-movie luma below this is fully transparent.
constexpr int kAlphaThreshold = 32;

// ITU-R BT.601 studio-range Y'CbCr to RGB in fixed point with 13 fraction bits: each factor is
// the coefficient times 8192 plus 0.5, each entry the product truncated toward zero.
constexpr int kFractionBits = 13;

// The sums of a luma and a chroma entry, shifted down, lie within -277..534; the clamp tables
// cover -512..767 and hold each channel already in its place in the pixel word.
constexpr int kClampOffset = 512;
constexpr int kClampSize = 1280;

struct ConversionTables {
    std::int32_t Luma[256];
    std::int32_t RedFromCr[256];
    std::int32_t GreenFromCb[256];
    std::int32_t GreenFromCr[256];
    std::int32_t BlueFromCb[256];
    std::uint32_t Red[kClampSize];
    std::uint32_t Green[kClampSize];
    std::uint32_t Blue[kClampSize];

    ConversionTables()
    {
        for (int i = 0; i < 256; ++i) {
            Luma[i] = static_cast<std::int32_t>((i - 16) * 9535.988);
            RedFromCr[i] = static_cast<std::int32_t>((i - 128) * 13074.932);
            GreenFromCb[i] = static_cast<std::int32_t>((i - 128) * 3203.572);
            GreenFromCr[i] = static_cast<std::int32_t>((i - 128) * 6660.596);
            BlueFromCb[i] = static_cast<std::int32_t>((i - 128) * 16531.956);
        }
        for (int i = 0; i < kClampSize; ++i) {
            const int value = i - kClampOffset;
            const auto channel = static_cast<std::uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
            Red[i] = channel << 16;
            Green[i] = channel << 8;
            Blue[i] = channel;
        }
    }
};

const ConversionTables& Tables()
{
    static const ConversionTables tables;
    return tables;
}

// The clamp-table index of a fixed-point channel: an arithmetic shift, then the offset.
inline int ClampIndex(std::int32_t fixed)
{
    return (fixed >> kFractionBits) + kClampOffset;
}

// Chroma terms shared by the four pixels of a 2 x 2 group; green is subtracted.
struct Chroma {
    std::int32_t Red;
    std::int32_t Green;
    std::int32_t Blue;
};

inline Chroma GroupChroma(const ConversionTables& tables, std::uint8_t cb, std::uint8_t cr)
{
    return {tables.RedFromCr[cr], tables.GreenFromCb[cb] + tables.GreenFromCr[cr], tables.BlueFromCb[cb]};
}

inline std::uint32_t ToRgb(const ConversionTables& tables, const Chroma& chroma, std::uint8_t luma)
{
    const std::int32_t y = tables.Luma[luma];
    return tables.Red[ClampIndex(y + chroma.Red)] | tables.Green[ClampIndex(y - chroma.Green)] |
           tables.Blue[ClampIndex(y + chroma.Blue)];
}

inline std::uint32_t Alpha(std::uint8_t luma)
{
    return luma < kAlphaThreshold ? 0u : luma;
}

// Converts the groups of columns [from, to) one at a time.
void ConvertGroups(const ConversionTables& tables, const MovieRowPair& rows, int from, int to)
{
    for (int x = from; x < to; x += 2) {
        std::uint32_t a00 = 0xFF, a01 = 0xFF, a10 = 0xFF, a11 = 0xFF;
        if (rows.Alpha0) {
            a00 = Alpha(rows.Alpha0[x]);
            a01 = Alpha(rows.Alpha0[x + 1]);
            a10 = Alpha(rows.Alpha1[x]);
            a11 = Alpha(rows.Alpha1[x + 1]);
            if ((a00 | a01 | a10 | a11) == 0) {
                rows.Out0[x] = rows.Out0[x + 1] = rows.Out1[x] = rows.Out1[x + 1] = 0;
                continue;
            }
        }
        const Chroma chroma = GroupChroma(tables, rows.Cb[x / 2], rows.Cr[x / 2]);
        rows.Out0[x] = a00 << 24 | ToRgb(tables, chroma, rows.Luma0[x]);
        rows.Out0[x + 1] = a01 << 24 | ToRgb(tables, chroma, rows.Luma0[x + 1]);
        rows.Out1[x] = a10 << 24 | ToRgb(tables, chroma, rows.Luma1[x]);
        rows.Out1[x + 1] = a11 << 24 | ToRgb(tables, chroma, rows.Luma1[x + 1]);
    }
}

#ifdef VELL_MOVIE_CONVERSION_SSE2

// The vector conversion. The fixed-point sums need 32-bit lanes, so eight pixels of a row are two
// vectors of four (with AVX2, sixteen are two of eight); the signed and unsigned saturating packs
// down to bytes are the clamp.
//
// The table entries are computed instead of looked up, exactly:
//  - luma: (Y' - 16) x 9535.988 truncated toward zero is 9536 d - k for d = Y' - 16, where
//    k = -1 for d < 0 (the product lies less than 0.2 above 9536 d) and k = ceil(0.012 d) for
//    d >= 0, which steps at d = 1, 84 and 167;
//  - chroma: e x (F + a / 250) truncated toward zero, for e = sample - 128 and a factor with
//    integer part F and fraction a / 250, is e F plus floor(|e| a / 250) with the sign of e.
//    |e| a stays below 2^15, where a multiply by 33555 / 2^23 divides by 250 exactly.

// Eight 32-bit values: columns (or groups) 0 to 3 and 4 to 7.
struct Terms {
    __m128i Low;
    __m128i High;
};

// The chroma terms of eight groups; green is subtracted.
struct GroupTerms {
    Terms Red;
    Terms Green;
    Terms Blue;
};

inline __m128i Load8(const std::uint8_t* bytes)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
}

inline __m128i Load4(const std::uint8_t* bytes)
{
    std::int32_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return _mm_cvtsi32_si128(word);
}

// Pairs of 16-bit factors as the second operand of a multiply-add.
inline std::int32_t FactorPair(std::int16_t first, std::int16_t second)
{
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(first) |
                                     static_cast<std::uint32_t>(static_cast<std::uint16_t>(second)) << 16);
}

// Pairs of 16-bit values times pairs of 16-bit factors, summed into 32 bits.
inline Terms MultiplyPairs(__m128i first, __m128i second, std::int16_t firstFactor, std::int16_t secondFactor)
{
    const __m128i factors = _mm_set1_epi32(FactorPair(firstFactor, secondFactor));
    return {_mm_madd_epi16(_mm_unpacklo_epi16(first, second), factors),
            _mm_madd_epi16(_mm_unpackhi_epi16(first, second), factors)};
}

// floor(|e| a / 250) with the sign of e, as 16-bit values.
inline __m128i Fraction(__m128i magnitude, __m128i negative, std::int16_t twoHundredFiftieths)
{
    const __m128i product = _mm_mullo_epi16(magnitude, _mm_set1_epi16(twoHundredFiftieths));
    const __m128i quotient =
        _mm_srli_epi16(_mm_mulhi_epu16(product, _mm_set1_epi16(static_cast<std::int16_t>(33555))), 7);
    return _mm_sub_epi16(_mm_xor_si128(quotient, negative), negative);
}

// The chroma terms of eight groups from their samples (the low eight bytes).
inline GroupTerms Chroma(__m128i cbBytes, __m128i crBytes)
{
    const __m128i zero = _mm_setzero_si128(), neutral = _mm_set1_epi16(128);
    const __m128i cb = _mm_sub_epi16(_mm_unpacklo_epi8(cbBytes, zero), neutral);
    const __m128i cr = _mm_sub_epi16(_mm_unpacklo_epi8(crBytes, zero), neutral);
    const __m128i cbNegative = _mm_cmpgt_epi16(zero, cb), crNegative = _mm_cmpgt_epi16(zero, cr);
    const __m128i cbMagnitude = _mm_max_epi16(cb, _mm_sub_epi16(zero, cb));
    const __m128i crMagnitude = _mm_max_epi16(cr, _mm_sub_epi16(zero, cr));
    // 13074.932, 3203.572, 6660.596 and 16531.956 as integer parts and 250ths.
    const Terms greenFromSamples = MultiplyPairs(cb, cr, 3203, 6660);
    const Terms greenFromFractions =
        MultiplyPairs(Fraction(cbMagnitude, cbNegative, 143), Fraction(crMagnitude, crNegative, 149), 1, 1);
    return {MultiplyPairs(cr, Fraction(crMagnitude, crNegative, 233), 13074, 1),
            {_mm_add_epi32(greenFromSamples.Low, greenFromFractions.Low),
             _mm_add_epi32(greenFromSamples.High, greenFromFractions.High)},
            MultiplyPairs(cb, Fraction(cbMagnitude, cbNegative, 239), 16531, 1)};
}

// Comparison masks are -1 where true: k of the luma entries 9536 d - k.
inline __m128i LumaCorrection(__m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_sub_epi16(_mm_cmpgt_epi16(zero, d),
                         _mm_add_epi16(_mm_add_epi16(_mm_cmpgt_epi16(d, zero), _mm_cmpgt_epi16(d, _mm_set1_epi16(83))),
                                       _mm_cmpgt_epi16(d, _mm_set1_epi16(166))));
}

// Channels whose chroma term is added or (green) subtracted.
enum class Term { Added, Subtracted };

// Eight channels as 16-bit values, each within -277..534.
template <Term term>
inline __m128i Channel(const Terms& luma, const Terms& chroma)
{
    const __m128i low = term == Term::Added ? _mm_add_epi32(luma.Low, chroma.Low) : _mm_sub_epi32(luma.Low, chroma.Low);
    const __m128i high =
        term == Term::Added ? _mm_add_epi32(luma.High, chroma.High) : _mm_sub_epi32(luma.High, chroma.High);
    return _mm_packs_epi32(_mm_srai_epi32(low, kFractionBits), _mm_srai_epi32(high, kFractionBits));
}

// Sixteen alphas (row 0's eight then row 1's) with those below the threshold made 0, and per
// 16-bit lane of the low half (the two columns of a group) -1 where the group's four are all 0.
inline __m128i ThresholdAlpha(__m128i alpha)
{
    const __m128i below =
        _mm_cmpeq_epi8(_mm_subs_epu8(alpha, _mm_set1_epi8(kAlphaThreshold - 1)), _mm_setzero_si128());
    return _mm_andnot_si128(below, alpha);
}

inline __m128i TransparentGroups(__m128i alpha)
{
    return _mm_cmpeq_epi16(_mm_or_si128(alpha, _mm_srli_si128(alpha, 8)), _mm_setzero_si128());
}

inline void Store(std::uint32_t* out, __m128i low, __m128i high)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), high);
}

// Columns x to x + 7 of both rows, whose four groups have the given chroma terms.
inline void ConvertEight(const MovieRowPair& rows, int x, __m128i redGroups, __m128i greenGroups, __m128i blueGroups)
{
    __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
    __m128i transparent = _mm_setzero_si128();
    if (rows.Alpha0) {
        alpha = ThresholdAlpha(_mm_unpacklo_epi64(Load8(rows.Alpha0 + x), Load8(rows.Alpha1 + x)));
        transparent = TransparentGroups(alpha);
        if ((_mm_movemask_epi8(transparent) & 0xFF) == 0xFF) {
            const __m128i clear = _mm_setzero_si128();
            Store(rows.Out0 + x, clear, clear);
            Store(rows.Out1 + x, clear, clear);
            return;
        }
    }

    // Each group's terms, once for each of its two columns.
    const Terms red = {_mm_unpacklo_epi32(redGroups, redGroups), _mm_unpackhi_epi32(redGroups, redGroups)};
    const Terms green = {_mm_unpacklo_epi32(greenGroups, greenGroups), _mm_unpackhi_epi32(greenGroups, greenGroups)};
    const Terms blue = {_mm_unpacklo_epi32(blueGroups, blueGroups), _mm_unpackhi_epi32(blueGroups, blueGroups)};
    const __m128i zero = _mm_setzero_si128(), sixteen = _mm_set1_epi16(16);
    const __m128i d0 = _mm_sub_epi16(_mm_unpacklo_epi8(Load8(rows.Luma0 + x), zero), sixteen);
    const __m128i d1 = _mm_sub_epi16(_mm_unpacklo_epi8(Load8(rows.Luma1 + x), zero), sixteen);
    const Terms luma0 = MultiplyPairs(d0, LumaCorrection(d0), 9536, -1);
    const Terms luma1 = MultiplyPairs(d1, LumaCorrection(d1), 9536, -1);
    // Bytes of both rows: row 0 in the low half, row 1 in the high half.
    const __m128i r = _mm_packus_epi16(Channel<Term::Added>(luma0, red), Channel<Term::Added>(luma1, red));
    const __m128i g =
        _mm_packus_epi16(Channel<Term::Subtracted>(luma0, green), Channel<Term::Subtracted>(luma1, green));
    const __m128i b = _mm_packus_epi16(Channel<Term::Added>(luma0, blue), Channel<Term::Added>(luma1, blue));

    const __m128i bg0 = _mm_unpacklo_epi8(b, g), bg1 = _mm_unpackhi_epi8(b, g);
    const __m128i ra0 = _mm_unpacklo_epi8(r, alpha), ra1 = _mm_unpackhi_epi8(r, alpha);
    __m128i out00 = _mm_unpacklo_epi16(bg0, ra0), out01 = _mm_unpackhi_epi16(bg0, ra0);
    __m128i out10 = _mm_unpacklo_epi16(bg1, ra1), out11 = _mm_unpackhi_epi16(bg1, ra1);
    if (rows.Alpha0) {
        // Each group's mask over its two pixels, in both rows.
        const __m128i groups = _mm_unpacklo_epi16(transparent, transparent);
        const __m128i low = _mm_unpacklo_epi32(groups, groups), high = _mm_unpackhi_epi32(groups, groups);
        out00 = _mm_andnot_si128(low, out00);
        out01 = _mm_andnot_si128(high, out01);
        out10 = _mm_andnot_si128(low, out10);
        out11 = _mm_andnot_si128(high, out11);
    }
    Store(rows.Out0 + x, out00, out01);
    Store(rows.Out1 + x, out10, out11);
}

// Eight columns at a time from column from (a multiple of sixteen), with the chroma terms of
// eight groups made for every sixteen. Returns the first column left.
int ConvertSse2(const MovieRowPair& rowsToConvert, int from, int width)
{
    // A copy of its own: vector stores may alias anything, so fields read through the caller's
    // reference would be read again after every store.
    const MovieRowPair rows = rowsToConvert;
    GroupTerms chroma = {};
    int x = from;
    for (; x + 8 <= width; x += 8) {
        const bool first = ((x - from) & 15) == 0;
        if (first) {
            const std::uint8_t* cb = rows.Cb + x / 2;
            const std::uint8_t* cr = rows.Cr + x / 2;
            chroma = x + 16 <= width ? Chroma(Load8(cb), Load8(cr)) : Chroma(Load4(cb), Load4(cr));
        }
        ConvertEight(rows, x, first ? chroma.Red.Low : chroma.Red.High, first ? chroma.Green.Low : chroma.Green.High,
                     first ? chroma.Blue.Low : chroma.Blue.High);
    }
    return x;
}

#ifdef VELL_MOVIE_CONVERSION_AVX2

// With AVX2, sixteen columns at a time. Most instructions work within each 128-bit half, so the
// halves hold columns 0 to 7 and 8 to 15 and the same steps as above apply to each; the rows are
// put back in order before they are stored.
struct Terms256 {
    __m256i Low;  // columns 0 to 3 and 8 to 11
    __m256i High; // columns 4 to 7 and 12 to 15
};

VELL_AVX2 inline __m256i Halves(__m128i low, __m128i high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Each group's terms, once for each of its two columns, from the terms of groups 0 to 3 (low
// half) and 4 to 7 (high half).
VELL_AVX2 inline Terms256 Columns(__m256i groups)
{
    return {_mm256_unpacklo_epi32(groups, groups), _mm256_unpackhi_epi32(groups, groups)};
}

// The chroma terms of sixteen groups: for columns 0 to 15 and 16 to 31, groups 0 to 3 and 4 to 7
// of each in its low and high half.
struct GroupTerms256 {
    __m256i Red[2];
    __m256i Green[2];
    __m256i Blue[2];
};

VELL_AVX2 inline Terms256 MultiplyPairs(__m256i first, __m256i second, std::int16_t firstFactor,
                                        std::int16_t secondFactor)
{
    const __m256i factors = _mm256_set1_epi32(FactorPair(firstFactor, secondFactor));
    return {_mm256_madd_epi16(_mm256_unpacklo_epi16(first, second), factors),
            _mm256_madd_epi16(_mm256_unpackhi_epi16(first, second), factors)};
}

VELL_AVX2 inline __m256i Fraction(__m256i magnitude, __m256i negative, std::int16_t twoHundredFiftieths)
{
    const __m256i product = _mm256_mullo_epi16(magnitude, _mm256_set1_epi16(twoHundredFiftieths));
    const __m256i quotient =
        _mm256_srli_epi16(_mm256_mulhi_epu16(product, _mm256_set1_epi16(static_cast<std::int16_t>(33555))), 7);
    return _mm256_sub_epi16(_mm256_xor_si256(quotient, negative), negative);
}

// The halves of a multiply-add's results hold groups 0 to 3 and 8 to 11 (low) and 4 to 7 and 12
// to 15 (high); each sixteen columns want their own eight groups together.
VELL_AVX2 inline void SplitGroups(const Terms256& terms, __m256i* columns)
{
    columns[0] = _mm256_permute2x128_si256(terms.Low, terms.High, 0x20);
    columns[1] = _mm256_permute2x128_si256(terms.Low, terms.High, 0x31);
}

VELL_AVX2 inline GroupTerms256 Chroma(const std::uint8_t* cbBytes, const std::uint8_t* crBytes)
{
    const __m256i zero = _mm256_setzero_si256(), neutral = _mm256_set1_epi16(128);
    const __m256i cb = _mm256_sub_epi16(
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cbBytes))), neutral);
    const __m256i cr = _mm256_sub_epi16(
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(crBytes))), neutral);
    const __m256i cbNegative = _mm256_cmpgt_epi16(zero, cb), crNegative = _mm256_cmpgt_epi16(zero, cr);
    const __m256i cbMagnitude = _mm256_abs_epi16(cb), crMagnitude = _mm256_abs_epi16(cr);
    const Terms256 greenFromSamples = MultiplyPairs(cb, cr, 3203, 6660);
    const Terms256 greenFromFractions =
        MultiplyPairs(Fraction(cbMagnitude, cbNegative, 143), Fraction(crMagnitude, crNegative, 149), 1, 1);
    GroupTerms256 terms;
    SplitGroups(MultiplyPairs(cr, Fraction(crMagnitude, crNegative, 233), 13074, 1), terms.Red);
    SplitGroups({_mm256_add_epi32(greenFromSamples.Low, greenFromFractions.Low),
                 _mm256_add_epi32(greenFromSamples.High, greenFromFractions.High)},
                terms.Green);
    SplitGroups(MultiplyPairs(cb, Fraction(cbMagnitude, cbNegative, 239), 16531, 1), terms.Blue);
    return terms;
}

VELL_AVX2 inline Terms256 Luma(const std::uint8_t* luma)
{
    const __m256i d = _mm256_sub_epi16(
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(luma))), _mm256_set1_epi16(16));
    // The sign of d (-1, 0 or 1), plus one above 83 and one above 166.
    const __m256i k = _mm256_sub_epi16(
        _mm256_sub_epi16(_mm256_sign_epi16(_mm256_set1_epi16(1), d), _mm256_cmpgt_epi16(d, _mm256_set1_epi16(83))),
        _mm256_cmpgt_epi16(d, _mm256_set1_epi16(166)));
    const __m256i factors = _mm256_set1_epi32(FactorPair(9536, -1));
    return {_mm256_madd_epi16(_mm256_unpacklo_epi16(d, k), factors),
            _mm256_madd_epi16(_mm256_unpackhi_epi16(d, k), factors)};
}

template <Term term>
VELL_AVX2 inline __m256i Channel(const Terms256& luma, const Terms256& chroma)
{
    const __m256i low =
        term == Term::Added ? _mm256_add_epi32(luma.Low, chroma.Low) : _mm256_sub_epi32(luma.Low, chroma.Low);
    const __m256i high =
        term == Term::Added ? _mm256_add_epi32(luma.High, chroma.High) : _mm256_sub_epi32(luma.High, chroma.High);
    return _mm256_packs_epi32(_mm256_srai_epi32(low, kFractionBits), _mm256_srai_epi32(high, kFractionBits));
}

// Stores a row whose halves hold columns 0 to 3 and 8 to 11 (low) and 4 to 7 and 12 to 15 (high).
VELL_AVX2 inline void Store(std::uint32_t* out, __m256i low, __m256i high)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8), _mm256_permute2x128_si256(low, high, 0x31));
}

// Columns x to x + 15 of both rows, whose eight groups have the given chroma terms (groups 0 to 3
// and 4 to 7 in the low and high halves).
template <bool withAlpha>
VELL_AVX2 inline void ConvertSixteen(const MovieRowPair& rows, int x, __m256i redGroups, __m256i greenGroups,
                                     __m256i blueGroups)
{
    // Both halves: row 0's eight alphas, then row 1's.
    __m256i alpha = _mm256_set1_epi8(static_cast<char>(0xFF));
    __m256i transparent = _mm256_setzero_si256();
    if (withAlpha) {
        const __m128i alpha0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.Alpha0 + x));
        const __m128i alpha1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.Alpha1 + x));
        const __m128i low = ThresholdAlpha(_mm_unpacklo_epi64(alpha0, alpha1));
        const __m128i high = ThresholdAlpha(_mm_unpackhi_epi64(alpha0, alpha1));
        alpha = Halves(low, high);
        transparent = Halves(TransparentGroups(low), TransparentGroups(high));
        if ((_mm256_movemask_epi8(transparent) & 0x00FF00FF) == 0x00FF00FF) {
            const __m256i clear = _mm256_setzero_si256();
            Store(rows.Out0 + x, clear, clear);
            Store(rows.Out1 + x, clear, clear);
            return;
        }
    }

    const Terms256 red = Columns(redGroups), green = Columns(greenGroups), blue = Columns(blueGroups);
    const Terms256 luma0 = Luma(rows.Luma0 + x), luma1 = Luma(rows.Luma1 + x);
    const __m256i r = _mm256_packus_epi16(Channel<Term::Added>(luma0, red), Channel<Term::Added>(luma1, red));
    const __m256i g =
        _mm256_packus_epi16(Channel<Term::Subtracted>(luma0, green), Channel<Term::Subtracted>(luma1, green));
    const __m256i b = _mm256_packus_epi16(Channel<Term::Added>(luma0, blue), Channel<Term::Added>(luma1, blue));

    const __m256i bg0 = _mm256_unpacklo_epi8(b, g), bg1 = _mm256_unpackhi_epi8(b, g);
    const __m256i ra0 = _mm256_unpacklo_epi8(r, alpha), ra1 = _mm256_unpackhi_epi8(r, alpha);
    __m256i out00 = _mm256_unpacklo_epi16(bg0, ra0), out01 = _mm256_unpackhi_epi16(bg0, ra0);
    __m256i out10 = _mm256_unpacklo_epi16(bg1, ra1), out11 = _mm256_unpackhi_epi16(bg1, ra1);
    if (withAlpha) {
        const __m256i groups = _mm256_unpacklo_epi16(transparent, transparent);
        const __m256i low = _mm256_unpacklo_epi32(groups, groups), high = _mm256_unpackhi_epi32(groups, groups);
        out00 = _mm256_andnot_si256(low, out00);
        out01 = _mm256_andnot_si256(high, out01);
        out10 = _mm256_andnot_si256(low, out10);
        out11 = _mm256_andnot_si256(high, out11);
    }
    Store(rows.Out0 + x, out00, out01);
    Store(rows.Out1 + x, out10, out11);
}

// Sixteen columns at a time, with the chroma terms of sixteen groups made for every thirty-two.
// Returns the first column left.
VELL_AVX2 int ConvertAvx2(const MovieRowPair& rowsToConvert, int width)
{
    const MovieRowPair rows = rowsToConvert; // as in ConvertSse2
    GroupTerms256 chroma = {};
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const int half = (x & 31) ? 1 : 0;
        if (half == 0) {
            if (x + 32 <= width) {
                chroma = Chroma(rows.Cb + x / 2, rows.Cr + x / 2);
            } else {
                const GroupTerms terms = Chroma(Load8(rows.Cb + x / 2), Load8(rows.Cr + x / 2));
                chroma.Red[0] = Halves(terms.Red.Low, terms.Red.High);
                chroma.Green[0] = Halves(terms.Green.Low, terms.Green.High);
                chroma.Blue[0] = Halves(terms.Blue.Low, terms.Blue.High);
            }
        }
        if (rows.Alpha0)
            ConvertSixteen<true>(rows, x, chroma.Red[half], chroma.Green[half], chroma.Blue[half]);
        else
            ConvertSixteen<false>(rows, x, chroma.Red[half], chroma.Green[half], chroma.Blue[half]);
    }
    return x;
}

bool HasAvx2()
{
    return __builtin_cpu_supports("avx2");
}

#endif

#endif

} // namespace

MovieConversionSet BestMovieConversionSet()
{
#ifdef VELL_MOVIE_CONVERSION_AVX2
    if (HasAvx2())
        return MovieConversionSet::Avx2;
#endif
#ifdef VELL_MOVIE_CONVERSION_SSE2
    return MovieConversionSet::Sse2;
#else
    return MovieConversionSet::Portable;
#endif
}

void ConvertMovieRows(const MovieRowPair& rows, int width)
{
    static const MovieConversionSet best = BestMovieConversionSet();
    ConvertMovieRows(rows, width, best);
}

void ConvertMovieRows(const MovieRowPair& rows, int width, MovieConversionSet set)
{
    int done = 0;
#ifdef VELL_MOVIE_CONVERSION_AVX2
    if (set == MovieConversionSet::Avx2)
        done = ConvertAvx2(rows, width);
#endif
#ifdef VELL_MOVIE_CONVERSION_SSE2
    if (set != MovieConversionSet::Portable)
        done = ConvertSse2(rows, done, width);
#endif
    ConvertGroups(Tables(), rows, done, width);
}

} // namespace Vell::Win32
