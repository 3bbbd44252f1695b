/*
 * Checks the game's helpers: ReadLine and ReadToken, which pull lines and words out of a stream or
 * a C string, then RandomFloat and DirectionFromDegrees, then the actor helpers GetActorBounds,
 * GetActorWorldBounds and ReplaceActor. Stream cases are built from byte strings through
 * ReadAllLines, and images of a given size through MakeImage. The actor tests show which graphics
 * count toward bounds and what a replacement takes over from the actor it replaces.
 */
#include "GameUtils.h"

#include "Actor.h"
#include "Image.h"
#include "MemoryStream.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Calls ReadLine exactly extraReads times on one stream, so reads past the end are collected too;
// each case passes its expected count, which makes the final read show what ReadLine returns once
// the bytes are used up.
std::vector<std::string> ReadAllLines(const std::string& bytes, int extraReads)
{
    Vell::MemoryStream stream(bytes.data(), static_cast<int>(bytes.size()), 0);
    std::vector<std::string> lines;
    for (int i = 0; i < extraReads; ++i)
        lines.push_back(ReadLine(stream));
    return lines;
}

TEST(GameUtils, ReadLineEndsLinesAtLfCrLfAndALoneCr)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines; // what successive calls return, the last past the end
    };
    // In "\r\r\n\n" a lone CR, then CR LF, then LF each end an empty line, and the fourth read,
    // past the end, returns empty as well; an empty input returns empty at once.
    const Case cases[] = {
        {"a\rb\nc", {"a", "b", "c", ""}},
        {"one\r\ntwo\r\n", {"one", "two", ""}},
        {"\r\r\n\n", {"", "", "", ""}},
        {"", {""}},
        {"x\r", {"x", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAllLines(c.bytes, static_cast<int>(c.lines.size())), c.lines) << c.bytes;
}

TEST(GameUtils, ReadTokenSkipsAsciiBlanksOnlyAndHasNoLengthLimit)
{
    const std::string longName(1000, 'v');
    // One leading blank and tab, a first word holding byte 0xA0, two blanks, a 1000-character word
    // and a trailing tab.
    const std::string line = " \tName\xA0value  " + longName + "\t";
    const char* cursor = line.c_str();
    std::string token;
    ASSERT_TRUE(ReadToken(cursor, token));
    EXPECT_EQ(token, "Name\xA0value"); // a byte above 0x7F is never white space
    ASSERT_TRUE(ReadToken(cursor, token));
    EXPECT_EQ(token, longName);
    // Only the trailing tab is left, so ReadToken returns false and clears the token.
    EXPECT_FALSE(ReadToken(cursor, token));
    EXPECT_TRUE(token.empty());

    const char* blanks = " \t \t";
    // A stale value shows that a failed read clears the token rather than leaving it as it was.
    token = "stale";
    EXPECT_FALSE(ReadToken(blanks, token));
    EXPECT_TRUE(token.empty());
}

TEST(GameUtils, RandomFloatStaysInItsRangeInEitherOrder)
{
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(RandomFloat(5.0f, 5.0f), 5.0f);
        const float r = RandomFloat(1.0f, 0.0f);
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
    }
}

TEST(GameUtils, DirectionFromDegreesIsTheUnitVectorOfTheAngle)
{
    const struct {
        float degrees;
        float x, y;
    } cases[] = {{0, 1, 0}, {90, 0, 1}, {180, -1, 0}, {-90, 0, -1}, {45, 0.70710678f, 0.70710678f}};
    for (const auto& c : cases) {
        const Vell::Vector2 d = DirectionFromDegrees(c.degrees);
        EXPECT_NEAR(d.X, c.x, 2e-3f) << c.degrees;
        EXPECT_NEAR(d.Y, c.y, 2e-3f) << c.degrees;
    }
}

Vell::Image* MakeImage(float w, float h)
{
    auto* image = new Vell::Image();
    image->SetSize(w, h);
    return image;
}

