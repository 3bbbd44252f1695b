// The movie texture's colour conversion: decoded Theora frames (ITU-R BT.601 studio-range
// Y'CbCr, 4:2:0) into A8R8G8B8 texels, two rows at a time.
//
// Each channel is clamp(((Y' - 16) x 1.164 + chroma term) >> 13) in fixed point with 13
// fraction bits, every factor and product truncated as the movie format's conversion tables
// define them; luma 16 with neutral chroma is black, luma 235 is 254 in each channel. Where the
// processor has SSE2 (AVX2) eight (sixteen) pixels of a row are converted at once, with results
// identical to the tables'.
#pragma once

#include <cstdint>

namespace Vell::Win32 {

// Two rows of a frame and the two texture rows they become. Each Cb and Cr sample covers a
// group of 2 x 2 pixels. The alpha rows (the alpha movie's luma) are null for an opaque movie.
struct MovieRowPair {
    std::uint32_t* Out0;
    std::uint32_t* Out1;
    const std::uint8_t* Luma0;
    const std::uint8_t* Luma1;
    const std::uint8_t* Cb;
    const std::uint8_t* Cr;
    const std::uint8_t* Alpha0 = nullptr;
    const std::uint8_t* Alpha1 = nullptr;
};

// Converts width pixels (even) of both rows. Opaque: 0xFF << 24 | red << 16 | green << 8 | blue.
// With alpha: alpha-movie luma below 32 is alpha 0; a group whose four alphas are all 0 is
// written as four transparent black texels, any other pixel as alpha << 24 | its colour.
// Uses the best instruction set the processor has.
void ConvertMovieRows(const MovieRowPair& rows, int width);

// The instruction sets the conversion can use, each a superset of the one before; all give the
// same texels.
enum class MovieConversionSet { Portable, Sse2, Avx2 };
// The best set of this processor that this build has code for.
MovieConversionSet BestMovieConversionSet();
// Converts with the given set, which must not be better than BestMovieConversionSet().
void ConvertMovieRows(const MovieRowPair& rows, int width, MovieConversionSet set);

} // namespace Vell::Win32
