/*
 * Tests HitMaskTexture, which reads a mask made of a table of 32-bit offsets, one per row, each
 * pointing at a list of byte-sized runs that alternate between outside and inside, beginning
 * outside. MakeMask builds such data and RowOf draws one decoded row as text. The tests check
 * decoded pixels, reads outside the mask, rows that share one run list, and the refusal of damaged
 * data. A random test checks the constructor against a plain row-by-row walk, and a last test
 * checks a large mask whose rows share one list of empty runs.
 */
#include "HitMaskTexture.h"

#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Vell;
using TextureTest::Bytes;
using TextureTest::FailureOf;
using TextureTest::PutU32;

namespace {

// A mask from per-row run lists: the offset table, then each row's runs in order.
Bytes MakeMask(const std::vector<Bytes>& rows)
{
    // Runs are appended after the table, so before each Append mask.size() is where that row's
    // runs begin; for rows {{2, 3}, {8}} the table takes 8 bytes, row 0 starts at 8 and row 1 at
    // 10.
    Bytes mask(4 * rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        PutU32(mask, 4 * row, static_cast<std::uint32_t>(mask.size()));
        TextureTest::Append(mask, rows[row]);
    }
    return mask;
}

// '#' for inside, '.' for outside, one row.
std::string RowOf(const HitMaskTexture& mask, int y)
{
    std::string text;
    // '?' shows any value other than fully inside or fully outside.
    for (int x = 0; x < mask.GetImageWidth(); ++x)
        text += mask.GetPixel(x, y).Value == 0xFFFFFFFFu ? '#' : (mask.GetPixel(x, y).Value == 0 ? '.' : '?');
    return text;
}

} // namespace

TEST(HitMaskTexture, RunsAlternateFromOutside)
{
    // Row 0 gives 2 outside, 3 inside, 1 outside, 2 inside. Row 1 begins with an empty outside
    // run, and row 2 is a single outside run of 8.
    const Bytes data = MakeMask({{2, 3, 1, 2}, {0, 4, 4}, {8}});
    HitMaskTexture mask(data.data(), static_cast<int>(data.size()), 8, 3);
    EXPECT_EQ(RowOf(mask, 0), "..###.##");
    EXPECT_EQ(RowOf(mask, 1), "####....");
    EXPECT_EQ(RowOf(mask, 2), "........");
    EXPECT_EQ(mask.GetImageWidth(), 8);
    EXPECT_EQ(mask.GetTextureHeight(), 3);
    EXPECT_EQ(mask.GetPixelFormat(), PixelFormat_A8R8G8B8);
    EXPECT_EQ(mask.GetScaleU(), 1.0f);
    // The reported memory size is the length of the data passed in.
    EXPECT_EQ(mask.GetMemorySize(), static_cast<int>(data.size()));
}

TEST(HitMaskTexture, ZeroRunsContinueLongRuns)
{
    // 300 outside as 255, 0, 45; then 100 inside.
    const Bytes data = MakeMask({{255, 0, 45, 100}});
    HitMaskTexture mask(data.data(), static_cast<int>(data.size()), 400, 1);
    EXPECT_EQ(mask.GetPixel(0, 0).Value, 0u);
    EXPECT_EQ(mask.GetPixel(254, 0).Value, 0u);
    // Pixel 255 lies past the first run, inside the 45-run that follows the empty inside run, so
    // it is still outside.
    EXPECT_EQ(mask.GetPixel(255, 0).Value, 0u);
    EXPECT_EQ(mask.GetPixel(299, 0).Value, 0u);
    EXPECT_EQ(mask.GetPixel(300, 0).Value, 0xFFFFFFFFu);
    EXPECT_EQ(mask.GetPixel(399, 0).Value, 0xFFFFFFFFu);
}

TEST(HitMaskTexture, OutsideTheMaskIsOutside)
{
    const Bytes data = MakeMask({{0, 2}, {0, 2}});
    HitMaskTexture mask(data.data(), static_cast<int>(data.size()), 2, 2);
    EXPECT_EQ(mask.GetPixel(1, 1).Value, 0xFFFFFFFFu);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}})
        EXPECT_EQ(mask.GetPixel(x, y).Value, 0u) << x << "," << y;
}

TEST(HitMaskTexture, RowsMayShareRuns)
{
    // Both table entries point at offset 8, so both rows decode the one list {1, 1}.
    Bytes data(8);
    PutU32(data, 0, 8);
    PutU32(data, 4, 8);
    TextureTest::Append(data, {1, 1});
    HitMaskTexture mask(data.data(), static_cast<int>(data.size()), 2, 2);
    EXPECT_EQ(RowOf(mask, 0), ".#");
    EXPECT_EQ(RowOf(mask, 1), ".#");
}