TEST(GameUtils, ActorBoundsCoverVisibleGraphicsThenEveryPart)
{
    std::unique_ptr<Vell::Image> root(MakeImage(100, 50));
    root->SetContainer(true);
    root->SetPosition(1000, 1000); // the actor's own transform is not applied
    Vell::Image* child = MakeImage(10, 10);
    child->SetPosition(200, 0);
    root->GetChildren().Add(child);
    root->Update(0); // a graphic takes part once it has been updated in its parent

    // Root, 100 by 50 at the origin, joined with the child at x 200 and 10 wide gives (0, 0)-(210,
    // 50): the child's position counts, the root's (1000, 1000) does not.
    EXPECT_EQ(GetActorBounds(*root), Vell::Aabb2(0, 0, 210, 50));

    // The world bounds apply the actor's own transform and its ancestors'.
    Vell::Scene parent;
    parent.SetPosition(5, 7);
    parent.GetChildren().Add(root.get());
    parent.Update(0);
    // The local box (0, 0)-(210, 50) moved by the root's (1000, 1000) and the scene's (5, 7).
    EXPECT_EQ(GetActorWorldBounds(*root), Vell::Aabb2(1005, 1007, 1215, 1057));
    // The scene, declared after root, is destroyed before the unique_ptr deletes root, so root is
    // taken out of its children first.
    parent.GetChildren().Remove(root.get());

    // Hidden graphics add nothing in either pass.
    root->SetVisible(false);
    child->SetVisible(false);
    EXPECT_TRUE(GetActorBounds(*root).IsEmpty());
    EXPECT_TRUE(GetActorWorldBounds(*root).IsEmpty());
}

TEST(GameUtils, ActorBoundsFallBackToNonDrawingGraphics)
{
    Vell::Scene scene;
    scene.SetSize(30, 20); // a scene is a graphic, but draws nothing itself
    scene.Update(0);
    // No graphic here draws, so the scene's own 30 by 20 size forms the bounds.
    EXPECT_EQ(GetActorBounds(scene), Vell::Aabb2(0, 0, 30, 20));
}

TEST(GameUtils, ReplaceActorKeepsTheIndexChildrenAndProperties)
{
    Vell::Scene parent;
    Vell::Image* front = MakeImage(1, 1);
    Vell::Image* old = MakeImage(2, 2);
    Vell::Image* back = MakeImage(3, 3);
    parent.GetChildren().Add(front);
    parent.GetChildren().Add(old);
    parent.GetChildren().Add(back);
    old->SetName("Old");
    old->SetPosition(4, 5);
    old->SetContainer(true);
    Vell::Image* grandChild = MakeImage(1, 1);
    old->GetChildren().Add(grandChild);

    auto* replacement = new Vell::Image();
    ReplaceActor(*old, *replacement);
    delete old;

    ASSERT_EQ(parent.GetChildren().GetCount(), 3u);
    EXPECT_EQ(parent.GetChildren().GetAt(0), front);
    EXPECT_EQ(parent.GetChildren().GetAt(1), replacement);
    EXPECT_EQ(parent.GetChildren().GetAt(2), back);
    EXPECT_FALSE(parent.GetChildren().IsItemDisabled(1));
    EXPECT_EQ(replacement->GetName(), "Old");
    EXPECT_EQ(replacement->GetPosition(), Vell::Vector2(4, 5));
    ASSERT_EQ(replacement->GetChildren().GetCount(), 1u);
    EXPECT_EQ(replacement->GetChildren().GetAt(0), grandChild);
}

TEST(GameUtilsDeathTest, ReplacingAnActorWithoutAParentIsFatal)
{
    Vell::Image orphan;
    Vell::Image replacement;
    EXPECT_EXIT(ReplaceActor(orphan, replacement), testing::ExitedWithCode(1), "GameUtils");
}

} // namespace
