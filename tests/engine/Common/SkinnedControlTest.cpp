// Vell::SkinnedControl and Vell::Visual: finding the skin's template by name, making, placing,
// drawing and hit-testing the skin, and the UI control classes read from and written to scene
// files.
#include "SkinnedControl.h"

#include "Button.h"
#include "Edit.h"
#include "SceneFile.h"
#include "Slider.h"
#include "Text.h"
#include "UiTestSupport.h"
#include "Visual.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ActorTest;
using namespace UiTest;
using Vell::SkinnedControl;
using Vell::Vector2;

namespace {

// Each test starts with loaded skins and a control under the root named "control". It uses the
// "Vell::Slider" visual and covers the rectangle from (10, 20) to (90, 50).
class SkinnedControlTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        LoadSkins();
        control = AddChild(*root, new SkinnedControl);
        control->SetName("control");
        control->SetVisualName("Vell::Slider");
        control->SetPosition(10.0f, 20.0f);
        control->SetSize(80.0f, 30.0f);
    }

    SkinnedControl* control = nullptr;
};

TEST_F(SkinnedControlTest, TheTemplateIsFoundByName)
{
    const struct {
        const char* visualName;
        const char* skinName;
    } rows[] = {
        {"Vell::Button", "Vell::Button"},
        {"loose button", "loose button"},
        // The class name, "Vell::SkinnedControl", names no skin.
        {"", nullptr},
        {"not a visual", nullptr},
        {"missing", nullptr},
    };
    // Each visual name either finds the skin template of that name or finds nothing. "not a
    // visual" names a template child that is not a Visual, so it is rejected.
    for (const auto& row : rows) {
        control->SetVisualName(row.visualName);
        const Vell::Graphic* skin = control->GetSkin();
        EXPECT_EQ(skin ? skin->GetName() : "<none>", row.skinName ? row.skinName : "<none>") << row.visualName;
    }

    // A template added later is found at the next use; a later namesake of a non-Visual is not.
    auto* late = new Vell::Visual;
    late->SetName("missing");
    skins->GetChildren().Add(late);
    // A failed lookup is not remembered, so the "missing" template added afterwards is found.
    EXPECT_NE(control->GetSkin(), nullptr);
    auto* shadowed = new Vell::Visual;
    shadowed->SetName("not a visual");
    skins->GetChildren().Add(shadowed);
    control->SetVisualName("not a visual");
    // The lookup keeps the first child with the name and then rejects it as no Visual, so the
    // later Visual of the same name is never reached.
    EXPECT_EQ(control->GetSkin(), nullptr);

    // SuppressSkin before the first use keeps the control without a skin.
    control->SetVisualName("Vell::Button");
    control->SetSuppressSkin(true);
    EXPECT_EQ(control->GetSkin(), nullptr);
}

// Test that the skin lies on the control's rectangle, is drawn under the control's children
// with the control's state, and resolves its paths where its template does.
TEST_F(SkinnedControlTest, TheSkinIsPlacedAndDrawnUnderTheChildren)
{
    control->SetContainer(true);
    AddChild(*control, new Box("child"));
    Step();
    // The skin is made during Step and kept outside the tree, since it has no parent. It takes the
    // control's 80 x 30 size and the template root's base path, which is non-empty so the
    // comparison means something.
    Vell::Graphic* skin = control->PeekSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetParent(), nullptr);
    EXPECT_EQ(skin->GetSize(), Vector2(80.0f, 30.0f));
    EXPECT_EQ(skin->GetBasePath(), skins->GetBasePath());
    EXPECT_NE(skins->GetBasePath(), "");

    // Whatever the skin's animation does to its placement, each step puts it back.
    skin->SetPosition(5.0f, 5.0f);
    skin->SetRotation(30.0f);
    skin->SetVisible(false);
    skin->SetAttributes(Vell::Actor::HiddenWhileEditing | Vell::Actor::ShownWhileEditing);
    Step();
    // Position and rotation return to zero, the skin is made visible again, and all attributes are
    // cleared, the editing flags included.
    EXPECT_EQ(skin->GetPosition(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(skin->GetRotation(), 0.0f);
    EXPECT_TRUE(skin->GetVisible());
    EXPECT_EQ(skin->GetAttributes(), 0u);

    Log().clear();
    root->RenderSubtree();
    // The skin's parts, bar and then SliderThumb, draw before the control's child. The thumb's
    // origin falls on the control's position, (10, 20).
    EXPECT_EQ(LogOf("draw "), (std::vector<std::string>{"bar", "SliderThumb", "child"}));
    const std::vector<RenderCall> draws = Renderer().GetCalls("DrawAabb2d");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[1].World.TransformPoint(Vector2(0.0f, 0.0f)), Vector2(10.0f, 20.0f));

    // Suppressing the skin after it has been made takes it out of drawing; only the child remains.
    control->SetSuppressSkin(true);
    Log().clear();
    root->RenderSubtree();
    EXPECT_EQ(LogOf("draw "), std::vector<std::string>{"child"});
}

