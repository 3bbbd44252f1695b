#include "Win32MovieConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

using Vell::Win32::BestMovieConversionSet;
using Vell::Win32::ConvertMovieRows;
using Vell::Win32::MovieConversionSet;
using Vell::Win32::MovieRowPair;

namespace {

// The conversion as the movie format defines it, one pixel at a time: BT.601 factors times 8192
// plus 0.5, products truncated toward zero, sums shifted down by 13 bits and clamped.
std::uint32_t ExpectedRgb(int luma, int cb, int cr)
{
    const auto y = static_cast<std::int32_t>((luma - 16) * 9535.988);
    const auto red = static_cast<std::int32_t>((cr - 128) * 13074.932);
    const auto green = static_cast<std::int32_t>((cb - 128) * 3203.572) + static_cast<std::int32_t>((cr - 128) * 6660.596);
    const auto blue = static_cast<std::int32_t>((cb - 128) * 16531.956);
    auto channel = [](std::int32_t fixed) { return static_cast<std::uint32_t>(std::clamp(fixed >> 13, 0, 255)); };
    return channel(y + red) << 16 | channel(y - green) << 8 | channel(y + blue);
}

// Two rows of a frame and the texture rows they are converted into.
struct RowPairBuffers {
    explicit RowPairBuffers(int width)
        : Out0(static_cast<std::size_t>(width), 0xDEADBEEFu), Out1(static_cast<std::size_t>(width), 0xDEADBEEFu),
          Luma0(static_cast<std::size_t>(width)), Luma1(static_cast<std::size_t>(width)),
          Cb(static_cast<std::size_t>(width / 2)), Cr(static_cast<std::size_t>(width / 2))
    {
    }

    MovieRowPair Rows()
    {
        MovieRowPair rows{Out0.data(), Out1.data(), Luma0.data(), Luma1.data(), Cb.data(), Cr.data()};
        if (!Alpha0.empty()) {
            rows.Alpha0 = Alpha0.data();
            rows.Alpha1 = Alpha1.data();
        }
        return rows;
    }

