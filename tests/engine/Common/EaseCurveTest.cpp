/*
 * Checks that EaseParameters go through a text archive as a bracketed list of three floats in
 * field order, and that EaseCurve::Evaluate returns its input unchanged while keeping the
 * parameters it was built with.
 */
#include "EaseCurve.h"

#include "MemoryStream.h"
#include "TextArchive.h"
#include "StreamText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string WriteParameters(const Vell::EaseParameters& value)
{
    Vell::MemoryStream stream;
    Vell::OTextArchive archive(stream, 0);
    Vell::PropertyValue<Vell::EaseParameters>::Write(archive, value);
    return TestSupport::StreamText(stream);
}

Vell::EaseParameters ReadParameters(const std::string& text)
{
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    Vell::ITextArchive archive(stream, "value");
    return Vell::PropertyValue<Vell::EaseParameters>::Read(archive);
}

TEST(EaseParameters, ArchiveAsAListOfThreeFloatsInFieldOrder)
{
    // Defaults write as 0, 0 and 0.5 with five decimals; the three read values land in the
    // constructor's arguments in the same order.
    EXPECT_EQ(WriteParameters(Vell::EaseParameters()), "[ 0.00000 0.00000 0.50000 ]");
    EXPECT_EQ(ReadParameters("[ 1 2 3 ]"), Vell::EaseParameters(1, 2, 3));
}

TEST(EaseCurve, EasedTimeIsLinearTime)
{
    const Vell::EaseCurve curve(Vell::EaseParameters(0.3f, 0.7f, 0.1f));
    for (float u : {0.0f, 0.25f, 0.999f, 1.0f})
        EXPECT_EQ(curve.Evaluate(u), u);
    EXPECT_EQ(curve.GetParameters(), Vell::EaseParameters(0.3f, 0.7f, 0.1f));
}

} // namespace
