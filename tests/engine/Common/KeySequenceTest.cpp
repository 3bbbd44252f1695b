/*
 * Exercises the keyframe track: keys kept in strictly ascending frames, each with an interpolation
 * mode that governs the segment it starts, values looked up at fractional times and blended
 * according to the value type, copies that share one block until one of them changes, and saving
 * and loading through the text and binary archives. Failures are compared as the text that
 * ReadErrorOf gives back, and one death test shows the same fault ending the process.
 */
#include "KeySequence.h"

#include "AnimationTestClasses.h"
#include "BinaryArchive.h"
#include "MemoryStream.h"
#include "TextArchive.h"
#include "StreamText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using AnimationTest::ReadErrorOf;
using Vell::Color;
using Vell::KeyInterpolation;
using Vell::RandomPair;
using Vell::TypedKeySequence;
using Vell::Vector2;

// Interpolation modes passed as plain ints; 7 stands for a mode the sequence does not know. kHold
// matches KeyInterpolation::Hold, as the "20/1" in the SetKey test shows.
constexpr int kLinear = 0;
constexpr int kHold = 1;
constexpr int kClamped = 2;
constexpr int kLoop = 3;

// The fields a sequence saves, as the text archive writes them outside any object.
std::string SaveText(const Vell::KeySequence& keys)
{
    // The archive is given 0 and writes outside any object, so the result is just the three lists,
    // as SavesThreeSingleLineLists checks.
    Vell::MemoryStream stream;
    Vell::OTextArchive archive(stream, 0);
    keys.Save(archive);
    return TestSupport::StreamText(stream);
}

void LoadText(Vell::KeySequence& keys, const std::string& text)
{
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    Vell::ITextArchive archive(stream, "keys");
    keys.Load(archive);
}

template <class T>
std::string Describe(const TypedKeySequence<T>& keys)
{
    // Each key as "frame/mode " with a trailing space, e.g. "0/0 10/1 ".
    std::string text;
    for (int i = 0; i < keys.GetKeyCount(); ++i)
        text += std::to_string(keys.GetKeyFrame(i)) + "/" + std::to_string(keys.GetKeyInterpolation(i)) + " ";
    return text;
}

// Keys 10 at 0, 20 at 10, 0 at 20, 40 at 30, all with one mode.
TypedKeySequence<float> FourFloatKeys(int mode)
{
    // The values rise, fall to 0 and rise again, so each spline segment gets different neighbours,
    // which the mode table below depends on.
    TypedKeySequence<float> keys;
    keys.SetKey(0, 10.0f, mode);
    keys.SetKey(10, 20.0f, mode);
    keys.SetKey(20, 0.0f, mode);
    keys.SetKey(30, 40.0f, mode);
    return keys;
}

TEST(KeySequence, AnEmptySequenceHasNoValueAnywhere)
{
    TypedKeySequence<float> keys;
    float out = 123.0f;
    for (float t : {-10.0f, 0.0f, 5.5f, 1e9f})
        EXPECT_FALSE(keys.GetValue(t, out));
    // A failed lookup leaves the output untouched, and an empty track reports 0 as its last frame.
    EXPECT_EQ(out, 123.0f);
    EXPECT_EQ(keys.GetLastFrame(), 0);
    EXPECT_EQ(keys.GetKeyCount(), 0);
    int index = 77;
    EXPECT_FALSE(keys.FindSegment(3, index));
    EXPECT_FALSE(keys.FindKey(3, index));
    // Neither search writes the index when there is no key at all, unlike the table below, where
    // FindSegment writes 0 before the first key.
    EXPECT_EQ(index, 77);
}

TEST(KeySequence, OneKeyHoldsEverywhereWhateverItsInterpolation)
{
    // Mode 7 is included because a lone key needs no segment, so even an unknown mode holds.
    for (int mode : {kLinear, kHold, kClamped, kLoop, 7}) {
        TypedKeySequence<float> keys;
        keys.SetKey(4, 2.5f, mode);
        for (float t : {-100.0f, 0.0f, 4.0f, 4.9f, 1000.0f}) {
            float out = 0.0f;
            EXPECT_TRUE(keys.GetValue(t, out)) << mode << " at " << t;
            EXPECT_EQ(out, 2.5f) << mode << " at " << t;
        }
        EXPECT_EQ(keys.GetLastFrame(), 4);
    }
}

