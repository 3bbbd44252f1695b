/*
 * Tests the animator collection that Animated exposes as "Animators". It covers text round trips,
 * dropping tracks of load-only properties on read, and refusing a second track for one property or
 * items that are not animators. It also covers lookup by property name and Assign. Helpers build
 * text in the exact tab-and-CRLF layout that WriteText produces, so a read followed by a write can
 * be compared with the input byte for byte. Comparing LiveObjects before and after a read shows
 * whether an Animated object outlived it.
 */
#include "AnimatorCollection.h"

#include "AnimationTestClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace AnimationTest;
using Vell::Animator;
using Vell::TypedAnimator;

// An object of class AnimationTest::Animated holding the given animator items.
std::string AnimatedText(const std::string& items)
{
    // The indentation and line endings match the writer's output, which the round-trip tests rely
    // on.
    return "\"AnimationTest::Animated\" {\r\n\tAnimators [\r\n" + items + "\t]\r\n}\r\n";
}

std::string FloatTrack(const char* property, const char* frame, const char* value)
{
    // Builds a float track with one key whose frame and value are inserted as given, with the
    // attribute fixed at 0. The writer emits five decimals, so only values spelt that way, like
    // "12.50000", compare equal after a round trip.
    return std::string("\t\t\"Vell::TypedAnimator<float>\" {\r\n\t\t\tProperty \"") + property +
           "\"\r\n\t\t\tFrames [ " + frame + " ]\r\n\t\t\tAttributes [ 0 ]\r\n\t\t\tKeys [ " + value +
           " ]\r\n\t\t}\r\n";
}

std::string PropertiesOf(const Vell::AnimatorCollection& animators)
{
    std::string text;
    // A null item prints as "-" so a gap stays visible. Every name is followed by a space, hence
    // the trailing space in each expected string.
    for (Animator* animator : animators)
        text += (animator ? animator->GetProperty()->GetName() : std::string("-")) + " ";
    return text;
}

TEST(AnimatorCollection, AnObjectReadsAndWritesItsTracks)
{
    const std::string text = AnimatedText(FloatTrack("Rotation@AnimationTest::Animated", "0", "12.50000") +
                                          "\t\t\"Vell::TypedAnimator<Vell::Vector2>\" {\r\n"
                                          "\t\t\tProperty \"Position@AnimationTest::Animated\"\r\n"
                                          "\t\t\tFrames [ 0 20 ]\r\n"
                                          "\t\t\tAttributes [ 2 3 ]\r\n"
                                          "\t\t\tKeys [ [ 1.00000 2.00000 ] [ 3.00000 4.00000 ] ]\r\n"
                                          "\t\t}\r\n");
    // ReadText hands back an owned object; the unique_ptr frees it even when an assertion below
    // returns early.
    std::unique_ptr<Vell::Object> object(ReadText(text));
    auto* animated = Vell::DynamicCast<Animated>(object.get());
    ASSERT_NE(animated, nullptr);
    EXPECT_EQ(PropertiesOf(animated->m_animators), "Rotation Position ");
    // The collection keeps the owner it was constructed with, which Animated sets to itself.
    EXPECT_EQ(animated->m_animators.GetOwner(), animated);
    EXPECT_EQ(WriteText(*animated), text);
}

TEST(AnimatorCollection, TracksOfLoadOnlyPropertiesVanishOnReading)
{
    // OldAlpha is load-only, so its track is accepted on reading and then discarded, while the
    // Rotation track after it is kept.
    const std::string text = AnimatedText(FloatTrack("OldAlpha@AnimationTest::Animated", "0", "0.5") +
                                          FloatTrack("Rotation@AnimationTest::Animated", "0", "1.00000"));
    const int liveBefore = LiveObjects();
    {
        std::unique_ptr<Vell::Object> object(ReadText(text));
        auto* animated = Vell::DynamicCast<Animated>(object.get());
        ASSERT_NE(animated, nullptr);
        EXPECT_EQ(PropertiesOf(animated->m_animators), "Rotation ");
        // 1.0f is the member's initial value, so the discarded track's key of 0.5 was never
        // applied.
        EXPECT_EQ(animated->GetOldAlpha(), 1.0f);
        EXPECT_EQ(WriteText(*animated), AnimatedText(FloatTrack("Rotation@AnimationTest::Animated", "0", "1.00000")));
    }
    // The object went out of scope above; an equal count means the read left no extra Animated
    // alive.
    EXPECT_EQ(LiveObjects(), liveBefore);
}

