// Timeline markers and the order of the marker collection.
#include "Marker.h"

#include "Actor.h"
#include "ActorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ActorTest::FailureOf;
using Vell::Marker;
using Vell::MarkerCollection;

namespace {

// Builds a heap-allocated marker with the given frame and name; each test passes it straight to
// Add or InsertAt.
Marker* MakeMarker(int frame, const std::string& name = std::string())
{
    auto* marker = new Marker;
    marker->SetFrame(frame);
    marker->SetName(name);
    return marker;
}

// Reads the frames in iteration order, so a test can compare the whole order with a literal such
// as {0, 3, 5}.
std::vector<int> Frames(const MarkerCollection& markers)
{
    std::vector<int> frames;
    for (const Marker* marker : markers)
        frames.push_back(marker->GetFrame());
    return frames;
}

TEST(Marker, NewMarkerDefaults)
{
    // Pins what a fresh marker reports, including ease parameters (0, 0, 0.5), no owner and empty
    // class metadata.
    Marker marker;
    EXPECT_EQ(marker.GetName(), "");
    EXPECT_EQ(marker.GetFrame(), 0);
    EXPECT_FALSE(marker.GetEaseInterpolation());
    EXPECT_EQ(marker.GetCommand(), Vell::MarkerCommand::None);
    EXPECT_EQ(marker.GetOtherMarkerName(), "");
    EXPECT_EQ(marker.GetEaseParameters(), Vell::EaseParameters(0.0f, 0.0f, 0.5f));
    EXPECT_EQ(marker.GetOwner(), nullptr);
    EXPECT_EQ(Marker::GetStaticClassInfo().GetMetadata(), "");
}

// Test that markers go in strictly increasing frame order, wherever they are inserted.
TEST(Marker, InsertionKeepsStrictFrameOrder)
{
    // Each row appends its frames in order to a fresh actor's collection and says whether an
    // append must fail: {0, 5, 5} fails on the repeated frame, so the order is strict, while {-2,
    // 0} shows that negative frames are accepted.
    const struct {
        std::vector<int> appended;
        bool fails;
    } rows[] = {
        {{0, 5, 7}, false},
        {{0, 5, 5}, true},
        {{0, 5, 3}, true},
        {{-2, 0}, false},
    };
    for (const auto& row : rows) {
        Vell::Actor owner;
        std::string failure;
        // Appending stops at the first failure, so the message kept is the one for the offending
        // frame.
        for (int frame : row.appended)
            if (failure.empty())
                failure = FailureOf([&] { owner.GetMarkers().Add(MakeMarker(frame)); });
        // Streaming the row's last frame identifies the row when the expectation fails.
        EXPECT_EQ(failure, row.fails ? "Markers must be inserted in frame order" : "") << row.appended.back();
    }

    Vell::Actor owner;
    MarkerCollection& markers = owner.GetMarkers();
    markers.Add(MakeMarker(0));
    markers.Add(MakeMarker(5));
    // Frame 3 at index 1 falls between 0 and 5, so the check passes; frame 4 at index 0 would come
    // before frame 0 and is refused.
    markers.InsertAt(1, MakeMarker(3));
    EXPECT_EQ(Frames(markers), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(FailureOf([&] { markers.InsertAt(0, MakeMarker(4)); }), "Markers must be inserted in frame order");
}

TEST(Marker, OwnerFollowsTheCollection)
{
    Vell::Actor owner;
    Marker* marker = owner.GetMarkers().Add(MakeMarker(2, "a"));
    // A marker's owner is the collection itself, not the actor that holds the collection.
    EXPECT_EQ(marker->GetOwner(), &owner.GetMarkers());
    // Setting the frame neither reorders nor checks.
    owner.GetMarkers().Add(MakeMarker(4));
    marker->SetFrame(9);
    // After SetFrame(9) the collection reads 9, 4, out of order, because only insertion is
    // checked.
    EXPECT_EQ(Frames(owner.GetMarkers()), (std::vector<int>{9, 4}));

    // RemoveAt hands the marker back with its owner cleared, and the unique_ptr takes it.
    std::unique_ptr<Marker> removed(owner.GetMarkers().RemoveAt(0));
    EXPECT_EQ(removed->GetOwner(), nullptr);

    Marker copy(*removed);
    EXPECT_EQ(copy.GetName(), "a");
    EXPECT_EQ(copy.GetFrame(), 9);
    // A copy carries the name and frame but gets its own serial number.
    EXPECT_NE(copy.GetSerialNumber(), removed->GetSerialNumber());
}

TEST(Marker, CopyFromCopiesEveryMarkerEnabledWithoutTheOwner)
{
    Vell::Actor source;
    Marker* stop = source.GetMarkers().Add(MakeMarker(1, "stop"));
    stop->SetCommand(Vell::MarkerCommand::Stop);
    stop->SetEaseInterpolation(true);
    stop->SetEaseParameters(Vell::EaseParameters(0.25f, 0.5f, 0.75f));
    Marker* go = source.GetMarkers().Add(MakeMarker(3, "go"));
    go->SetCommand(Vell::MarkerCommand::GoToMarker);
    go->SetOtherMarkerName("stop");
    // Disables the source's second marker so the test can show that the flag is not carried over.
    source.GetMarkers().SetItemDisabled(1, true);

    Vell::Actor target;
    target.GetMarkers().Add(MakeMarker(7, "old"));
    // CopyFrom replaces the target's existing marker: the count afterwards is 2, the size of the
    // source.
    target.GetMarkers().CopyFrom(source.GetMarkers());
    const MarkerCollection& copied = target.GetMarkers();
    ASSERT_EQ(copied.GetCount(), 2u);
    EXPECT_EQ(copied[0]->GetName(), "stop");
    EXPECT_EQ(copied[0]->GetCommand(), Vell::MarkerCommand::Stop);
    EXPECT_TRUE(copied[0]->GetEaseInterpolation());
    EXPECT_EQ(copied[0]->GetEaseParameters(), Vell::EaseParameters(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(copied[1]->GetOtherMarkerName(), "stop");
    EXPECT_FALSE(copied.IsItemDisabled(1));
    // The copies are new markers owned by the target collection, not the source's objects.
    EXPECT_EQ(copied[0]->GetOwner(), &copied);
    EXPECT_NE(copied[0], stop);
}

} // namespace