    std::vector<std::uint32_t> Out0, Out1;
    std::vector<std::uint8_t> Luma0, Luma1, Cb, Cr, Alpha0, Alpha1;
};

// The instruction sets this processor can run, each tried in turn.
std::vector<MovieConversionSet> UsableSets()
{
    std::vector<MovieConversionSet> sets;
    for (MovieConversionSet set : {MovieConversionSet::Portable, MovieConversionSet::Sse2, MovieConversionSet::Avx2})
        if (set <= BestMovieConversionSet())
            sets.push_back(set);
    return sets;
}

// Test that every combination of luma, Cb and Cr converts exactly as the definition says, with
// each instruction set, for rows whose width is a multiple of thirty-two pixels and one of 62,
// whose steps of sixteen and eight leave a remainder of six.
TEST(MovieConversion, EveryLumaAndChromaConvertsExactly)
{
    for (const auto& [set, width] : [] {
             std::vector<std::pair<MovieConversionSet, int>> runs;
             for (MovieConversionSet set : UsableSets())
                 for (int width : {512, 62})
                     runs.emplace_back(set, width);
             return runs;
         }()) {
        SCOPED_TRACE(::testing::Message() << "set " << static_cast<int>(set) << ", width " << width);
        RowPairBuffers buffers(width);
        const int groups = width / 2;
        int mismatches = 0;
        for (int cb = 0; cb < 256; ++cb) {
            for (int crBase = 0; crBase < 256; crBase += groups) {
                for (int pass = 0; pass < 64; ++pass) {
                    for (int group = 0; group < groups; ++group) {
                        buffers.Cb[static_cast<std::size_t>(group)] = static_cast<std::uint8_t>(cb);
                        buffers.Cr[static_cast<std::size_t>(group)] = static_cast<std::uint8_t>(crBase + group);
                        const int luma = 4 * pass + group;
                        buffers.Luma0[static_cast<std::size_t>(2 * group)] = static_cast<std::uint8_t>(luma);
                        buffers.Luma0[static_cast<std::size_t>(2 * group + 1)] = static_cast<std::uint8_t>(luma + 1);
                        buffers.Luma1[static_cast<std::size_t>(2 * group)] = static_cast<std::uint8_t>(luma + 2);
                        buffers.Luma1[static_cast<std::size_t>(2 * group + 1)] = static_cast<std::uint8_t>(luma + 3);
                    }
                    ConvertMovieRows(buffers.Rows(), width, set);
                    for (int x = 0; x < width && mismatches < 10; ++x) {
                        const int cr = buffers.Cr[static_cast<std::size_t>(x / 2)];
                        const std::uint32_t expected0 =
                            0xFF000000u | ExpectedRgb(buffers.Luma0[static_cast<std::size_t>(x)], cb, cr);
                        const std::uint32_t expected1 =
                            0xFF000000u | ExpectedRgb(buffers.Luma1[static_cast<std::size_t>(x)], cb, cr);
                        if (buffers.Out0[static_cast<std::size_t>(x)] != expected0 ||
                            buffers.Out1[static_cast<std::size_t>(x)] != expected1) {
                            ++mismatches;
                            ADD_FAILURE() << "cb " << cb << " cr " << cr << " lumas "
                                          << int{buffers.Luma0[static_cast<std::size_t>(x)]} << ", "
                                          << int{buffers.Luma1[static_cast<std::size_t>(x)]} << std::hex << ": 0x"
                                          << buffers.Out0[static_cast<std::size_t>(x)] << ", 0x"
                                          << buffers.Out1[static_cast<std::size_t>(x)];
                        }
                    }
                }
            }
        }
    }
}

// Test the alpha movie's opacity with each instruction set: luma below 32 is alpha 0, a group
// whose four alphas are 0 is transparent black, and a pixel of alpha 0 in a group that is partly
// visible keeps its colour. Runs of thirty-two and of eight columns that are wholly transparent
// or mixed are covered, and a shorter tail.
TEST(MovieConversion, AlphaGivesOpacityPerPixelAndClearsTransparentGroups)
{
    struct Group {
        std::uint8_t alpha[4]; // row 0 left, right, row 1 left, right
    };
    // Eight groups below the threshold, and eight partly visible ones (the threshold itself too).
    const Group transparent[] = {{{0, 31, 5, 20}}, {{0, 0, 0, 0}}, {{31, 31, 31, 31}}, {{16, 0, 30, 1}},
                                 {{0, 0, 0, 0}},   {{1, 2, 3, 4}}, {{0, 0, 0, 31}},     {{0, 0, 0, 0}}};
    const Group mixed[] = {{{32, 0, 0, 0}},         {{0, 0, 0, 255}}, {{31, 32, 200, 128}}, {{0, 0, 0, 0}},
                           {{255, 255, 255, 255}}, {{0, 0, 0, 0}},   {{100, 31, 0, 0}},     {{0, 0, 33, 0}}};
    // Columns 0 to 31 transparent, 32 to 63 mixed, 64 to 71 transparent, 72 to 79 mixed, then a
    // tail of six.
    std::vector<Group> groups;
    for (const Group* run : {transparent, transparent, mixed, mixed})
        groups.insert(groups.end(), run, run + 8);
    groups.insert(groups.end(), transparent, transparent + 4);
    groups.insert(groups.end(), mixed + 4, mixed + 8);
    groups.insert(groups.end(), {{{0, 0, 0, 0}}, {{200, 20, 0, 40}}, {{255, 255, 255, 255}}});
    const int width = 2 * static_cast<int>(groups.size());
    for (MovieConversionSet set : UsableSets()) {
        SCOPED_TRACE(::testing::Message() << "set " << static_cast<int>(set));
        RowPairBuffers buffers(width);
        buffers.Alpha0.resize(static_cast<std::size_t>(width));
        buffers.Alpha1.resize(static_cast<std::size_t>(width));
        for (int group = 0; group < width / 2; ++group) {
            const auto left = static_cast<std::size_t>(2 * group), right = left + 1;
            const Group& pattern = groups[static_cast<std::size_t>(group)];
            buffers.Alpha0[left] = pattern.alpha[0];
            buffers.Alpha0[right] = pattern.alpha[1];
            buffers.Alpha1[left] = pattern.alpha[2];
            buffers.Alpha1[right] = pattern.alpha[3];
            buffers.Cb[static_cast<std::size_t>(group)] = static_cast<std::uint8_t>(60 + 13 * group);
            buffers.Cr[static_cast<std::size_t>(group)] = static_cast<std::uint8_t>(200 - 11 * group);
            buffers.Luma0[left] = static_cast<std::uint8_t>(20 + 9 * group);
            buffers.Luma0[right] = static_cast<std::uint8_t>(120 + 5 * group);
            buffers.Luma1[left] = static_cast<std::uint8_t>(235 - 7 * group);
            buffers.Luma1[right] = static_cast<std::uint8_t>(16 + 17 * group);
        }
        ConvertMovieRows(buffers.Rows(), width, set);

        for (int x = 0; x < width; ++x) {
            const Group& group = groups[static_cast<std::size_t>(x / 2)];
            const bool cleared = std::all_of(std::begin(group.alpha), std::end(group.alpha),
                                                 [](std::uint8_t alpha) { return alpha < 32; });
            const int cb = buffers.Cb[static_cast<std::size_t>(x / 2)];
            const int cr = buffers.Cr[static_cast<std::size_t>(x / 2)];
            for (int row = 0; row < 2; ++row) {
                const std::uint8_t alpha = group.alpha[2 * row + (x & 1)];
                const std::uint8_t luma = (row == 0 ? buffers.Luma0 : buffers.Luma1)[static_cast<std::size_t>(x)];
                const std::uint32_t expected =
                    cleared ? 0u
                                : static_cast<std::uint32_t>(alpha < 32 ? 0 : alpha) << 24 | ExpectedRgb(luma, cb, cr);
                EXPECT_EQ((row == 0 ? buffers.Out0 : buffers.Out1)[static_cast<std::size_t>(x)], expected)
                    << "column " << x << ", row " << row;
            }
        }
    }
}

} // namespace
