// Helpers of the focus manager, cursor manager and UI control tests.
//
// - Input events as the input system delivers them, built directly; PointAt places a player's
//   pointer through the player's virtual device, whatever mapping from device axes to view
//   coordinates the input system applies.
// - ScriptedDevice: a physical device that delivers given events in the next frame of the input
//   system, so that tests can run whole frames of input.
// - UiFixture: a SceneFixture with a focus manager, a cursor manager and a skin scene installed in
//   the engine application (initialised once per process, as a host does it: the pointers are
//   read through its input system, game window and view), and a root scene that the focus
//   manager routes to. The application's own scenes and managers are put back afterwards.
// - InputLog: a control that logs what the focus manager hands it.
#pragma once

#include "ActorTestSupport.h"
#include "CursorManager.h"
#include "FocusManager.h"
#include "InputDevice.h"
#include "InputSystem.h"
#include "Marker.h"
#include "Visual.h"

#include <memory>
#include <string>
#include <vector>

namespace UiTest {

Vell::InputEvent VirtualEvent(int kind, const std::string& component, int player = 0);
Vell::InputEvent VirtualPress(const std::string& component, int player = 0);
// An axis event of the player's "X" (the focus manager reads the position from the device).
Vell::InputEvent PointerMoved(int player = 0);
Vell::InputEvent KeyboardPress(const std::string& key, int kind = Vell::InputEvent::Pressed);
Vell::InputEvent KeyboardCharacter(unsigned char character);

// The application's input system.
Vell::InputSystem& Input();
// Moves the player's pointer to the point of view coordinates.
void PointAt(int player, const Vell::Vector2& point);

class ScriptedDevice : public Vell::InputDevice {
public:
    ScriptedDevice();
    void Update(bool active) override;

    // Delivered by the next update, then forgotten.
    std::vector<Vell::InputEvent> next;
};
// The one scripted device, added to the input system at the first use.
ScriptedDevice& Script();

// The entries of ActorTest::Log() that scenes and controls wrote: all but the boxes' "draw",
// "step", "acquire" and "release".
std::vector<std::string> Notifications();

// Appends a marker and returns it.
Vell::Marker* AddMarker(Vell::Actor& actor, const std::string& name, int frame,
                        Vell::MarkerCommand command = Vell::MarkerCommand::None);

// A cursor graphic as the cursor manager takes it: a container box named name with the markers
// "Loop" (frame 0, looping back from frame 4) and "FadeOut" (frame 5, with the command given),
// and a stop marker at frame 7.
std::unique_ptr<ActorTest::Box> CursorGraphic(const std::string& name = "cursor",
                                              Vell::MarkerCommand fadeOut = Vell::MarkerCommand::None);

// A control that logs "gained <name>", "lost <name>", "focused <name> <component>",
// "input <name> <component>" and "unblocked <name> <component>".
class InputLog : public Vell::RTTIClass<InputLog, Vell::Control> {
public:
    explicit InputLog(const std::string& name = std::string(), bool focusable = true);
    void OnFocusGained() override;
    void OnFocusLost() override;
    void HandleFocusedInput(const Vell::InputEvent& event) override;
    void HandleInput(const Vell::InputEvent& event) override;
    void HandleInputUnblocked(const Vell::InputEvent& event) override;

private:
    void Note(const char* handler, const Vell::InputEvent& event) const;
};

// The skin scene text of the control tests (see UiTestSupport.cpp).
extern const char* const kSkinScene;

class UiFixture : public ActorTest::SceneFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reads kSkinScene into the skin scene, from a scene file.
    void LoadSkins();
    // Loads the skins and puts a new control of the class, named name, into a scene "ui" under
    // the root; the root then takes a step.
    template <class T>
    T* MakeControl(const std::string& name)
    {
        LoadSkins();
        ui = ActorTest::AddChild(*root, new ActorTest::NotifiedScene("ui"));
        T* control = ActorTest::AddChild(*ui, new T);
        control->SetName(name);
        Step();
        return control;
    }

    // Updates the root scene (so that new graphics become visible and hit-testable).
    void Step(int milliseconds = 0);
    // The focused control's name, or "" when none.
    std::string FocusedName() const;

    Vell::FocusManager focus;
    Vell::CursorManager cursors;
    // Owned here and deleted in TearDown, before the fixture counts the actors left alive.
    Vell::Scene* root = nullptr;
    Vell::Scene* skins = nullptr;
    // Made by MakeControl.
    ActorTest::NotifiedScene* ui = nullptr;

private:
    Vell::Scene* m_applicationRoot = nullptr;
    Vell::Scene* m_applicationSkins = nullptr;
    Vell::FocusManager* m_applicationFocus = nullptr;
    Vell::CursorManager* m_applicationCursors = nullptr;
};

} // namespace UiTest