TEST_F(SkinnedControlTest, ContentsHitTestsTheSkin)
{
    Step();
    // The point (50, 30) lies inside the control's rectangle, 10 to 90 by 20 to 50, so the default
    // bounding-rectangle test hits.
    const Vector2 inside(50.0f, 30.0f);
    EXPECT_TRUE(control->HitTestPoint(inside)) << "Bounding Rect";
    control->SetHitTestMethod(Vell::HitTestMethod::Contents);
    EXPECT_TRUE(control->HitTestPoint(inside)) << "by the skin";
    // With Contents, the skin answers. (5, 5) lies outside the control, so nothing hits.
    EXPECT_FALSE(control->HitTestPoint(Vector2(5.0f, 5.0f)));
    control->SetSuppressSkin(true);
    EXPECT_FALSE(control->HitTestPoint(inside)) << "no child, no skin";
}

TEST_F(SkinnedControlTest, NaturalSizeIsTheTemplates)
{
    control->SetVisualName("Vell::Button");
    Vector2 size;
    // The Button template gives an 80 x 20 natural size. Without a skin a different size comes
    // back, 100 x 100 here.
    EXPECT_EQ(control->GetNaturalSize(size), Vector2(80.0f, 20.0f));
    control->SetSuppressSkin(true);
    EXPECT_EQ(control->GetNaturalSize(size), Vector2(100.0f, 100.0f));
}

TEST_F(SkinnedControlTest, RegisteredListsAndMetadata)
{
    // Each control's list is Control's full chain, then SkinnedControl's VisualName and
    // SuppressSkin, then the class's own names.
    auto chain = [&](std::vector<std::string> own) {
        std::vector<std::string> names = Names(Vell::Control::GetStaticClassInfo().GetProperties(true));
        names.insert(names.end(), {"VisualName", "SuppressSkin"});
        names.insert(names.end(), own.begin(), own.end());
        return names;
    };
    EXPECT_EQ(Names(Vell::Button::GetStaticClassInfo().GetProperties(true)), chain({"Text"}));
    EXPECT_EQ(Names(Vell::Edit::GetStaticClassInfo().GetProperties(true)),
              chain({"Text", "MaxLength", "ExclusiveMode", "CaretChar"}));
    EXPECT_EQ(Names(Vell::Slider::GetStaticClassInfo().GetProperties(true)),
              chain({"RangeMin", "RangeMax", "Value", "Step"}));

    EXPECT_EQ(MetadataNames(SkinnedControl::GetStaticClassInfo()),
              (std::vector<std::string>{"Vell::SkinnedControl", "VisualName", "SuppressSkin"}));
    EXPECT_EQ(MetadataNames(Vell::Button::GetStaticClassInfo()), (std::vector<std::string>{"Vell::Button", "Text"}));
    // Button's metadata marks its Text as localizable.
    EXPECT_NE(Vell::Button::GetStaticClassInfo().GetMetadata().find("Localizable true"), std::string::npos);
    EXPECT_EQ(MetadataNames(Vell::Edit::GetStaticClassInfo()),
              (std::vector<std::string>{"Vell::Edit", "Text", "MaxLength", "ExclusiveMode", "CaretChar"}));
    EXPECT_EQ(MetadataNames(Vell::Slider::GetStaticClassInfo()),
              (std::vector<std::string>{"Vell::Slider", "RangeMin", "RangeMax", "Value", "Step"}));
    EXPECT_EQ(Vell::Visual::GetStaticClassInfo().GetMetadata(), "");
}

