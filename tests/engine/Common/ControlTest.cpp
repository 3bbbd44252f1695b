// Vell::Control: focus and enabled state through the hierarchy, focus dropped by the setters,
// and destructors that meet the application's managers missing or already deleted.
#include "Control.h"

#include "ActorTestSupport.h"
#include "CursorManager.h"
#include "FocusManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ActorTest;
using Vell::Application;
using Vell::Control;
using Vell::FocusManager;

namespace {

// A control that logs "gained <name>" and "lost <name>".
class FocusLog : public Vell::RTTIClass<FocusLog, Control> {
public:
    explicit FocusLog(const std::string& name = std::string())
    {
        SetName(name);
        SetFocusable(true);
        SetContainer(true);
    }
    void OnFocusGained() override { Log().push_back("gained " + GetName()); }
    void OnFocusLost() override { Log().push_back("lost " + GetName()); }
};

std::unique_ptr<Vell::Graphic> CursorGraphic()
{
    auto cursor = std::make_unique<Box>("cursor");
    for (const char* name : {"Loop", "FadeOut"}) {
        auto* marker = new Vell::Marker;
        marker->SetName(name);
        marker->SetFrame(static_cast<int>(cursor->GetMarkers().GetCount()));
        cursor->GetMarkers().Add(marker);
    }
    return cursor;
}

// Installs a focus manager and a cursor manager in the application for one test.
class ControlTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        Application::Instance()->SetFocusManager(&focus);
        Application::Instance()->SetCursorManager(&cursors);
    }
    void TearDown() override
    {
        Application::Instance()->SetFocusManager(nullptr);
        Application::Instance()->SetCursorManager(nullptr);
        SceneFixture::TearDown();
    }

    FocusManager focus;
    Vell::CursorManager cursors;
};

TEST_F(ControlTest, EnabledAndFocusableThroughTheHierarchy)
{
    Vell::Scene scene;
    auto* panel = AddChild(scene, new FocusLog("panel"));
    auto* button = AddChild(*panel, new FocusLog("button"));
    scene.Update(0);
    EXPECT_TRUE(button->IsFocusable());
    panel->SetEnabled(false);
    EXPECT_FALSE(button->IsEnabledInHierarchy());
    EXPECT_FALSE(button->IsFocusable());
    panel->SetEnabled(true);
    button->SetFocusable(false);
    EXPECT_FALSE(button->IsFocusable());
    button->SetFocusable(true);
    panel->SetVisible(false);
    EXPECT_FALSE(button->IsFocusable()) << "hidden in the hierarchy";
}

// Test that hiding, disabling or making transparent the focused control drops the focus at
// once, and that only a change of Visible or Enabled does.
TEST_F(ControlTest, SettersDropTheFocus)
{
    const std::vector<std::pair<std::string, std::function<void(Control&)>>> rows = {
        {"hide", [](Control& c) { c.SetVisible(false); }},
        {"disable", [](Control& c) { c.SetEnabled(false); }},
        {"transparent", [](Control& c) { c.SetTransparent(true); }},
        {"transparent again", [](Control& c) { c.SetTransparent(false); }},
        {"drop", [](Control& c) { c.DropFocus(); }},
    };
    for (const auto& [what, change] : rows) {
        Vell::Scene scene;
        auto* button = AddChild(scene, new FocusLog("button"));
        scene.Update(0);
        focus.SetFocus(button);
        ASSERT_TRUE(button->HasFocus()) << what;
        Log().clear();
        change(*button);
        EXPECT_FALSE(button->HasFocus()) << what;
        EXPECT_EQ(Log(), std::vector<std::string>{"lost button"}) << what;
    }

    Vell::Scene scene;
    auto* button = AddChild(scene, new FocusLog("button"));
    scene.Update(0);
    focus.SetFocus(button);
    button->SetVisible(true);
    button->SetEnabled(true);
    EXPECT_TRUE(button->HasFocus()) << "unchanged values keep the focus";
    EXPECT_EQ(button->GetFocusStamp() + 1, FocusManager::GetFocusCounter());
}

TEST_F(ControlTest, DestroyedControlsLeaveTheFocusManager)
{
    Vell::Scene scene;
    auto* button = AddChild(scene, new FocusLog("button"));
    scene.Update(0);
    focus.SetFocus(button);
    focus.SetHovered(2, button);
    EXPECT_TRUE(button->IsHovered(2));
    delete button;
    EXPECT_EQ(focus.GetFocused(), nullptr);
    EXPECT_EQ(focus.GetHovered(2), nullptr);
}

// Test the application's shut-down order: the focus manager is deleted before the root scene and
// the cursor manager before the skin scene. The controls and graphics destroyed afterwards must
// not reach the deleted managers.
TEST_F(ControlTest, ScenesOutliveTheManagersAtShutDown)
{
    Application* application = Application::Instance();
    auto* focusManager = new FocusManager;
    auto* cursorManager = new Vell::CursorManager;
    application->SetFocusManager(focusManager);
    application->SetCursorManager(cursorManager);
    const std::unique_ptr<Vell::Graphic> cursor = CursorGraphic();

    auto* root = new Vell::Scene;
    auto* button = AddChild(*root, new FocusLog("button"));
    auto* skin = new Vell::Scene;
    auto* skinButton = AddChild(*skin, new FocusLog("skin"));
    root->Update(0);
    skin->Update(0);
    focusManager->SetFocus(button);
    button->SetCursor(0, cursor.get());
    skinButton->SetCursor(1, cursor.get());
    EXPECT_EQ(cursorManager->GetTemplateCount(), 2);

    delete focusManager;
    EXPECT_EQ(application->GetFocusManager(), nullptr);
    EXPECT_FALSE(button->HasFocus());
    delete root;
    delete cursorManager;
    EXPECT_EQ(application->GetCursorManager(), nullptr);
    delete skin;
}

// A scene destroyed by the exit handlers after the application singleton is gone (constructed
// before it, so destroyed after it).
std::unique_ptr<Vell::Scene> g_lateScene;

// Test that controls and graphics destroyed when the application is gone (or not there yet) do
// not try to reach it: asking for it then would be fatal.
TEST(ControlWithoutApplication, DestructorsAfterTheApplicationDoNotReachIt)
{
    EXPECT_EXIT(
        {
            g_lateScene = std::make_unique<Vell::Scene>();
            auto* button = AddChild(*g_lateScene, new FocusLog("late"));
            g_lateScene->Update(0);
            button->SetVisible(false);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
