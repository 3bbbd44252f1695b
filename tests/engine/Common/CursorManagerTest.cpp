// Vell::CursorManager: per-player cursors that cross-fade from "Loop" to "FadeOut", follow the
// pointers, draw over the scene, and give player 0's shape to the operating system's cursor.
#include "CursorManager.h"

#include "Image.h"
#include "TextureTestSupport.h"
#include "TextureManager.h"
#include "UiTestSupport.h"

#include "../Platforms/Win32/ApplicationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ActorTest;
using namespace UiTest;
using Vell::CursorManager;
using Vell::Graphic;
using Vell::MarkerCommand;

namespace {

class CursorManagerTest : public UiFixture {
protected:
    int Register(const std::string& name, MarkerCommand fadeOut = MarkerCommand::None)
    {
        return cursors.RegisterCursor(CursorGraphic(name, fadeOut).get());
    }

    std::vector<std::string> CursorNames(int player) const
    {
        std::vector<std::string> names;
        for (const auto& cursor : cursors.GetCursors(player))
            names.push_back(cursor->GetName());
        return names;
    }

};

// Test that switching cursors leaves the old one fading under the new one until its "FadeOut"
// stops it, that the same id changes nothing, and that id 0 fades the cursor out for none.
TEST_F(CursorManagerTest, SwitchingCursorsCrossFades)
{
    const int first = Register("first");
    const int second = Register("second");
    PointAt(0, Vell::Vector2(10.0f, 20.0f));

    cursors.SetCursor(0, first);
    const Graphic* shown = cursors.GetCursors(0).back().get();
    EXPECT_EQ(shown->GetPosition(), Vell::Vector2(10.0f, 20.0f));
    cursors.SetCursor(0, first);
    EXPECT_EQ(CursorNames(0), std::vector<std::string>{"first"});
    EXPECT_EQ(cursors.GetCursors(0).back().get(), shown);

    cursors.SetCursor(0, second);
    EXPECT_EQ(CursorNames(0), (std::vector<std::string>{"first", "second"}));
    Log().clear();
    cursors.Render();
    EXPECT_EQ(LogOf("draw "), (std::vector<std::string>{"first", "second"})) << "the current one on top";

    const struct {
        int elapsed;
        std::vector<std::string> live;
    } frames[] = {
        {50, {"first", "second"}}, {50, {"second"}}, {1000, {"second"}},
    };
    for (const auto& frame : frames) {
        cursors.Update(frame.elapsed);
        EXPECT_EQ(CursorNames(0), frame.live) << frame.elapsed;
    }

    PointAt(0, Vell::Vector2(30.0f, 40.0f));
    cursors.SetCursor(0, 0);
    EXPECT_EQ(cursors.GetCurrentId(0), 0);
    cursors.Update(0);
    EXPECT_EQ(cursors.GetCursors(0).back()->GetPosition(), Vell::Vector2(30.0f, 40.0f)) << "follows the pointer";
    cursors.Update(100);
    EXPECT_EQ(CursorNames(0), std::vector<std::string>{});
}

// Test a "FadeOut" that stops where it stands: the cursor is removed by the same frame's update;
// one that stops and deletes itself is still the manager's to delete, not the frame's flush.
TEST_F(CursorManagerTest, ACursorThatStopsAtItsFadeOut)
{
    for (const MarkerCommand command : {MarkerCommand::Stop, MarkerCommand::StopAndDelete}) {
        SCOPED_TRACE(static_cast<int>(command));
        const int stopping = Register("stopping", command);
        const int next = Register("next");
        cursors.SetCursor(0, stopping);
        cursors.SetCursor(0, next);
        EXPECT_FALSE(cursors.GetCursors(0).front()->IsPlaying());

        const int live = Vell::Actor::GetLiveCount();
        Vell::Actor::FlushDeferredDeletes();
        EXPECT_EQ(Vell::Actor::GetLiveCount(), live);
        ASSERT_EQ(CursorNames(0), (std::vector<std::string>{"stopping", "next"}));
        cursors.Update(0);
        EXPECT_EQ(CursorNames(0), std::vector<std::string>{"next"});
        cursors.Clear();
        cursors.SetCursor(0, 0);
    }
}

// Test that player 0's cursor sets the game window's class cursor: the cursor made from the
// texture of its "SystemCursor" image, active at the image's pivot, which the drawn cursor then
// hides with "StandardCursor"; the invisible cursor for a cursor without that image, or while the
// manager draws every cursor itself. Players 1 to 3 leave it alone.
TEST_F(CursorManagerTest, PlayerZeroTakesTheSystemCursor)
{
    auto graphic = CursorGraphic("arrow");
    graphic->SetBasePath(TestDirectory());
    auto* image = AddChild(*graphic, new Vell::Image);
    image->SetName("SystemCursor");
    image->SetTexturePath("cursors/arrow.png");
    image->SetSize(32.0f, 32.0f);
    image->SetPivot(0.25f, 0.5f);
    AddChild(*graphic, new Box("StandardCursor"));
    const TextureTest::Bytes png = TextureTest::UniformRgbaPng(32, 32, 0xC0);
    PutFile("cursors/arrow.png", std::string(png.begin(), png.end()));
    const int arrow = cursors.RegisterCursor(graphic.get());
    const int plain = Register("plain");

    HWND window = ApplicationTest::GameWindow();
    const HCURSOR untouched = ::LoadCursorA(nullptr, IDC_ARROW);
    auto systemCursor = [&] { return reinterpret_cast<HCURSOR>(::GetClassLongPtrA(window, GCLP_HCURSOR)); };
    const HCURSOR invisible = ApplicationTest::InitializedApplication().GetInvisibleCursor();
    ::SetClassLongPtrA(window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(untouched));
    cursors.SetCursor(1, arrow);
    EXPECT_EQ(systemCursor(), untouched) << "players 1 to 3 never set it";

    cursors.SetCursor(0, arrow);
    KernelCursorRecord record{};
    ASSERT_NE(systemCursor(), untouched);
    ASSERT_NE(systemCursor(), invisible);
    ASSERT_TRUE(KernelGetCursorRecord(systemCursor(), &record));
    EXPECT_FALSE(record.isIcon);
    EXPECT_EQ(record.width, 32);
    EXPECT_EQ(record.height, 32);
    EXPECT_EQ(record.hotspotX, 8);
    EXPECT_EQ(record.hotspotY, 16);
    Graphic& shown = *cursors.GetCursors(0).back();
    EXPECT_FALSE(static_cast<Graphic*>(shown.FindChild("SystemCursor", true))->GetVisible());
    cursors.Update(0);
    EXPECT_FALSE(static_cast<Graphic*>(shown.FindChild("StandardCursor", true))->GetVisible());

    cursors.SetCursor(0, plain);
    EXPECT_EQ(systemCursor(), invisible);

    // Drawn cursors only: the system cursor is left invisible and the standard one is shown.
    cursors.SetUseSystemCursor(false);
    ::SetClassLongPtrA(window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(untouched));
    cursors.SetCursor(0, arrow);
    EXPECT_EQ(systemCursor(), invisible);
    cursors.Update(0);
    const Graphic& drawn = *cursors.GetCursors(0).back();
    EXPECT_TRUE(static_cast<Graphic*>(drawn.FindChild("StandardCursor", true))->GetVisible());
}

TEST_F(CursorManagerTest, RegisteringAndUnregistering)
{
    const auto graphic = CursorGraphic("shared");
    const int one = cursors.RegisterCursor(graphic.get());
    const int two = cursors.RegisterCursor(graphic.get());
    EXPECT_NE(one, two);
    EXPECT_EQ(cursors.RegisterCursor(nullptr), 0);
    EXPECT_EQ(cursors.FindTemplate(0), nullptr);

    cursors.SetCursor(0, one);
    cursors.UnregisterCursor(one);
    cursors.UnregisterCursor(0);
    cursors.UnregisterCursor(9999);
    EXPECT_EQ(cursors.FindTemplate(one), nullptr);
    ASSERT_NE(cursors.FindTemplate(two), nullptr);
    EXPECT_EQ(CursorNames(0), std::vector<std::string>{"shared"}) << "a shown copy stays";

    cursors.SetCursor(0, two);
    EXPECT_EQ(CursorNames(0), (std::vector<std::string>{"shared", "shared"}));
    cursors.SetCursor(0, one);
    cursors.Update(200);
    EXPECT_EQ(CursorNames(0), std::vector<std::string>{}) << "an unregistered id shows nothing";

    Box bare("bare");
    EXPECT_EQ(FailureOf([&] { cursors.RegisterCursor(&bare); }), "Marker 'Loop' not found in cursor");
    AddMarker(bare, "Loop", 0);
    EXPECT_EQ(FailureOf([&] { cursors.RegisterCursor(&bare); }), "Marker 'FadeOut' not found in cursor");
}

// Test that only players whose pointer device is available are drawn, and that the resources of
// every active cursor are taken and given back.
TEST_F(CursorManagerTest, DrawingAndResources)
{
    const int id = Register("pointer");
    for (int player = 0; player < CursorManager::kPlayers; ++player)
        cursors.SetCursor(player, id);
    int available = 0;
    for (int player = 0; player < CursorManager::kPlayers; ++player)
        available += Vell::GetPlayerInputDevice(player)->IsAvailable() ? 1 : 0;
    ASSERT_GE(available, 1);

    Log().clear();
    cursors.AcquireResources();
    cursors.Render();
    cursors.ReleaseResources();
    EXPECT_EQ(LogOf("acquire ").size(), 4u);
    EXPECT_EQ(LogOf("draw ").size(), static_cast<std::size_t>(available));
    EXPECT_EQ(LogOf("release ").size(), 4u);

    cursors.Clear();
    Log().clear();
    cursors.Render();
    EXPECT_EQ(Log(), std::vector<std::string>{});
    EXPECT_EQ(cursors.GetTemplateCount(), 0);
}

} // namespace