TEST(KeySequence, FindSegmentAndFindKeyUseTheFramesAroundThem)
{
    TypedKeySequence<float> keys = FourFloatKeys(kLinear);
    struct Row {
        int frame;
        bool segmentFound;
        int segment;
        bool keyFound;
    };
    // FindSegment gives the last key at or before the frame and fails before the first key while
    // still writing 0; FindKey succeeds only on an exact key frame and otherwise leaves the index
    // alone, which the -1 check relies on.
    const Row rows[] = {
        {-5, false, 0, false}, {0, true, 0, true}, {9, true, 0, false},  {10, true, 1, true},
        {11, true, 1, false},  {30, true, 3, true}, {99, true, 3, false},
    };
    for (const Row& row : rows) {
        int segment = -1;
        EXPECT_EQ(keys.FindSegment(row.frame, segment), row.segmentFound) << row.frame;
        EXPECT_EQ(segment, row.segment) << row.frame;
        int key = -1;
        EXPECT_EQ(keys.FindKey(row.frame, key), row.keyFound) << row.frame;
        EXPECT_EQ(key, row.keyFound ? row.segment : -1) << row.frame;
    }
}

TEST(KeySequence, EachInterpolationModeBlendsItsSegment)
{
    struct Row {
        int mode;
        float t;
        float expected;
    };
    // A segment blends by the mode of the key that starts it; here all keys share one mode. Linear
    // at 5, halfway from 10 to 20, gives 15, and hold keeps the starting key's value up to the
    // next frame.
    const Row rows[] = {
        // Before the first key, at every key and after the last key, in every mode.
        {kLinear, -3.0f, 10.0f}, {kHold, -3.0f, 10.0f}, {kClamped, -3.0f, 10.0f}, {kLoop, -3.0f, 10.0f},
        {kLinear, 10.0f, 20.0f}, {kHold, 10.0f, 20.0f}, {kClamped, 10.0f, 20.0f}, {kLoop, 10.0f, 20.0f},
        {kLinear, 20.0f, 0.0f},  {kHold, 20.0f, 0.0f},  {kClamped, 20.0f, 0.0f},  {kLoop, 20.0f, 0.0f},
        {kLinear, 31.0f, 40.0f}, {kHold, 31.0f, 40.0f}, {kClamped, 31.0f, 40.0f}, {kLoop, 31.0f, 40.0f},
        // Inside segments.
        {kLinear, 5.0f, 15.0f},
        {kLinear, 25.0f, 20.0f},
        {kHold, 5.0f, 10.0f},
        {kHold, 29.0f, 0.0f},
        // The first segment: clamped takes key 0 as its own neighbour, the loop takes key 2 (n - 2).
        {kClamped, 5.0f, 16.25f},
        {kLoop, 5.0f, 16.875f},
        // A middle segment has real neighbours either way.
        {kClamped, 15.0f, 8.125f},
        {kLoop, 15.0f, 8.125f},
        // The last segment: clamped takes the last key after it, the loop takes key 1.
        {kClamped, 25.0f, 18.75f},
        {kLoop, 25.0f, 20.0f},
    };
    // Spline numbers at 5.0, halfway through segment 0: clamped uses neighbours 10, 10, 20, 0 and
    // gets 16.25, the loop puts key 2's 0 first and gets 16.875; at 25 the clamped neighbours are
    // 20, 0, 40, 40, giving 18.75.
    for (const Row& row : rows) {
        TypedKeySequence<float> keys = FourFloatKeys(row.mode);
        float out = -1.0f;
        ASSERT_TRUE(keys.GetValue(row.t, out)) << row.mode << " at " << row.t;
        EXPECT_FLOAT_EQ(out, row.expected) << row.mode << " at " << row.t;
    }
}

TEST(KeySequence, TheTruncatedFrameOnlyChoosesTheSegment)
{
    // The frame is truncated only to pick the segment; the blend uses the exact time, so 9.99
    // gives 999, not the 900 of frame 9.
    TypedKeySequence<float> keys;
    keys.SetKey(0, 0.0f, kLinear);
    keys.SetKey(10, 1000.0f, kLinear);
    float out = 0.0f;
    ASSERT_TRUE(keys.GetValue(9.99f, out));
    EXPECT_NEAR(out, 999.0f, 0.01f);

    TypedKeySequence<float> negative;
    negative.SetKey(-10, 0.0f, kLinear);
    negative.SetKey(10, 20.0f, kLinear);
    // Between -10 and 10 the weight is (-5.5 + 10) / 20, so the value is 4.5; -0.5 truncates to
    // frame 0, still in the same segment, and blends to 9.5.
    ASSERT_TRUE(negative.GetValue(-5.5f, out));
    EXPECT_FLOAT_EQ(out, 4.5f);
    ASSERT_TRUE(negative.GetValue(-0.5f, out)); // truncates toward zero, to frame 0
    EXPECT_FLOAT_EQ(out, 9.5f);
}

