// The selection overlay in the presented frame of a real view: circles around selected game objects
// (a creature's of its radius), frames around selected graphics (a gradient circle's own circle),
// the rubber band, and the curves of the paths while a path vertex is selected; and the path links
// themselves as a table.
#include "LevelEditTestSupport.h"
#include "PathLinks.h"

#include "Creature.h"
#include "GameObjectCollection.h"
#include "GradientCircle.h"
#include "PathVertex.h"

#include <string>
#include <utility>

namespace {

using EditorTest::LevelEditTest;
using EditorTest::MarkerNear;
using EditorTest::RenderOnce;

class SelectionOverlayTest : public LevelEditTest {
protected:
    const VellStudio::PresentedFrame& Paint()
    {
        EXPECT_TRUE(RenderOnce(*view));
        return view->GetLastFrame();
    }
};

// Test the markers of a selection: a circle of 50 around a game object, of Radius x 256 around a
// creature, the bounds' frame around a graphic, and a gradient circle's own circle; nothing marks
// what is not selected.
TEST_F(SelectionOverlayTest, SelectedItemsAreMarkedInGreen)
{
    GameObject* vertex = Place("PathVertex", 100.0f, 100.0f);
    auto* creature = Vell::DynamicCast<Creature>(Place("Crab", 300.0f, 100.0f));
    ASSERT_NE(creature, nullptr);
    creature->SetRadius(40.0f / 256.0f);
    GameObject* unselected = Place("Coin", 400.0f, 300.0f);
    Vell::Image* image = AddGraphic(Front(), 150.0f, 200.0f, 100.0f, 60.0f);
    auto* circle = new GradientCircle;
    circle->SetRadius(30.0f);
    circle->SetPosition(400.0f, 200.0f);
    Front()->GetLevelGraphics()->GetChildren().InsertAt(0, circle);
    Settle(view);

    // Game objects and graphics are never selected together by the mouse; the overlay draws both.
    vertex->SetSelected(true);
    creature->SetSelected(true);
    view->SelectedGraphics = {image, circle};
    view->GraphicsLayer = Front();
    const VellStudio::PresentedFrame& frame = Paint();
    ASSERT_GT(frame.Width, 0);

    EXPECT_TRUE(MarkerNear(frame, 150, 100));
    EXPECT_TRUE(MarkerNear(frame, 100, 50));
    EXPECT_FALSE(MarkerNear(frame, 100, 100, 5));
    EXPECT_TRUE(MarkerNear(frame, 340, 100));
    EXPECT_TRUE(MarkerNear(frame, 300, 140));
    EXPECT_FALSE(MarkerNear(frame, 350, 100)) << "a creature's circle is its radius, not 50";
    EXPECT_FALSE(MarkerNear(frame, 450, 300, 3)) << "an unselected object is not marked";
    // The image's frame: its four sides, not its inside.
    EXPECT_TRUE(MarkerNear(frame, 200, 200));
    EXPECT_TRUE(MarkerNear(frame, 200, 260));
    EXPECT_TRUE(MarkerNear(frame, 150, 230));
    EXPECT_TRUE(MarkerNear(frame, 250, 230));
    EXPECT_FALSE(MarkerNear(frame, 200, 230, 5));
    // The gradient circle's circle, not its square.
    EXPECT_TRUE(MarkerNear(frame, 430, 200));
    EXPECT_TRUE(MarkerNear(frame, 400, 170));
    EXPECT_FALSE(MarkerNear(frame, 430, 170, 3));
    (void)unselected;
}

// Test that the rubber band is drawn between the press and the mouse while the button is held.
TEST_F(SelectionOverlayTest, TheRubberBandIsDrawnWhileHeld)
{
    Press(40, 60);
    Drag(240, 160);
    const VellStudio::PresentedFrame& frame = Paint();
    EXPECT_TRUE(MarkerNear(frame, 140, 60));
    EXPECT_TRUE(MarkerNear(frame, 140, 160));
    EXPECT_TRUE(MarkerNear(frame, 40, 110));
    EXPECT_TRUE(MarkerNear(frame, 240, 110));
    EXPECT_FALSE(MarkerNear(frame, 140, 110, 5));
    Release(240, 160);
    EXPECT_FALSE(MarkerNear(Paint(), 140, 60));
}

// Test that selecting one path vertex draws the curves of every path of the level, thick, between
// the linked vertices; with no vertex selected none is drawn.
TEST_F(SelectionOverlayTest, PathCurvesShowWhileAVertexIsSelected)
{
    auto* first = Vell::DynamicCast<PathVertex>(Place("PathVertex", 60.0f, 300.0f));
    auto* second = Vell::DynamicCast<PathVertex>(Place("PathVertex", 260.0f, 300.0f));
    auto* elsewhere = Vell::DynamicCast<PathVertex>(Place("PathVertex", 300.0f, 60.0f));
    auto* end = Vell::DynamicCast<PathVertex>(Place("PathVertex", 420.0f, 60.0f));
    first->SetNextVertexName("second");
    second->SetName("second");
    elsewhere->SetNextVertexName("end");
    end->SetName("end");

    EXPECT_FALSE(MarkerNear(Paint(), 160, 300, 2));
    first->SetSelected(true);
    const VellStudio::PresentedFrame& frame = Paint();
    EXPECT_TRUE(MarkerNear(frame, 160, 300));
    EXPECT_TRUE(MarkerNear(frame, 160, 303)) << "curves are 7 units wide";
    EXPECT_TRUE(MarkerNear(frame, 360, 60)) << "every path is drawn";
    EXPECT_FALSE(MarkerNear(frame, 160, 330, 3));
}

// Test which vertices link: by exact name, to every vertex of that name but never to itself, with
// each link's ends in the order of the level's objects; other objects are no part of it.
TEST(PathLinksTest, VerticesLinkByExactName)
{
    using Links = std::vector<std::vector<std::size_t>>;
    struct Row {
        const char* what;
        std::vector<std::pair<const char*, const char*>> vertices; // name, next name; null: a coin
        Links next;
        Links previous;
    };
    const Row rows[] = {
        {"chain", {{"A", "B"}, {"B", "C"}, {"C", ""}}, {{1}, {2}, {}}, {{}, {0}, {1}}},
        {"each other", {{"A", "B"}, {"B", "A"}}, {{1}, {0}}, {{1}, {0}}},
        {"a shared name", {{"A", "B"}, {"B", ""}, {"B", ""}}, {{1, 2}, {}, {}}, {{}, {0}, {0}}},
        {"two into one", {{"A", "C"}, {"B", "C"}, {"C", ""}}, {{2}, {2}, {}}, {{}, {}, {0, 1}}},
        {"itself", {{"A", "A"}}, {{}}, {{}}},
        {"letter case", {{"A", "b"}, {"B", ""}}, {{}, {}}, {{}, {}}},
        {"unnamed", {{"", ""}, {"A", ""}}, {{}, {}}, {{}, {}}},
        {"other objects", {{"A", "B"}, {nullptr, nullptr}, {"B", ""}}, {{1}, {}}, {{}, {0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GameObjectCollection objects(nullptr);
        for (const auto& [name, next] : row.vertices) {
            if (!name) {
                objects.Add(Vell::DynamicCast<GameObject>(Vell::ClassRegistry::Find("Coin")->CreateInstance()));
                continue;
            }
            auto* vertex = new PathVertex;
            vertex->SetName(name);
            vertex->SetNextVertexName(next);
            objects.Add(vertex);
        }
        PathLinks links;
        links.Rebuild(objects);
        ASSERT_EQ(links.GetVertexCount(), row.next.size());
        for (std::size_t i = 0; i < links.GetVertexCount(); ++i) {
            EXPECT_EQ(links.GetNext(i), row.next[i]) << i;
            EXPECT_EQ(links.GetPrevious(i), row.previous[i]) << i;
        }
    }
}

} // namespace