TEST(HitMaskTexture, DamagedMasksAreRefused)
{
    struct Case {
        const char* what;
        Bytes data;
        int width, height;
    } cases[] = {
        {"table longer than the mask", Bytes{8, 0, 0, 0, 8, 0, 0}, 4, 2},
        {"offset past the end", MakeMask({{4}, {4}}), 4, 2},
        {"runs short of the width", MakeMask({{2, 1}}), 4, 1},
        {"runs short of the width in the last row", MakeMask({{4}, {1, 2}}), 4, 2},
    };
    // Point row 1 of the second case past the data.
    PutU32(cases[1].data, 4, 100);
    // FailureOf gives the failure text. Each case must fail with this message, and the stream
    // prints the case name when one does not.
    for (const Case& c : cases)
        EXPECT_EQ(FailureOf([&] { HitMaskTexture(c.data.data(), static_cast<int>(c.data.size()), c.width, c.height); }),
                  "Invalid hit mask")
            << c.what;
}

// The rule the mask is checked by, walked row by row: each row's runs, read from its offset on,
// reach the width before the data ends.
bool WalkedRowsAreValid(const Bytes& data, int width, int height)
{
    // Multiplying in long long keeps height * 4 from overflowing int.
    if (static_cast<long long>(height) * 4 > static_cast<long long>(data.size()))
        return false;
    for (int row = 0; row < height; ++row) {
        // The offset is read low byte first. The cast on the top byte keeps the 24-bit shift out
        // of int.
        std::size_t position = data[4 * row] | data[4 * row + 1] << 8 | data[4 * row + 2] << 16 |
                               static_cast<std::size_t>(data[4 * row + 3]) << 24;
        long long covered = 0;
        // An empty run adds nothing, so the walk keeps reading. A row may overshoot: at width 4,
        // runs {2, 3} pass at 5.
        while (covered < width) {
            // Running out of data before the width is covered makes the mask invalid.
            if (position >= data.size())
                return false;
            covered += data[position++];
        }
    }
    return true;
}

TEST(HitMaskTexture, MasksAreJudgedAsTheirRowsWalkedOneByOne)
{
    std::mt19937 random(8);
    int valid = 0;
    for (int round = 0; round < 2000; ++round) {
        // Heights 0–4 and widths 0–39, with 0–11 bytes after the table.
        const int height = static_cast<int>(random() % 5);
        const int width = static_cast<int>(random() % 40);
        Bytes data(4 * height + random() % 12);
        for (std::uint8_t& byte : data)
            byte = static_cast<std::uint8_t>(random() % 3 ? random() % 12 : 0);
        // Offsets reach up to two past the data size, so some rows start beyond the end.
        for (int row = 0; row < height; ++row)
            PutU32(data, 4 * row, static_cast<std::uint32_t>(random() % (data.size() + 2)));
        const bool expected = WalkedRowsAreValid(data, width, height);
        valid += expected;
        EXPECT_EQ(FailureOf([&] { HitMaskTexture(data.data(), static_cast<int>(data.size()), width, height); }),
                  expected ? "" : "Invalid hit mask")
            << "round " << round;
    }
    // Ensures that enough random masks are valid for the comparison to mean something.
    EXPECT_GT(valid, 100);
}

// Every row of a 1 MB mask points at the start of one list of empty runs that ends in the
// covering run: checked once, not once per row (which took seconds).
TEST(HitMaskTexture, RowsSharingOneLongListOfEmptyRunsAreCheckedOnce)
{
    const int height = 1 << 17;
    // There are 131072 rows, so the table takes 512 KiB and 512 KiB of zero bytes follow it. Every
    // row points at the first zero, and only the last byte covers the width.
    Bytes data(4 * height + (1 << 19), 0);
    for (int row = 0; row < height; ++row)
        PutU32(data, 4 * row, static_cast<std::uint32_t>(4 * height));
    data.back() = 200;
    HitMaskTexture mask(data.data(), static_cast<int>(data.size()), 200, height);
    EXPECT_EQ(mask.GetMemorySize(), static_cast<int>(data.size()));
    // At 199 the shared walk falls one short, so the whole mask must be refused.
    data.back() = 199;
    EXPECT_EQ(FailureOf([&] { HitMaskTexture(data.data(), static_cast<int>(data.size()), 200, height); }),
              "Invalid hit mask");
}

TEST(HitMaskTexture, EmptyMaskWithoutRowsIsValid)
{
    const Bytes data = {1, 2, 3};
    // With height 0 there is no table, so the three bytes are never read.
    HitMaskTexture mask(data.data(), 3, 5, 0);
    EXPECT_EQ(mask.GetMemorySize(), 3);
    // A mask without rows reports every pixel as outside.
    EXPECT_EQ(mask.GetPixel(0, 0).Value, 0u);
}

TEST(HitMaskTexture, HasNoSystemHandle)
{
    const Bytes data = MakeMask({{1}});
    HitMaskTexture mask(data.data(), static_cast<int>(data.size()), 1, 1);
    EXPECT_EQ(FailureOf([&] { mask.GetSystemHandle(); }), "Hit Mask texture doesn't have a system handle");
}
