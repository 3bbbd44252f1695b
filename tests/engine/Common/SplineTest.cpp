#include "Spline.h"

#include "Gear.h"
#include "ImageTestSupport.h"
#include "PointObject.h"
#include "Scene.h"
#include "SceneFile.h"
#include "SplinePoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vell;
using ImageTest::AddChild;

namespace {

constexpr float kTolerance = 1e-3f;

using ImageTest::ExpectNear;

class SplineTests : public ImageTest::GraphicsTest {
protected:
    static void SetUpTestSuite() { SetUpTextures("spline"); }

    // The spline (0, 0), (30, 40), (30, 80), all straight: chords 50 and 40.
    static Spline* AddRail(Actor& parent, bool straight = true)
    {
        auto* spline = AddChild(parent, new Spline());
        spline->SetName("Rail");
        for (const Vector2& p : {Vector2(0, 0), Vector2(30, 40), Vector2(30, 80)}) {
            auto* point = AddChild(*spline, new SplinePoint());
            point->SetPosition(p);
            point->SetStraight(straight);
        }
        return spline;
    }
};

// Test that lengths and distances count the chords, and that points along the path come from the
// segment the distance falls in, clamped to the first and last point.
TEST_F(SplineTests, DistancesAlongTheChordsGivePointsOfTheSegments)
{
    Scene scene;
    Spline* spline = AddRail(scene);
    // Other children take no part in the path.
    AddChild(*spline, new PointObject())->SetPosition(Vector2(500, 500));
    EXPECT_FLOAT_EQ(spline->GetLength(), 90.0f);
    struct Case {
        float distance;
        Vector2 point;
    } cases[] = {
        {55, {30, 45}}, {50, {30, 40}}, {25, {15, 20}}, {-1, {0, 0}}, {90, {30, 80}}, {1000, {30, 80}},
    };
    for (const Case& c : cases)
        ExpectNear(spline->GetPointAt(c.distance), c.point, std::to_string(c.distance));
    EXPECT_NEAR(spline->GetDistanceAt(Vector2(35, 45)), 55.0f, kTolerance);
    EXPECT_NEAR(spline->GetDistanceAt(Vector2(-10, -10)), 0.0f, kTolerance);
    EXPECT_NEAR(spline->GetDistanceAt(Vector2(30, 200)), 90.0f, kTolerance);

    Spline empty;
    EXPECT_EQ(empty.GetLength(), 0.0f);
    EXPECT_EQ(empty.GetPointAt(3.0f), Vector2(0.0f, 0.0f));
    EXPECT_EQ(empty.GetDistanceAt(Vector2(3.0f, 3.0f)), 0.0f);
}

// Test that a curved segment leaves its points along their tangents: the Hermite curve with
// tangents scaled by the chord, which passes through both points.
TEST_F(SplineTests, ACurvedSegmentFollowsTheTangents)
{
    Spline spline;
    auto* a = AddChild(spline, new SplinePoint());
    auto* b = AddChild(spline, new SplinePoint());
    b->SetPosition(Vector2(100.0f, 0.0f));
    a->SetTangentAngle(90.0f);
    b->SetTangentAngle(-90.0f);
    ExpectNear(spline.GetSegmentPoint(0, 0.0f), Vector2(0, 0));
    ExpectNear(spline.GetSegmentPoint(0, 1.0f), Vector2(100, 0));
    // Midway: 0.125 x (M0 - M1) = 0.125 x ((0, 100) - (0, -100)).
    ExpectNear(spline.GetSegmentPoint(0, 0.5f), Vector2(50, 25));
    a->SetStraight(true);
    ExpectNear(spline.GetSegmentPoint(0, 0.5f), Vector2(50, 0));
}

// Test that a gear puts its widget, a graphic or a point, at its fraction of the spline's length
// in the parent's space, and that names matching nothing change nothing.
TEST_F(SplineTests, AGearPlacesItsWidgetAlongTheSpline)
{
    Scene scene;
    auto* gear = AddChild(scene, new Gear());
    auto* knob = AddChild(scene, new Graphic());
    knob->SetName("Knob");
    auto* pin = AddChild(scene, new PointObject());
    pin->SetName("Pin");
    Spline* spline = AddRail(scene);
    gear->SetSplineName("Rail");
    gear->SetWidgetName("Knob");
    gear->SetSplineOffset(0.5f);
    scene.Update(0);
    ExpectNear(knob->GetPosition(), Vector2(27, 36));

    spline->SetPosition(10.0f, 0.0f);
    gear->SetWidgetName("Pin");
    gear->SetSplineOffset(1.0f);
    scene.Update(0);
    ExpectNear(pin->GetStoredPosition(), Vector2(40, 80));

    gear->SetSplineName("Knob"); // a graphic, not a spline
    gear->SetSplineOffset(0.0f);
    scene.Update(0);
    ExpectNear(pin->GetStoredPosition(), Vector2(40, 80));
}

// Test that splines and their points draw and are hit only in the scene tool.
TEST_F(SplineTests, SplinesAreDrawnInTheSceneToolOnly)
{
    Scene scene;
    Spline* spline = AddRail(scene);
    auto* first = static_cast<SplinePoint*>(spline->GetChildren().GetAt(0));
    scene.Update(0);
    scene.RenderSubtree();
    EXPECT_TRUE(m_recorder.GetCalls().empty());
    RenderState state;
    EXPECT_FALSE(first->HitTest(state, Vector2(0, 0)));

    SetEditorMode(1);
    first->SetAttribute(Actor::Highlighted, true);
    scene.RenderSubtree();
    // 18 pieces of 5 along 90 units, then per point two circles and two arms with two circles
    // each; the highlighted point adds its selection gradient.
    EXPECT_EQ(Calls("DrawVector2d").size(), 19u + 3u * 2u);
    EXPECT_EQ(Calls("DrawCircle2d").size(), 3u * 6u);
    EXPECT_EQ(Calls("DrawGradientCircle2d").size(), 1u);
    EXPECT_TRUE(first->HitTest(state, Vector2(3, 3)));
}

// Test that a spline and a gear are read from a scene file with their points.
TEST_F(SplineTests, SplineAndGearAreReadFromASceneFile)
{
    TextureTest::WriteFile(s_root + "/spline", "slider.scene",
                           std::string("\"Vell::Scene\" {\r\n\tActors [\r\n"
                                       "\t\t\"Vell::Gear\" {\r\n\t\t\tWidgetName \"Knob\"\r\n\t\t\tSplineName \"Rail\"\r\n"
                                       "\t\t\tSplineOffset 0.25\r\n\t\t}\r\n"
                                       "\t\t\"Vell::Graphic\" {\r\n\t\t\tName \"Knob\"\r\n\t\t}\r\n"
                                       "\t\t\"Vell::Spline\" {\r\n\t\t\tName \"Rail\"\r\n\t\t\tActors [\r\n"
                                       "\t\t\t\t\"Vell::SplinePoint\" {\r\n\t\t\t\t\tStraight true\r\n\t\t\t\t}\r\n"
                                       "\t\t\t\t\"Vell::SplinePoint\" {\r\n\t\t\t\t\tPosition [ 100 0 ]\r\n"
                                       "\t\t\t\t\tTangentAngle 45\r\n\t\t\t\t\tTangentWeight 2\r\n\t\t\t\t}\r\n"
                                       "\t\t\t]\r\n\t\t}\r\n"
                                       "\t]\r\n}\r\n"));
    std::unique_ptr<Actor> root(LoadActor("spline/slider.scene"));
    auto* rail = DynamicCast<Spline>(root->FindChild("Rail", false));
    ASSERT_NE(rail, nullptr);
    auto* end = DynamicCast<SplinePoint>(rail->GetChildren().GetAt(1));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->GetTangentAngle(), 45.0f);
    EXPECT_EQ(end->GetTangentWeight(), 2.0f);
    root->Update(0);
    ExpectNear(static_cast<Graphic*>(root->FindChild("Knob", false))->GetPosition(), Vector2(25, 0));
}

} // namespace