TEST(AnimatorCollection, TwoTracksOfOnePropertyAreRefused)
{
    Animated animated;
    animated.m_animators.Add(MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    animated.m_animators.Add(MakeAnimator<Vell::Vector2>("Position@AnimationTest::Animated"));
    // A second Rotation track is refused with an Animator error whose message is empty;
    // ReadErrorOf catches it and reports only the location.
    EXPECT_EQ(ReadErrorOf([&] { animated.m_animators.Add(MakeAnimator<float>("Rotation@AnimationTest::Animated")); }),
              " (Common/Animator:100)");
    EXPECT_EQ(animated.m_animators.GetCount(), 3u); // the guard leaves the owned item in place
    // The refused third item is still in place, so it is trimmed off before the collection is used
    // again.
    animated.m_animators.Resize(2);

    // Replacing an entry by a track of its own property is fine; of a neighbour's, it is not.
    animated.m_animators.SetAt(0, MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    // Inserting a Position track at 0 would give the collection two Position tracks, so it is
    // refused even though no existing slot is overwritten.
    EXPECT_EQ(ReadErrorOf([&] {
                  animated.m_animators.InsertAt(0, MakeAnimator<Vell::Vector2>("Position@AnimationTest::Animated"));
              }),
              " (Common/Animator:100)");

    // Tracks of same-named properties of different classes are different tracks.
    AnimatedLeaf leaf;
    leaf.m_animators.Add(MakeAnimator<float>("Weight@AnimationTest::AnimatedLeaf"));
    leaf.m_animators.Add(MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    // Both adds succeed on the derived class's collection, one track per distinct property.
    EXPECT_EQ(leaf.m_animators.GetCount(), 2u);

    const int liveBefore = LiveObjects();
    // A duplicate inside read text fails the whole read. ReadText returns nothing here, so the
    // partly built object must be destroyed by the read itself, which the count check below
    // confirms.
    EXPECT_EQ(ReadErrorOf([&] {
                  ReadText(AnimatedText(FloatTrack("Rotation@AnimationTest::Animated", "0", "1") +
                                        FloatTrack("Rotation@AnimationTest::Animated", "5", "2")));
              }),
              " (Common/Animator:100)");
    EXPECT_EQ(LiveObjects(), liveBefore);
}

TEST(AnimatorCollection, ItemsThatAreNoAnimatorsAreRefused)
{
    // Object and Animated are both known classes but not animators, so the collection reader
    // refuses them as items.
    EXPECT_EQ(ReadErrorOf([] { ReadText(AnimatedText("\t\t\"Vell::Object\" {\r\n\t\t}\r\n")); }),
              "ReadCollectionFromArchive failed: invalid collection item class (Common/Collection:255)");
    EXPECT_EQ(ReadErrorOf([] { ReadText(AnimatedText("\t\t\"AnimationTest::Animated\" {\r\n\t\t}\r\n")); }),
              "ReadCollectionFromArchive failed: invalid collection item class (Common/Collection:255)");
}

TEST(AnimatorCollection, FindByPropertyTakesTheFirstExactName)
{
    AnimatedLeaf leaf;
    leaf.m_animators.Add(MakeAnimator<float>("Weight@AnimationTest::AnimatedLeaf"));
    leaf.m_animators.Add(MakeAnimator<std::string>("Label@AnimationTest::Animated"));
    leaf.m_animators.Add(MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    // Disabling an item does not hide it from FindByProperty: the Label lookup below still returns
    // item 1.
    leaf.m_animators.SetItemDisabled(1, true);
    EXPECT_EQ(leaf.m_animators.FindByProperty("Label"), leaf.m_animators.GetAt(1));
    EXPECT_EQ(leaf.m_animators.FindByProperty("Rotation"), leaf.m_animators.GetAt(2));
    // Matching is exact and case-sensitive, so "label" finds nothing.
    EXPECT_EQ(leaf.m_animators.FindByProperty("label"), nullptr);
    // Anchors is a registered property but has no track here, so the lookup yields null.
    EXPECT_EQ(leaf.m_animators.FindByProperty("Anchors"), nullptr);
}

TEST(AnimatorCollection, AssignClonesEveryTrackEnabledWithSharedKeys)
{
    Animated source;
    // The key gives this track key storage whose address and reference count can be followed after
    // Assign clones it.
    auto* rotation = MakeAnimator<float>("Rotation@AnimationTest::Animated");
    rotation->GetKeys().SetKey(0, 1.0f, 0);
    source.m_animators.Add(rotation);
    source.m_animators.Add(MakeAnimator<Vell::Vector2>("Position@AnimationTest::Animated"));
    source.m_animators.SetItemDisabled(0, true);

    // The target holds the same properties in the other order.
    Animated target;
    target.m_animators.Add(MakeAnimator<Vell::Vector2>("Position@AnimationTest::Animated"));
    target.m_animators.Add(MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    target.m_animators.Add(MakeAnimator<bool>("Visible@AnimationTest::Animated"));
    // Assign replaces the target's three items with clones of the source's two, in the source's
    // order; the Visible track disappears.
    target.m_animators.Assign(source.m_animators);
    EXPECT_EQ(PropertiesOf(target.m_animators), "Rotation Position ");
    // Source item 0 was disabled, yet every clone arrives enabled.
    EXPECT_FALSE(target.m_animators.IsItemDisabled(0));
    EXPECT_FALSE(target.m_animators.IsItemDisabled(1));
    auto* clone = Vell::DynamicCast<TypedAnimator<float>>(target.m_animators.GetAt(0));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, rotation);
    // The clone shares the original's key block rather than copying it.
    EXPECT_EQ(clone->GetKeys().GetData(), rotation->GetKeys().GetData());

    // Self-assignment keeps the same items and adds no references: the count stays at 2, for the
    // source track and the target's clone.
    target.m_animators.Assign(target.m_animators);
    EXPECT_EQ(PropertiesOf(target.m_animators), "Rotation Position ");
    EXPECT_EQ(rotation->GetKeys().GetReferenceCount(), 2);

    Animated empty;
    target.m_animators.Assign(empty.m_animators);
    EXPECT_EQ(target.m_animators.GetCount(), 0u);
    // Emptying the target releases its clone, leaving the source track as the key block's only
    // holder.
    EXPECT_EQ(rotation->GetKeys().GetReferenceCount(), 1);
}

} // namespace
