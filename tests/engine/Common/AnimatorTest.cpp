/*
 * Tests single animators, starting with the registry record kept for each animable property of
 * Animated. Further tests cover converting milliseconds to timeline frames, applying keyed values
 * to a target, and binding to "Property@Class" text with the errors it raises. Others cover
 * writing and reading a track, key sharing between clones and CopyKeysFrom, AppliesTo across
 * rebinding, and the key callback. Error cases run inside ReadErrorOf, which turns the caught
 * error into text, and the death test shows the same refusal ends the process when no guard is
 * active.
 */
#include "Animator.h"

#include "AnimationTestClasses.h"
#include "ClassRegistry.h"
#include "TypedAnimator.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

using namespace AnimationTest;
using Vell::Animator;
using Vell::AnimatorRegistry;
using Vell::TypedAnimator;
using Vell::Vector2;

// Searches ordinary properties first and load-only ones second, so OldAlpha is found as well; the
// same false argument is passed to both lookups.
const Vell::PropertyInfo* PropertyOf(const Vell::ClassInfo& owner, const char* name)
{
    const Vell::PropertyInfo* property = owner.FindProperty(name, false);
    return property ? property : owner.FindLoadOnlyProperty(name, false);
}

TEST(AnimatorRegistry, RecordsTheAnimatorClassOfEachAnimableProperty)
{
    const Vell::ClassInfo& animated = Animated::GetStaticClassInfo();
    struct Row {
        const char* property;
        const Vell::ClassInfo* animator; // null: not animable
    };
    // One row per registered property: Label and Cue share the string animator class, and Anchors,
    // registered with plain AddProperty, must have no record.
    const Row rows[] = {
        {"Rotation", &TypedAnimator<float>::GetStaticClassInfo()},
        {"Position", &TypedAnimator<Vector2>::GetStaticClassInfo()},
        {"Tint", &TypedAnimator<Vell::Color>::GetStaticClassInfo()},
        {"Visible", &TypedAnimator<bool>::GetStaticClassInfo()},
        {"Count", &TypedAnimator<int>::GetStaticClassInfo()},
        {"Label", &TypedAnimator<std::string>::GetStaticClassInfo()},
        {"Blend", &TypedAnimator<Vell::BlendMode>::GetStaticClassInfo()},
        {"Spread", &TypedAnimator<Vell::RandomPair>::GetStaticClassInfo()},
        {"Cue", &TypedAnimator<std::string>::GetStaticClassInfo()},
        {"OldAlpha", &TypedAnimator<float>::GetStaticClassInfo()},
        {"Anchors", nullptr},
    };
    for (const Row& row : rows) {
        const Vell::PropertyInfo* property = PropertyOf(animated, row.property);
        ASSERT_NE(property, nullptr) << row.property;
        // The registry is keyed by the PropertyInfo pointer, and its record points back to that
        // same property.
        const Vell::AnimableProperty* record = AnimatorRegistry::Instance().Find(property);
        if (!row.animator) {
            EXPECT_EQ(record, nullptr) << row.property;
            continue;
        }
        ASSERT_NE(record, nullptr) << row.property;
        EXPECT_EQ(record->AnimatorClass, row.animator) << row.property;
        EXPECT_EQ(record->Property, property) << row.property;
        // Only Cue was registered with a callback, so a callback must be present for that row and
        // absent for every other one.
        EXPECT_EQ(record->Callback != nullptr, std::string(row.property) == "Cue") << row.property;
    }
    EXPECT_TRUE(PropertyOf(animated, "OldAlpha")->IsLoadOnly());
    // A null property simply has no record.
    EXPECT_EQ(AnimatorRegistry::Instance().Find(nullptr), nullptr);
}

