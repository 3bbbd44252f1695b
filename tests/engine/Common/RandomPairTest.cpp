/*
 * Tests RandomPair, a median with a variation: its samples, its default value and its text-archive
 * form through PropertyValue<RandomPair>. WriteValue and ReadValue pass a value through an
 * OTextArchive or ITextArchive over a memory stream.
 */
#include "RandomPair.h"

#include "MemoryStream.h"
#include "TextArchive.h"
#include "StreamText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <class T>
std::string WriteValue(const T& value)
{
    Vell::MemoryStream stream;
    Vell::OTextArchive archive(stream, 0);
    Vell::PropertyValue<T>::Write(archive, value);
    return TestSupport::StreamText(stream);
}

template <class T>
T ReadValue(const std::string& text)
{
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    Vell::ITextArchive archive(stream, "value");
    return Vell::PropertyValue<T>::Read(archive);
}

TEST(RandomPair, SamplesSpreadAroundTheMedian)
{
    // A variation of 0 pins both samplers to the median; with 10 and 4, uniform samples must stay
    // within 8 to 12 and normal ones within six variations of 10.
    const Vell::RandomPair fixed(3.0f, 0.0f);
    const Vell::RandomPair spread(10.0f, 4.0f);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(fixed.GetUniform(), 3.0f);
        EXPECT_EQ(fixed.GetNormal(), 3.0f);
        const float uniform = spread.GetUniform();
        EXPECT_GE(uniform, 8.0f);
        EXPECT_LE(uniform, 12.0f);
        const float normal = spread.GetNormal();
        EXPECT_GE(normal, 10.0f - 6.0f * 4.0f);
        EXPECT_LE(normal, 10.0f + 6.0f * 4.0f);
    }
    // The default pair is median 0 with variation 0.
    EXPECT_EQ(Vell::RandomPair(), Vell::RandomPair(0.0f, 0.0f));
}

TEST(RandomPair, ArchivesAsAListOfMedianAndVariation)
{
    EXPECT_EQ(WriteValue(Vell::RandomPair(0.5f, 0.1f)), "[ 0.50000 0.10000 ]");
    EXPECT_EQ(ReadValue<Vell::RandomPair>("[ 0.5 0.1 ]"), Vell::RandomPair(0.5f, 0.1f));
    // Equals has no tolerance: a variation of 1e-6 already differs from 0.
    EXPECT_FALSE(Vell::PropertyValue<Vell::RandomPair>::Equals(Vell::RandomPair(1, 0), Vell::RandomPair(1, 1e-6f)));
}

} // namespace
