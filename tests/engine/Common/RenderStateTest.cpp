/*
 * Checks that a default-constructed render state starts with the identity transform, an all-ones
 * tint value and blend 0.
 */
#include "RenderState.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderState, FreshStateIsIdentityWhiteAndDefaultBlend)
{
    const Vell::RenderState state;
    EXPECT_EQ(state.Transform, Vell::Matrix32::Identity());
    EXPECT_EQ(state.Tint.Value, 0xFFFFFFFFu);
    EXPECT_EQ(state.Blend, 0);
}

} // namespace