TEST(Animator, TimelineFramesAreTwentyPerSecondInSinglePrecision)
{
    // Frames run at 20 per second: 1000 ms is frame 20 and 50 ms is frame 1.
    EXPECT_EQ(Animator::FrameAtTime(1000), 20.0f);
    EXPECT_EQ(Animator::FrameAtTime(50), 1.0f);
    // The result for 75 ms equals the single-precision product 1500.0f * 0.001f, which lies
    // slightly above 1.5, as the next check confirms.
    EXPECT_EQ(Animator::FrameAtTime(75), 1500.0f * 0.001f);
    EXPECT_GT(Animator::FrameAtTime(75), 1.5f);
    // Negative times give negative frames; nothing is clamped at zero.
    EXPECT_EQ(Animator::FrameAtTime(-50), -1.0f);
    // Past the 32-bit range of ms * 20 (about 30 hours of timeline).
    EXPECT_FLOAT_EQ(Animator::FrameAtTime(200'000'000), 4'000'000.0f);
    // The largest 32-bit millisecond count gives about 42.9 million frames; FLOAT_EQ absorbs float
    // rounding at that size.
    EXPECT_FLOAT_EQ(Animator::FrameAtTime(2'147'483'647), 42'949'672.0f);
}

TEST(Animator, ApplySetsThePropertyAtTheTimelineFrame)
{
    std::unique_ptr<TypedAnimator<float>> animator(MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    animator->GetKeys().SetKey(0, 0.0f, 0);
    animator->GetKeys().SetKey(20, 100.0f, 0);
    Animated target;
    struct Row {
        std::int64_t ms;
        float expected;
    };
    // With keys of 0 at frame 0 and 100 at frame 20, values rise linearly. 50 ms is frame 1 and
    // gives 5, 500 ms is frame 10 and gives 50, and 90000 ms is frame 1800, past the last key,
    // where 100 is held.
    const Row rows[] = {{0, 0.0f}, {50, 5.0f}, {75, 7.5000005f}, {500, 50.0f}, {1000, 100.0f}, {90000, 100.0f}};
    for (const Row& row : rows) {
        animator->Apply(target, row.ms);
        EXPECT_FLOAT_EQ(target.GetRotation(), row.expected) << row.ms;
    }
}

TEST(Animator, ATimelineOpenForDaysKeepsPlaying)
{
    // 200,000,000 ms is frame 4,000,000, past where a 32-bit ms * 20 would wrap to a negative
    // time before the first key.
    std::unique_ptr<TypedAnimator<float>> animator(MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    // The keys rise from 0 to 1e7 over 10,000,000 frames, so the value equals the frame and frame
    // 4,000,000 must yield 4e6.
    animator->GetKeys().SetKey(0, 0.0f, 0);
    animator->GetKeys().SetKey(10'000'000, 1.0e7f, 0);
    Animated target;
    animator->Apply(target, 200'000'000);
    EXPECT_FLOAT_EQ(target.GetRotation(), 4.0e6f);
}

TEST(Animator, ApplyWithoutAValueLeavesThePropertyAlone)
{
    std::unique_ptr<TypedAnimator<float>> animator(MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    Animated target;
    target.SetRotation(3.0f);
    // With no keys at all, Apply sets nothing.
    animator->Apply(target, 500);
    // Key 0 uses interpolation 9. At 250 ms, frame 5 between the two keys, Apply produces no
    // value, so the setter is not called and the set count stays at the one manual SetRotation.
    animator->GetKeys().SetKey(0, 1.0f, 9);
    animator->GetKeys().SetKey(10, 2.0f, 0);
    animator->Apply(target, 250);
    EXPECT_EQ(target.GetRotation(), 3.0f);
    EXPECT_EQ(target.GetRotationSets(), 1);
    // At 500 ms, frame 10, the second key is reached and its value 2 is set.
    animator->Apply(target, 500);
    EXPECT_EQ(target.GetRotation(), 2.0f);
}

TEST(Animator, StringAndEnumerationTracksReachTheirSetters)
{
    std::unique_ptr<TypedAnimator<std::string>> labels(MakeAnimator<std::string>("Label@AnimationTest::Animated"));
    std::unique_ptr<TypedAnimator<Vell::BlendMode>> blends(
        MakeAnimator<Vell::BlendMode>("Blend@AnimationTest::Animated"));
    // 99 ms is frame 1.98, before the only label key at frame 2, yet the label still becomes
    // "two": a lone key's value applies on either side of it.
    labels->GetKeys().SetKey(2, "two", 0);
    blends->GetKeys().SetKey(0, Vell::BlendMode::Burn, 0);
    Animated target;
    labels->Apply(target, 99);
    blends->Apply(target, 99);
    EXPECT_EQ(target.GetLabel(), "two");
    EXPECT_EQ(target.GetBlend(), Vell::BlendMode::Burn);
}

TEST(Animator, BindsThroughTheClassThatRegisteredTheProperty)
{
    std::unique_ptr<TypedAnimator<float>> rotation(MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    // Binding resolves the text to Animated's own PropertyInfo, and GetPropertyText returns the
    // text unchanged.
    EXPECT_EQ(rotation->GetProperty(), Animated::GetStaticClassInfo().FindProperty("Rotation", false));
    EXPECT_EQ(rotation->GetPropertyText(), "Rotation@AnimationTest::Animated");
    AnimatedLeaf leaf;
    rotation->GetKeys().SetKey(0, 45.0f, 0);
    // A track bound through the base class also applies to a derived AnimatedLeaf object.
    rotation->Apply(leaf, 0);
    EXPECT_EQ(leaf.GetRotation(), 45.0f);

    std::unique_ptr<TypedAnimator<float>> weight(MakeAnimator<float>("Weight@AnimationTest::AnimatedLeaf"));
    EXPECT_EQ(weight->GetPropertyText(), "Weight@AnimationTest::AnimatedLeaf");
    std::unique_ptr<TypedAnimator<float>> oldAlpha(MakeAnimator<float>("OldAlpha@AnimationTest::Animated"));
    // Binding to a load-only property is allowed.
    EXPECT_TRUE(oldAlpha->GetProperty()->IsLoadOnly());
}

TEST(Animator, PropertyTextsThatNameNoPropertyAreRefused)
{
    struct Row {
        const char* text;
        const char* error;
    };
    const Row rows[] = {
        // The class must register the property itself; its bases are not searched.
        {"Rotation@AnimationTest::AnimatedLeaf",
         "Unknown property 'Rotation' in AnimationTest::AnimatedLeaf (Common/ClassInfo:97)"},
        {"rotation@AnimationTest::Animated", "Unknown property 'rotation' in AnimationTest::Animated (Common/ClassInfo:97)"},
        {"Rotation@Nowhere", "Unknown class: Nowhere (Common/ClassRegistry:52)"},
        {"Rotation", " (Common/Animator:240)"},
        {"Rotation@AnimationTest::Animated@x", " (Common/Animator:240)"},
        {"Rotation@@AnimationTest::Animated", " (Common/Animator:240)"},
        {"@", " (Common/Animator:240)"},
        {"Rotation@", " (Common/Animator:240)"}, // nothing follows a trailing separator
    };
    // A fresh animator for each row makes sure that a failed bind leaves no binding at all.
    for (const Row& row : rows) {
        TypedAnimator<float> animator;
        EXPECT_EQ(ReadErrorOf([&] { animator.BindProperty(row.text); }), row.error) << row.text;
        EXPECT_EQ(animator.GetProperty(), nullptr) << row.text;
    }
}

TEST(Animator, TracksOfPropertiesTheyCannotAnimateAreRefused)
{
    struct Row {
        const char* text;
        const char* error;
    };
    // Anchors has no registry record; Position and Count have records naming an animator class
    // other than the float one used here.
    const Row rows[] = {
        {"Anchors@AnimationTest::Animated", "Property 'Anchors@AnimationTest::Animated' cannot be animated (Common/Animator:247)"},
        {"Position@AnimationTest::Animated",
         "Property 'Position@AnimationTest::Animated' is animated by Vell::TypedAnimator<Vell::Vector2>, not by "
         "Vell::TypedAnimator<float> (Common/Animator:250)"},
        {"Count@AnimationTest::Animated",
         "Property 'Count@AnimationTest::Animated' is animated by Vell::TypedAnimator<int>, not by "
         "Vell::TypedAnimator<float> (Common/Animator:250)"},
    };
    for (const Row& row : rows) {
        TypedAnimator<float> animator;
        EXPECT_EQ(ReadErrorOf([&] { animator.BindProperty(row.text); }), row.error) << row.text;
        EXPECT_EQ(animator.GetProperty(), nullptr) << row.text;
    }
}

TEST(Animator, ReadingAMismatchedTrackFailsWithoutLeavingAnything)
{
    const int liveBefore = LiveObjects();
    // The first track is valid; the second puts a Color animator on a bool property, so the read
    // fails part-way, after one track is already built.
    const std::string text = "\"AnimationTest::Animated\" {\n"
                             "\tAnimators [\n"
                             "\t\t\"Vell::TypedAnimator<float>\" {\n"
                             "\t\t\tProperty \"Rotation@AnimationTest::Animated\"\n"
                             "\t\t\tFrames [ 0 ]\n\t\t\tAttributes [ 0 ]\n\t\t\tKeys [ 1.0 ]\n"
                             "\t\t}\n"
                             "\t\t\"Vell::TypedAnimator<Vell::Color>\" {\n"
                             "\t\t\tProperty \"Visible@AnimationTest::Animated\"\n"
                             "\t\t\tFrames [ 0 ]\n\t\t\tAttributes [ 0 ]\n\t\t\tKeys [ 0xFFFFFFFF ]\n"
                             "\t\t}\n"
                             "\t]\n"
                             "}\n";
    EXPECT_EQ(ReadErrorOf([&] { ReadText(text); }),
              "Property 'Visible@AnimationTest::Animated' is animated by Vell::TypedAnimator<bool>, not by "
              "Vell::TypedAnimator<Vell::Color> (Common/Animator:250)");
    // An equal count shows the partly read Animated object was destroyed with the failed read.
    EXPECT_EQ(LiveObjects(), liveBefore);
}

TEST(Animator, WritesItsPropertyAndKeysInAFixedOrder)
{
    std::unique_ptr<TypedAnimator<float>> animator(MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    // Keys are added out of frame order; the text below lists them sorted by frame, with
    // five-decimal values and their attributes.
    animator->GetKeys().SetKey(20, 90.0f, 0);
    animator->GetKeys().SetKey(0, 0.0f, 0);
    const std::string text = WriteText(*animator);
    EXPECT_EQ(text, "\"Vell::TypedAnimator<float>\" {\r\n"
                    "\tProperty \"Rotation@AnimationTest::Animated\"\r\n"
                    "\tFrames [ 0 20 ]\r\n"
                    "\tAttributes [ 0 0 ]\r\n"
                    "\tKeys [ 0.00000 90.00000 ]\r\n"
                    "}\r\n");

    std::unique_ptr<Vell::Object> read(ReadText(text));
    auto* copy = Vell::DynamicCast<TypedAnimator<float>>(read.get());
    ASSERT_NE(copy, nullptr);
    // Reading the text back binds to the same property, and writing the copy reproduces the text
    // byte for byte.
    EXPECT_EQ(copy->GetBinding(), animator->GetBinding());
    EXPECT_EQ(WriteText(*copy), text);

    // A fresh animator has no keys: the lists stand empty but all four fields are written.
    std::unique_ptr<TypedAnimator<bool>> empty(MakeAnimator<bool>("Visible@AnimationTest::Animated"));
    EXPECT_EQ(WriteText(*empty), "\"Vell::TypedAnimator<bool>\" {\r\n"
                                 "\tProperty \"Visible@AnimationTest::Animated\"\r\n"
                                 "\tFrames [ ]\r\n"
                                 "\tAttributes [ ]\r\n"
                                 "\tKeys [ ]\r\n"
                                 "}\r\n");
}

TEST(Animator, FieldsOutOfOrderOrUnboundAnimatorsAreRefused)
{
    // Fields must come in the order Property, Frames, Attributes, Keys: Frames first is rejected,
    // and so is Keys where Attributes is expected.
    EXPECT_EQ(ReadErrorOf([] {
                  ReadText("\"Vell::TypedAnimator<float>\" { Frames [ ] Property \"Rotation@AnimationTest::Animated\" "
                           "Attributes [ ] Keys [ ] }");
              }),
              "Unexpected field name: Frames (Common/Archive:21)");
    EXPECT_EQ(ReadErrorOf([] {
                  ReadText("\"Vell::TypedAnimator<float>\" { Property \"Rotation@AnimationTest::Animated\" "
                           "Frames [ ] Keys [ ] }");
              }),
              "Unexpected field name: Keys (Common/Archive:21)");
    // The base Animator class is abstract, so text naming it cannot be instantiated.
    EXPECT_EQ(ReadErrorOf([] { ReadText("\"Vell::Animator\" { }"); }),
              "Attempt to instantiate abstract class (Common/RTTIClass:36)");

    TypedAnimator<float> unbound;
    // Without a binding, an animator can neither be written nor fire a key event; both raise
    // Animator errors with empty messages.
    EXPECT_EQ(ReadErrorOf([&] { WriteText(unbound); }), " (Common/Animator:231)");
    Animated target;
    EXPECT_EQ(ReadErrorOf([&] { unbound.FireKeyEvent(target, 0); }), " (Common/Animator:262)");
}

TEST(Animator, ClonesShareTheirKeysUntilOneChanges)
{
    std::unique_ptr<TypedAnimator<float>> source(MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    source->GetKeys().SetKey(0, 1.0f, 0);
    source->GetKeys().SetKey(10, 2.0f, 0);
    // Clone keeps the class and binding and shares the key block, raising its reference count to
    // 2.
    std::unique_ptr<Animator> clone(source->Clone());
    auto* typed = Vell::DynamicCast<TypedAnimator<float>>(clone.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(clone->GetClassInfo(), source->GetClassInfo());
    EXPECT_EQ(clone->GetBinding(), source->GetBinding());
    EXPECT_EQ(typed->GetKeys().GetData(), source->GetKeys().GetData());
    EXPECT_EQ(source->GetKeys().GetReferenceCount(), 2);

    Animated target;
    target.SetRotation(7.0f);
    // Setting key 1 at frame 10 on the clone, from the target's rotation of 7 with interpolation
    // 1, gives the clone its own copy of the keys first. The source keeps 2 with interpolation 0,
    // and its reference count falls back to 1.
    clone->SetKeyFromTarget(target, 10, 1);
    EXPECT_EQ(source->GetKeys().GetKeyValue(1), 2.0f);
    EXPECT_EQ(source->GetKeys().GetKeyInterpolation(1), 0);
    EXPECT_EQ(typed->GetKeys().GetKeyValue(1), 7.0f);
    EXPECT_EQ(typed->GetKeys().GetKeyInterpolation(1), 1);
    EXPECT_EQ(source->GetKeys().GetReferenceCount(), 1);
    // The copy still holds both keys, so the last frame stays 10.
    EXPECT_EQ(clone->GetKeyCount(), 2);
    EXPECT_EQ(clone->GetLastFrame(), 10);
    // The address read ahead by the scene's passes follows the copy.
    EXPECT_EQ(clone->GetKeyBlockAddress(), typed->GetKeys().GetData());
    EXPECT_EQ(source->GetKeyBlockAddress(), source->GetKeys().GetData());
}

// The scene's passes read key blocks ahead through the animator, without knowing its value type.
TEST(Animator, TheKeyBlockAddressIsThatOfTheTypedKeys)
{
    std::unique_ptr<TypedAnimator<std::string>> label(MakeAnimator<std::string>("Label@AnimationTest::Animated"));
    std::unique_ptr<TypedAnimator<Vector2>> position(MakeAnimator<Vector2>("Position@AnimationTest::Animated"));
    // Keys go in at frames 0, 4 and so on up to 36, and after every SetKey the address seen
    // through the base class must still match the typed keys.
    for (int frame = 0; frame < 40; frame += 4) {
        label->GetKeys().SetKey(frame, std::to_string(frame), 0);
        position->GetKeys().SetKey(frame, Vector2(1.0f, 2.0f), 0);
        const Animator& labelTrack = *label;
        const Animator& positionTrack = *position;
        EXPECT_EQ(labelTrack.GetKeyBlockAddress(), label->GetKeys().GetData());
        EXPECT_EQ(positionTrack.GetKeyBlockAddress(), position->GetKeys().GetData());
    }
}

TEST(Animator, CopyKeysFromSharesTheKeysAndTheBindingOfItsOwnClassOnly)
{
    std::unique_ptr<TypedAnimator<float>> source(MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    source->GetKeys().SetKey(5, 1.0f, 0);
    TypedAnimator<float> target;
    target.GetKeys().SetKey(1, 9.0f, 0);
    // The target drops its own key at frame 1, shares the source's keys and takes the source's
    // binding as well.
    target.CopyKeysFrom(*source);
    EXPECT_EQ(target.GetKeys().GetData(), source->GetKeys().GetData());
    EXPECT_EQ(target.GetBinding(), source->GetBinding());
    EXPECT_EQ(source->GetKeys().GetReferenceCount(), 2);

    // Copying from itself changes nothing: the count stays 2 and the first key is still at frame
    // 5.
    target.CopyKeysFrom(target);
    EXPECT_EQ(source->GetKeys().GetReferenceCount(), 2);
    EXPECT_EQ(target.GetKeyFrame(0), 5);

    std::unique_ptr<TypedAnimator<int>> other(MakeAnimator<int>("Count@AnimationTest::Animated"));
    // A track of another value type throws std::bad_cast and leaves the target's keys as they
    // were.
    EXPECT_THROW(target.CopyKeysFrom(*other), std::bad_cast);
    EXPECT_EQ(target.GetKeys().GetData(), source->GetKeys().GetData());
}

// Test that whether a track applies to a class follows its binding: the answer kept for a class
// must not outlive a change of binding.
TEST(Animator, WhetherATrackAppliesFollowsItsBinding)
{
    const Vell::ClassInfo* animated = &Animated::GetStaticClassInfo();
    const Vell::ClassInfo* leaf = &AnimatedLeaf::GetStaticClassInfo();
    TypedAnimator<float> track;
    // An unbound track applies to no class.
    EXPECT_FALSE(track.AppliesTo(animated)); // unbound

    track.BindProperty("Weight@AnimationTest::AnimatedLeaf");
    // Bound to AnimatedLeaf's Weight, the track applies to the leaf but not its base. Asking about
    // the base again after the leaf shows the answer for one class is not reused for another.
    EXPECT_FALSE(track.AppliesTo(animated));
    EXPECT_TRUE(track.AppliesTo(leaf));
    EXPECT_FALSE(track.AppliesTo(animated));

    std::unique_ptr<TypedAnimator<float>> rotation(MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    // CopyKeysFrom also rebinds the track to Animated's Rotation, so it now applies to Animated
    // and to the derived AnimatedLeaf.
    track.CopyKeysFrom(*rotation);
    EXPECT_TRUE(track.AppliesTo(animated));
    EXPECT_TRUE(track.AppliesTo(leaf));

    // Rebinding to Weight must discard the earlier answer for Animated, and a clone takes over the
    // new binding's answers.
    track.BindProperty("Weight@AnimationTest::AnimatedLeaf");
    EXPECT_FALSE(track.AppliesTo(animated));
    std::unique_ptr<Animator> clone(track.Clone());
    EXPECT_FALSE(clone->AppliesTo(animated));
    EXPECT_TRUE(clone->AppliesTo(leaf));
}

TEST(Animator, KeyEventsFireOnlyOnFramesThatHoldAKey)
{
    std::unique_ptr<TypedAnimator<std::string>> cue(MakeAnimator<std::string>("Cue@AnimationTest::Animated"));
    // The cue keys sit at frames 3 and 8; the empty string at frame 8 still counts as a key.
    cue->GetKeys().SetKey(3, "go", 0);
    cue->GetKeys().SetKey(8, "", 0);
    std::unique_ptr<TypedAnimator<float>> rotation(MakeAnimator<float>("Rotation@AnimationTest::Animated"));
    rotation->GetKeys().SetKey(3, 1.0f, 0);
    Animated target;
    KeyEvents().clear();
    // Of frames 0 to 10 only 3 and 8 hold a cue key, giving two events with key indices 0 and 1.
    // The rotation track has a key at frame 3 but no callback, so it records nothing.
    for (int frame = 0; frame <= 10; ++frame) {
        cue->FireKeyEvent(target, frame);
        rotation->FireKeyEvent(target, frame); // no callback: nothing
    }
    ASSERT_EQ(KeyEvents().size(), 2u);
    EXPECT_EQ(KeyEvents()[0].target, &target);
    EXPECT_EQ(KeyEvents()[0].animator, cue.get());
    EXPECT_EQ(KeyEvents()[0].keyIndex, 0);
    EXPECT_EQ(KeyEvents()[1].keyIndex, 1);
    // Cleared again so these events do not reach other tests that share the static vector.
    KeyEvents().clear();
}

using AnimatorDeathTest = testing::Test;

TEST_F(AnimatorDeathTest, TracksOfPropertiesThatCannotBeAnimatedAreFatalWithoutAGuard)
{
    // No ReadErrorOf guard is active here, so refusing the Anchors track ends the process with
    // exit code 1 and a panic message carrying the same error text.
    EXPECT_EXIT(ReadText("\"Vell::TypedAnimator<unsigned int>\" { Property \"Anchors@AnimationTest::Animated\" "
                         "Frames [ ] Attributes [ ] Keys [ ] }"),
                testing::ExitedWithCode(1),
                "Panic error in file \"Common/Animator\", line 247:\n  Property 'Anchors@AnimationTest::Animated' "
                "cannot be animated");
}

} // namespace
