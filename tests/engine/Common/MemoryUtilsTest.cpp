#include "MemoryUtils.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(MemoryUtils, BlocksAreCopiedMovedAndFilled)
{
    char block[8] = "abcdefg";
    Vell::MemMove(block + 2, block, 4); // overlapping
    EXPECT_STREQ(block, "ababcdg");

    char copy[8] = {};
    Vell::MemCopy(copy, "1234567", 8);
    EXPECT_STREQ(copy, "1234567");

    // The size comes before the value.
    Vell::MemSet(copy, 3, 'z');
    EXPECT_STREQ(copy, "zzz4567");

    // Empty blocks may be null.
    Vell::MemCopy(nullptr, nullptr, 0);
    Vell::MemMove(nullptr, nullptr, 0);
    Vell::MemSet(nullptr, 0, 0);
}

} // namespace