// Test that every UI control class reads its fields from a scene file, writes back what differs
// from a new object, and that the defaults are those of a new control.
TEST_F(SkinnedControlTest, ControlsLoadFromSceneFiles)
{
    // Each control class sets non-default fields, apart from the last, which has only a Name.
    const char* const text = R"(
"Vell::Scene" {
    Actors [
        "Vell::Button" { Name "play" VisualName "loose button" Text "Play" DefaultFocus 1 }
        "Vell::Edit" { Name "name" Text "Ann" MaxLength 12 ExclusiveMode 0 CaretChar "|" }
        "Vell::Slider" { Name "volume" RangeMin -1.00000 RangeMax 1.00000 Value 0.50000 Step 0.25000 SuppressSkin 1 }
        "Vell::Visual" { Name "look" ControlClass "Vell::Button" }
        "Vell::SkinnedControl" { Name "plain" }
    ]
}
)";
    std::unique_ptr<Vell::Actor> scene(Vell::LoadActor(PutFile("ui.scene", text)));
    const auto* play = Vell::DynamicCast<Vell::Button>(scene->FindChild("play", false));
    const auto* name = Vell::DynamicCast<Vell::Edit>(scene->FindChild("name", false));
    const auto* volume = Vell::DynamicCast<Vell::Slider>(scene->FindChild("volume", false));
    const auto* look = Vell::DynamicCast<Vell::Visual>(scene->FindChild("look", false));
    const auto* plain = Vell::DynamicCast<SkinnedControl>(scene->FindChild("plain", false));
    // The assertion stops the test before any of the casts above could be dereferenced as null.
    ASSERT_TRUE(play && name && volume && look && plain);
    EXPECT_EQ(play->GetVisualName(), "loose button");
    EXPECT_EQ(play->GetText(), "Play");
    EXPECT_TRUE(play->GetDefaultFocus());
    // Buttons are focusable while a plain SkinnedControl is not. A slider that is not being
    // dragged reports drag device -1.
    EXPECT_TRUE(play->GetFocusable());
    EXPECT_EQ(name->GetText(), "Ann");
    EXPECT_EQ(name->GetMaxLength(), 12);
    EXPECT_FALSE(name->GetExclusiveMode());
    EXPECT_EQ(name->GetCaretChar(), "|");
    EXPECT_EQ(volume->GetRangeMin(), -1.0f);
    EXPECT_EQ(volume->GetRangeMax(), 1.0f);
    EXPECT_EQ(volume->GetValue(), 0.5f);
    EXPECT_EQ(volume->GetStep(), 0.25f);
    EXPECT_TRUE(volume->GetSuppressSkin());
    EXPECT_EQ(volume->GetDragDevice(), -1);
    EXPECT_EQ(look->GetControlClass(), "Vell::Button");
    EXPECT_TRUE(look->IsContainer());
    EXPECT_FALSE(plain->GetFocusable());

    // Written back and read again, the scene is the same.
    const std::string written = WriteText(*scene);
    EXPECT_NE(written.find("MaxLength 12"), std::string::npos);
    EXPECT_EQ(written.find("CaretChar \"_\""), std::string::npos) << "defaults are not written";
    std::unique_ptr<Vell::Actor> again(Vell::LoadActor(PutFile("again.scene", written)));
    // Reading the written text back and writing it again gives exactly the same text, so the round
    // trip loses nothing.
    EXPECT_EQ(WriteText(*again), written);
}

} // namespace