TEST(KeySequence, ClampedSplineWithTwoKeysUsesTheEndsAsNeighbours)
{
    TypedKeySequence<float> keys;
    keys.SetKey(0, 0.0f, kClamped);
    keys.SetKey(10, 10.0f, kClamped);
    float out = 0.0f;
    ASSERT_TRUE(keys.GetValue(5.0f, out));
    // With two keys the clamped spline repeats each end as its neighbour (0, 0, 10, 10), which at
    // the midpoint lands on the straight line, 5.
    EXPECT_FLOAT_EQ(out, Vell::CatmullRom(0.5f, 0.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_FLOAT_EQ(out, 5.0f);
}

TEST(KeySequence, AnUnknownInterpolationYieldsNoValueInItsSegmentOnly)
{
    TypedKeySequence<float> keys;
    keys.SetKey(0, 1.0f, kLinear);
    // Key 1's unknown mode spoils only the segment it starts, 10 up to 20; segment 0 stays linear
    // (9.0 gives 1 + 0.9) and the final key still holds.
    keys.SetKey(10, 2.0f, 7);
    keys.SetKey(20, 3.0f, 7);
    float out = -1.0f;
    EXPECT_FALSE(keys.GetValue(10.0f, out));
    EXPECT_FALSE(keys.GetValue(19.9f, out));
    EXPECT_EQ(out, -1.0f);
    EXPECT_TRUE(keys.GetValue(-1.0f, out));
    EXPECT_EQ(out, 1.0f);
    EXPECT_TRUE(keys.GetValue(9.0f, out));
    EXPECT_FLOAT_EQ(out, 1.9f);
    EXPECT_TRUE(keys.GetValue(20.0f, out)); // the last key holds whatever its mode
    EXPECT_EQ(out, 3.0f);
}

TEST(KeySequence, VectorsBlendPerComponentAndFollowSplines)
{
    TypedKeySequence<Vector2> keys;
    keys.SetKey(0, Vector2(0, 10), kLinear);
    // The key at 10 carries the clamped mode, so only segment 10..20 is a spline, with key 0
    // before it and key 2 repeated after it; for Y that is 10, 30, -10, -10, giving 11.25.
    keys.SetKey(10, Vector2(10, 30), kClamped);
    keys.SetKey(20, Vector2(20, -10), kLinear);
    Vector2 out(0, 0);
    ASSERT_TRUE(keys.GetValue(2.5f, out));
    EXPECT_FLOAT_EQ(out.X, 2.5f);
    EXPECT_FLOAT_EQ(out.Y, 15.0f);
    ASSERT_TRUE(keys.GetValue(15.0f, out));
    const Vector2 expected =
        Vell::CatmullRom(0.5f, Vector2(0, 10), Vector2(10, 30), Vector2(20, -10), Vector2(20, -10));
    EXPECT_FLOAT_EQ(out.X, expected.X);
    EXPECT_FLOAT_EQ(out.Y, expected.Y);
    EXPECT_FLOAT_EQ(out.Y, 11.25f);
}

TEST(KeySequence, ColoursBlendInFixedPoint)
{
    struct Row {
        std::uint32_t a;
        std::uint32_t b;
        float t; // keys at 0 and 10
        std::uint32_t expected;
    };
    // Channels blend separately and the expected values drop the fraction: 255 halfway to 0 gives
    // 0x7F, and a quarter of 255 gives 0x3F.
    const Row rows[] = {
        {0xFF000000u, 0x00000000u, 5.0f, 0x7F000000u}, // only alpha differs: RGB kept
        {0xFFFFFFFFu, 0xFF000000u, 5.0f, 0xFF7F7F7Fu},
        {0x80402010u, 0x80402010u, 5.0f, 0x80402010u},
        {0x00000000u, 0xFFFFFFFFu, 2.5f, 0x3F3F3F3Fu},
        {0x00000000u, 0xFFFFFFFFu, 0.0f, 0x00000000u},
    };
    for (const Row& row : rows) {
        TypedKeySequence<Color> keys;
        keys.SetKey(0, Color(row.a), kLinear);
        keys.SetKey(10, Color(row.b), kLinear);
        Color out(0u);
        ASSERT_TRUE(keys.GetValue(row.t, out));
        EXPECT_EQ(out.Value, row.expected) << std::hex << row.a << " " << row.b;
    }
}

TEST(KeySequence, ColourSplinesClampOvershootingChannels)
{
    // Red runs 0, 200, 255, 0 and overshoots 255; green runs 255, 55, 0, 255 and undershoots 0;
    // blue runs 0, 100, 200, 0 and stays inside (181.6).
    TypedKeySequence<Color> keys;
    // Frame 16 lies 0.6 of the way through segment 1; red and green are clamped to 255 and 0, and
    // blue's 181.6 is kept as 0xB5 with its fraction dropped.
    keys.SetKey(0, Color(0xFF00FF00u), kClamped);
    keys.SetKey(10, Color(0xFFC83764u), kClamped);
    keys.SetKey(20, Color(0xFFFF00C8u), kClamped);
    keys.SetKey(30, Color(0xFF00FF00u), kClamped);
    Color out(0u);
    ASSERT_TRUE(keys.GetValue(16.0f, out));
    EXPECT_EQ(out.Value, 0xFFFF00B5u);
}

TEST(KeySequence, RandomPairsBlendLinearlyAndHoldUnderSplines)
{
    // Segment 0 is linear and blends the first number from 0 to 10 (5 at frame 5); segment 1
    // starts with a clamped key, and there the pair holds the starting key (10, 4) instead of
    // following a spline.
    TypedKeySequence<RandomPair> keys;
    keys.SetKey(0, RandomPair(0, 4), kLinear);
    keys.SetKey(10, RandomPair(10, 4), kClamped);
    keys.SetKey(20, RandomPair(30, 0), kLinear);
    RandomPair out;
    ASSERT_TRUE(keys.GetValue(5.0f, out));
    EXPECT_EQ(out, RandomPair(5, 4));
    ASSERT_TRUE(keys.GetValue(15.0f, out));
    EXPECT_EQ(out, RandomPair(10, 4));
}

TEST(KeySequence, WholeNumbersFlagsEnumerationsAndStringsStep)
{
    // Whatever the mode, these types keep the starting key's value until the next key frame: 9.5
    // still gives 5 and "a", and the string switches to "b" exactly at 10.
    for (int mode : {kLinear, kHold, kClamped, kLoop}) {
        TypedKeySequence<int> numbers;
        numbers.SetKey(0, 5, mode);
        numbers.SetKey(10, 100, mode);
        int number = 0;
        ASSERT_TRUE(numbers.GetValue(9.5f, number));
        EXPECT_EQ(number, 5) << mode;

        TypedKeySequence<std::string> texts;
        texts.SetKey(0, "a", mode);
        texts.SetKey(10, "b", mode);
        std::string text;
        ASSERT_TRUE(texts.GetValue(9.5f, text));
        EXPECT_EQ(text, "a") << mode;
        ASSERT_TRUE(texts.GetValue(10.0f, text));
        EXPECT_EQ(text, "b") << mode;

        TypedKeySequence<Vell::BlendMode> modes;
        modes.SetKey(0, Vell::BlendMode::Add, mode);
        modes.SetKey(10, Vell::BlendMode::Opaque, mode);
        Vell::BlendMode blend = Vell::BlendMode::Default;
        ASSERT_TRUE(modes.GetValue(5.0f, blend));
        EXPECT_EQ(blend, Vell::BlendMode::Add) << mode;
    }
}

TEST(KeySequence, SetKeyKeepsFramesStrictlyAscending)
{
    TypedKeySequence<int> keys;
    // Keys arrive out of order to check that SetKey sorts them; setting a frame that exists
    // replaces its value and mode in place instead of adding a key.
    keys.SetKey(20, 2, kLinear);
    keys.SetKey(0, 0, kLinear);
    keys.SetKey(30, 3, kLinear);
    keys.SetKey(10, 1, kLinear); // between two keys
    EXPECT_EQ(Describe(keys), "0/0 10/0 20/0 30/0 ");
    keys.SetKey(20, 22, KeyInterpolation::Hold); // on an existing frame
    EXPECT_EQ(Describe(keys), "0/0 10/0 20/1 30/0 ");
    EXPECT_EQ(keys.GetKeyValue(2), 22);
    EXPECT_EQ(keys.GetLastFrame(), 30);
    // Indices shift after a removal: once index 0 (frame 0) is gone, index 2 is frame 30.
    keys.RemoveKey(0);
    keys.RemoveKey(2);
    EXPECT_EQ(Describe(keys), "10/0 20/1 ");
    EXPECT_EQ(keys.GetKeyValue(0), 1);
}


// Test that a long track (past the short scan, through several growths of its block) of values
// that own memory keeps every key, in frame order, through inserts, removals and a copy taken
// halfway, and that the lookups agree with a plain search of its frames.
TEST(KeySequence, LongTracksKeepTheirKeysThroughGrowthAndSharing)
{
    auto text = [](int frame) { return "a key value too long to be stored inline, frame " + std::to_string(frame); };
    TypedKeySequence<std::string> keys;
    TypedKeySequence<std::string> halfway;
    for (int j = 0; j < 20; ++j) {
        // Since 7 and 20 share no factor, j * 7 % 20 visits each of 0..19 once, so all twenty
        // frames are distinct and arrive scrambled.
        const int frame = (j * 7 % 20) * 5; // 0, 35, 70, 5, 40, ... : every multiple of 5 below 100
        keys.SetKey(frame, text(frame), kLinear);
        if (j == 9)
            halfway = keys;
    }
    // After index 0 (frame 0) goes, the keys are 5..95, so index 10 is frame 55, which is why 55
    // is left out below.
    keys.RemoveKey(0);
    keys.RemoveKey(10);
    std::vector<int> frames;
    for (int frame = 5; frame < 100; frame += 5)
        if (frame != 55)
            frames.push_back(frame);
    ASSERT_EQ(keys.GetKeyCount(), static_cast<int>(frames.size()));
    for (int i = 0; i < keys.GetKeyCount(); ++i) {
        EXPECT_EQ(keys.GetKeyFrame(i), frames[i]);
        EXPECT_EQ(keys.GetKeyValue(i), text(frames[i]));
    }
    for (int frame = -1; frame <= 101; ++frame) {
        // The reference comes from the sorted frame list: upper_bound counts the keys at or before
        // the frame, so the segment is that count minus one, or 0 with a failed search before the
        // first key.
        const int after = static_cast<int>(std::upper_bound(frames.begin(), frames.end(), frame) - frames.begin());
        int segment = -1;
        EXPECT_EQ(keys.FindSegment(frame, segment), after > 0) << frame;
        EXPECT_EQ(segment, after > 0 ? after - 1 : 0) << frame;
        int key = -1;
        const bool onKey = after > 0 && frames[after - 1] == frame;
        EXPECT_EQ(keys.FindKey(frame, key), onKey) << frame;
        EXPECT_EQ(key, onKey ? after - 1 : -1) << frame;
    }
    // The copy taken after ten inserts keeps those ten keys and holds its block alone, since the
    // later inserts into keys detached keys from it.
    EXPECT_EQ(Describe(halfway), "0/0 5/0 10/0 15/0 35/0 40/0 45/0 70/0 75/0 80/0 ");
    EXPECT_EQ(halfway.GetKeyValue(4), text(35));
    EXPECT_EQ(halfway.GetReferenceCount(), 1);
}
TEST(KeySequence, CopiesShareTheirKeysUntilOneChanges)
{
    TypedKeySequence<float> original = FourFloatKeys(kLinear);
    TypedKeySequence<float> copy(original);
    // A copy points at the same data block and raises its reference count instead of copying the
    // keys.
    EXPECT_EQ(copy.GetData(), original.GetData());
    EXPECT_EQ(original.GetReferenceCount(), 2);

    // Reading never detaches.
    float out = 0.0f;
    // Neither a lookup nor SaveText detaches the copy.
    copy.GetValue(5.0f, out);
    SaveText(copy);
    EXPECT_EQ(copy.GetData(), original.GetData());

    // The first change copies the block for the changing sequence only, so both counts drop back
    // to 1 and the original keeps 20.
    copy.SetKey(10, 99.0f, kLinear);
    EXPECT_NE(copy.GetData(), original.GetData());
    EXPECT_EQ(original.GetReferenceCount(), 1);
    EXPECT_EQ(copy.GetReferenceCount(), 1);
    EXPECT_EQ(original.GetKeyValue(1), 20.0f);
    EXPECT_EQ(copy.GetKeyValue(1), 99.0f);

    // Removing and loading detach too; assignment shares again and releases the old block.
    TypedKeySequence<float> second(original);
    second.RemoveKey(0);
    EXPECT_EQ(original.GetKeyCount(), 4);
    EXPECT_EQ(second.GetKeyCount(), 3);
    TypedKeySequence<float> third(original);
    // Loading adds to the keys held: the copy's four keys plus the one at 40 make five, while the
    // original keeps four.
    LoadText(third, "Frames [ 40 ] Attributes [ 0 ] Keys [ 1.0 ]");
    EXPECT_EQ(original.GetKeyCount(), 4);
    EXPECT_EQ(third.GetKeyCount(), 5);
    third = original;
    EXPECT_EQ(third.GetData(), original.GetData());
    EXPECT_EQ(original.GetReferenceCount(), 2);
    // Assigning a block the sequence already shares leaves the count at 2, and a copy leaving its
    // scope gives its reference back.
    third = original;
    EXPECT_EQ(original.GetReferenceCount(), 2);
    {
        TypedKeySequence<float> fourth(third);
        EXPECT_EQ(original.GetReferenceCount(), 3);
    }
    EXPECT_EQ(original.GetReferenceCount(), 2);
}

TEST(KeySequence, SavesThreeSingleLineLists)
{
    TypedKeySequence<float> floats;
    floats.SetKey(20, 1.0f, kLinear);
    floats.SetKey(0, 0.5f, kHold);
    // Keys were set at 20 then 0, yet the lists come out in frame order, with modes under
    // Attributes and values with five decimals.
    EXPECT_EQ(SaveText(floats), "Frames [ 0 20 ]\nAttributes [ 1 0 ]\nKeys [ 0.50000 1.00000 ]\n");

    TypedKeySequence<Vector2> vectors;
    vectors.SetKey(-3, Vector2(1, 2), kLinear);
    vectors.SetKey(5, Vector2(3, 4), 7);
    EXPECT_EQ(SaveText(vectors),
              "Frames [ -3 5 ]\nAttributes [ 0 7 ]\nKeys [ [ 1.00000 2.00000 ] [ 3.00000 4.00000 ] ]\n");

    TypedKeySequence<Color> colours;
    colours.SetKey(0, Color(0x0000FF00u), kLinear);
    EXPECT_EQ(SaveText(colours), "Frames [ 0 ]\nAttributes [ 0 ]\nKeys [ 0x0000FF00 ]\n");

    TypedKeySequence<std::string> texts;
    TypedKeySequence<bool> flags;
    TypedKeySequence<HorizontalAlignment> alignments;
    texts.SetKey(0, "a \"b\"", kLinear);
    flags.SetKey(0, true, kLinear);
    alignments.SetKey(0, HorizontalAlignment::Right, kLinear);
    // Strings are quoted with inner quotes escaped, flags are written as true, the enum as its
    // integer, and an empty track as three empty lists.
    EXPECT_EQ(SaveText(texts), "Frames [ 0 ]\nAttributes [ 0 ]\nKeys [ \"a \\\"b\\\"\" ]\n");
    EXPECT_EQ(SaveText(flags), "Frames [ 0 ]\nAttributes [ 0 ]\nKeys [ true ]\n");
    EXPECT_EQ(SaveText(alignments), "Frames [ 0 ]\nAttributes [ 0 ]\nKeys [ 2 ]\n");

    TypedKeySequence<unsigned int> empty;
    EXPECT_EQ(SaveText(empty), "Frames [ ]\nAttributes [ ]\nKeys [ ]\n");
}

TEST(KeySequence, LoadingSortsFramesAndAddsToTheKeysHeld)
{
    TypedKeySequence<float> keys;
    keys.SetKey(10, 5.0f, kHold);
    // Lists may be separated by CRLF; frame 20 appears twice and the later entry (3.0, mode 2)
    // wins, while the key already held at 10 survives the load.
    LoadText(keys, "Frames [ 20 0 20 ]\r\nAttributes [ 1 0 2 ]\r\nKeys [ 2.0 1.0 3.0 ]");
    EXPECT_EQ(Describe(keys), "0/0 10/1 20/2 ");
    EXPECT_EQ(keys.GetKeyValue(0), 1.0f);
    EXPECT_EQ(keys.GetKeyValue(1), 5.0f);
    EXPECT_EQ(keys.GetKeyValue(2), 3.0f); // a repeated frame keeps the last key read for it

    TypedKeySequence<RandomPair> pairs;
    LoadText(pairs, "Frames [ 1 ] Attributes [ 0 ] Keys [ [ 0.5 0.1 ] ]");
    // A random pair is read as a nested two-number list.
    EXPECT_EQ(pairs.GetKeyValue(0), RandomPair(0.5f, 0.1f));
}

TEST(KeySequence, KeysSurviveTheTextAndBinaryArchives)
{
    TypedKeySequence<Vector2> keys;
    // Negative frames, a large value and non-default modes make a lossy round trip show; both
    // round trips are compared through their saved text.
    keys.SetKey(-7, Vector2(1.25f, -2), kLoop);
    keys.SetKey(3, Vector2(0, 1e6f), kHold);

    TypedKeySequence<Vector2> fromText;
    LoadText(fromText, SaveText(keys));
    EXPECT_EQ(SaveText(fromText), SaveText(keys));

    // The binary writer collects the data first and WriteTo puts it into a stream, whose bytes are
    // then read back through a second stream.
    Vell::OBinaryArchive writer;
    keys.Save(writer);
    Vell::MemoryStream stream;
    writer.WriteTo(stream);
    Vell::MemoryStream input(stream.GetData(), stream.GetSize(), 0);
    Vell::IBinaryArchive reader(input, "keys");
    TypedKeySequence<Vector2> fromWords;
    fromWords.Load(reader);
    EXPECT_EQ(SaveText(fromWords), SaveText(keys));
}

TEST(KeySequence, MalformedKeyListsAreRefused)
{
    TypedKeySequence<float> keys;
    // Fields must come in the order Frames, Attributes, Keys; unequal list lengths fail at one
    // check with an empty message, whether Attributes or Keys is the odd one, and none of these
    // loads leaves a key behind.
    EXPECT_EQ(ReadErrorOf([&] { LoadText(keys, "Attributes [ 0 ] Frames [ 0 ] Keys [ 1.0 ]"); }),
              "Unexpected field name: Attributes (Common/Archive:21)");
    EXPECT_EQ(ReadErrorOf([&] { LoadText(keys, "Frames [ 0 10 ] Attributes [ 0 ] Keys [ 1.0 2.0 ]"); }),
              " (Common/KeySequence:370)");
    EXPECT_EQ(ReadErrorOf([&] { LoadText(keys, "Frames [ 0 ] Attributes [ 0 ] Keys [ 1.0 2.0 ]"); }),
              " (Common/KeySequence:370)");
    EXPECT_EQ(keys.GetKeyCount(), 0);
}

TEST(KeySequence, IndicesOutsideTheKeysStopTheProgram)
{
    TypedKeySequence<int> keys;
    keys.SetKey(0, 1, kLinear);
    // Every indexed accessor and RemoveKey report the same bounds failure, for indices past the
    // end and below zero, and the failed removal keeps the key.
    const std::string outOfBounds = "Index out of bounds (Common/KeySequence:112)";
    EXPECT_EQ(ReadErrorOf([&] { keys.GetKeyFrame(1); }), outOfBounds);
    EXPECT_EQ(ReadErrorOf([&] { keys.GetKeyInterpolation(-1); }), outOfBounds);
    EXPECT_EQ(ReadErrorOf([&] { keys.GetKeyValue(1); }), outOfBounds);
    EXPECT_EQ(ReadErrorOf([&] { keys.RemoveKey(1); }), outOfBounds);
    EXPECT_EQ(keys.GetKeyCount(), 1);
}

using KeySequenceDeathTest = testing::Test;

TEST_F(KeySequenceDeathTest, UnequalListsAreFatalWithoutAGuard)
{
    TypedKeySequence<float> keys;
    // Outside ReadErrorOf the same unequal lists end the process with exit code 1 and the
    // assertion's file and line.
    EXPECT_EXIT(LoadText(keys, "Frames [ 0 10 ] Attributes [ 0 ] Keys [ 1.0 2.0 ]"), testing::ExitedWithCode(1),
                "Assertion failed in file \"Common/KeySequence\", line 370");
}

} // namespace
