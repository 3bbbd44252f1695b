/*
 * Supports UI tests by building input events the way the input system delivers them, placing
 * player pointers and scripting a device whose events land in the next input frame. It also
 * filters the shared actor log, builds marked graphics, and provides a control that logs what it
 * is handed. UiFixture::SetUp saves the single application's root scene, skin scene, focus manager
 * and cursor manager, then installs its own. TearDown detaches and deletes the fixture's scenes
 * before putting the saved pointers back. The application and the scripted device are made once
 * per process and outlive every fixture.
 */
#include "UiTestSupport.h"

#include "SceneFile.h"

#include "../Platforms/Win32/ApplicationTestSupport.h"

VELL_REGISTER_CLASS(UiTest::InputLog)

namespace UiTest {

// Value is 1 only for Pressed; every other kind, axis moves included, carries 0. The player number
// becomes the device index of the "VIRTUAL" device.
Vell::InputEvent VirtualEvent(int kind, const std::string& component, int player)
{
    Vell::InputEvent event;
    event.Kind = kind;
    event.DeviceType = "VIRTUAL";
    event.DeviceIndex = player;
    event.Component = component;
    event.Value = kind == Vell::InputEvent::Pressed ? 1.0f : 0.0f;
    return event;
}

Vell::InputEvent VirtualPress(const std::string& component, int player)
{
    return VirtualEvent(Vell::InputEvent::Pressed, component, player);
}

// The event carries value 0 and no coordinates; a reader takes the position from the device, which
// PointAt sets.
Vell::InputEvent PointerMoved(int player)
{
    return VirtualEvent(Vell::InputEvent::AxisMoved, "X", player);
}

// Value is 1 whatever the kind, so a Released event built here also carries 1. DeviceIndex keeps
// its default.
Vell::InputEvent KeyboardPress(const std::string& key, int kind)
{
    Vell::InputEvent event;
    event.Kind = kind;
    event.DeviceType = "KEYBOARD";
    event.Component = key;
    event.Value = 1.0f;
    return event;
}

// Char and Value both carry the character code, so 'a' gives Value 97.0.
Vell::InputEvent KeyboardCharacter(unsigned char character)
{
    Vell::InputEvent event;
    event.Kind = Vell::InputEvent::Character;
    event.DeviceType = "KEYBOARD";
    event.Char = character;
    event.Value = character;
    return event;
}

Vell::InputSystem& Input()
{
    // The game window's first message created it.
    ApplicationTest::InitializedApplication();
    // The dereference relies on the input system existing once initialisation has run.
    return *Vell::InputSystem::Instance();
}

// Assumes each axis maps to view coordinates as origin + axis * (probe - origin) / 1000 and solves
// for the axis value. If axis 0 maps to x 0 and axis 1000 to x 500, pointing at x 250 sets axis
// 500. The mapping must move the pointer on both axes, or the divisor is zero.
void PointAt(int player, const Vell::Vector2& point)
{
    // Two probes give the device's affine mapping from axis values to view coordinates.
    Vell::InputDevice* device = Vell::GetPlayerInputDevice(player);
    constexpr float kProbe = 1000.0f;
    device->SetAxisValue("X", 0.0f);
    device->SetAxisValue("Y", 0.0f);
    const Vell::Vector2 origin = device->GetPointerPosition();
    device->SetAxisValue("X", kProbe);
    device->SetAxisValue("Y", kProbe);
    const Vell::Vector2 probe = device->GetPointerPosition();
    device->SetAxisValue("X", (point.X - origin.X) * kProbe / (probe.X - origin.X));
    device->SetAxisValue("Y", (point.Y - origin.Y) * kProbe / (probe.Y - origin.Y));
}

ScriptedDevice::ScriptedDevice() : InputDevice("SCRIPTED", 0)
{
}

// Clearing first keeps the last frame's events from repeating. Emptying next afterwards means each
// scripted event is delivered in exactly one frame. The active flag is ignored.
void ScriptedDevice::Update(bool)
{
    ClearEvents();
    for (const Vell::InputEvent& event : next)
        QueueEvent(event);
    next.clear();
}

ScriptedDevice& Script()
{
    // The initializer runs once: the input system takes ownership of the device while the raw
    // pointer stays here for later calls. The first call also initialises the application through
    // Input().
    static ScriptedDevice* device = [] {
        auto added = std::make_unique<ScriptedDevice>();
        ScriptedDevice* kept = added.get();
        Input().AddDevice(std::move(added));
        return kept;
    }();
    return *device;
}

std::vector<std::string> Notifications()
{
    std::vector<std::string> entries;
    for (const std::string& entry : ActorTest::Log()) {
        // The kind is the text before the first space. An entry with no space is taken whole,
        // since substr up to npos reads to the end. "draw face" is dropped, while "gained list" is
        // kept.
        const std::string kind = entry.substr(0, entry.find(' '));
        if (kind != "draw" && kind != "step" && kind != "acquire" && kind != "release")
            entries.push_back(entry);
    }
    return entries;
}

Vell::Marker* AddMarker(Vell::Actor& actor, const std::string& name, int frame, Vell::MarkerCommand command)
{
    // The marker is allocated here and added to the actor's marker list. The returned pointer lets
    // callers set more, as CursorGraphic does with SetOtherMarkerName.
    auto* marker = new Vell::Marker;
    marker->SetName(name);
    marker->SetFrame(frame);
    marker->SetCommand(command);
    actor.GetMarkers().Add(marker);
    return marker;
}

std::unique_ptr<ActorTest::Box> CursorGraphic(const std::string& name, Vell::MarkerCommand fadeOut)
{
    // Frames 0 to 4 loop through "Again" back to "Loop" until something moves playback to
    // "FadeOut". From there, frames 5 to 7 play once, and "Gone" stops at 7.
    auto cursor = std::make_unique<ActorTest::Box>(name);
    cursor->SetContainer(true);
    AddMarker(*cursor, "Loop", 0);
    AddMarker(*cursor, "Again", 4, Vell::MarkerCommand::GoToMarker)->SetOtherMarkerName("Loop");
    AddMarker(*cursor, "FadeOut", 5, fadeOut);
    AddMarker(*cursor, "Gone", 7, Vell::MarkerCommand::Stop);
    return cursor;
}

InputLog::InputLog(const std::string& name, bool focusable)
{
    SetName(name);
    SetFocusable(focusable);
    SetContainer(true);
}

void InputLog::OnFocusGained()
{
    ActorTest::Log().push_back("gained " + GetName());
}

void InputLog::OnFocusLost()
{
    ActorTest::Log().push_back("lost " + GetName());
}

void InputLog::HandleFocusedInput(const Vell::InputEvent& event)
{
    Note("focused", event);
}

void InputLog::HandleInput(const Vell::InputEvent& event)
{
    Note("input", event);
}

void InputLog::HandleInputUnblocked(const Vell::InputEvent& event)
{
    Note("unblocked", event);
}

void InputLog::Note(const char* handler, const Vell::InputEvent& event) const
{
    // Parenthesising " " + GetName() makes a std::string first; handler + " " alone would add two
    // pointers. A control "list" receiving component "A" through HandleInput logs "input list A".
    ActorTest::Log().push_back(handler + (" " + GetName()) + " " + event.Component);
}

// Skins for every UI control class, and variants named by VisualName:
// - "Vell::Button": caption and face; each state marker is followed by a stop marker, "Press"
//   (frame 10) by one six frames later, so a press holds input for 300 ms.
// - "loose button": its "Press" is followed by a marker that does not stop.
// - "Vell::Edit": caption only, with the states "Normal", "Focus" and "Disable".
// - "Vell::Slider": the value's stretches NormalLow/High (frames 0 to 20), FocusLow/High (30 to
//   50) and DisableLow/High (60 to 70); a "bar" that moves from x 0 to 100 over frames 0 to 20;
//   a "SliderThumb" with the states "Normal" and "Focus".
// - "not a visual": a box, which no control takes as its skin.
const char* const kSkinScene = R"(
"Vell::Scene" {
    Actors [
        "Vell::Visual" {
            Name "Vell::Button"
            Size [ 80.00000 20.00000 ]
            Actors [
                "Vell::TextPresenter" { Name "caption" }
                "ActorTest::Box" { Name "button face" }
            ]
            Markers [
                "Vell::Marker" { Name "Normal" Frame 0 }
                "Vell::Marker" { Name "NormalEnd" Frame 1 Command 1 }
                "Vell::Marker" { Name "Focus" Frame 2 }
                "Vell::Marker" { Name "FocusEnd" Frame 3 Command 1 }
                "Vell::Marker" { Name "Press" Frame 10 }
                "Vell::Marker" { Name "PressEnd" Frame 16 Command 1 }
                "Vell::Marker" { Name "Disable" Frame 20 }
                "Vell::Marker" { Name "DisableEnd" Frame 21 Command 1 }
            ]
        }
        "Vell::Visual" {
            Name "loose button"
            Markers [
                "Vell::Marker" { Name "Press" Frame 10 }
                "Vell::Marker" { Name "PressGoesOn" Frame 16 }
                "Vell::Marker" { Name "PressEnd" Frame 20 Command 1 }
            ]
        }
        "Vell::Visual" {
            Name "Vell::Edit"
            Actors [
                "Vell::TextPresenter" { Name "caption" }
            ]
            Markers [
                "Vell::Marker" { Name "Normal" Frame 0 }
                "Vell::Marker" { Name "NormalEnd" Frame 1 Command 1 }
                "Vell::Marker" { Name "Focus" Frame 2 }
                "Vell::Marker" { Name "FocusEnd" Frame 3 Command 1 }
                "Vell::Marker" { Name "Disable" Frame 4 }
                "Vell::Marker" { Name "DisableEnd" Frame 5 Command 1 }
            ]
        }
        "Vell::Visual" {
            Name "Vell::Slider"
            Actors [
                "ActorTest::Box" {
                    Name "SliderThumb"
                    Markers [
                        "Vell::Marker" { Name "Normal" Frame 0 }
                        "Vell::Marker" { Name "NormalEnd" Frame 1 Command 1 }
                        "Vell::Marker" { Name "Focus" Frame 2 }
                        "Vell::Marker" { Name "FocusEnd" Frame 3 Command 1 }
                    ]
                }
                "ActorTest::Box" {
                    Name "bar"
                    Animators [
                        "Vell::TypedAnimator<Vell::Vector2>" {
                            Property "Position@Vell::Graphic"
                            Frames [ 0 20 ]
                            Attributes [ 0 0 ]
                            Keys [ [ 0.00000 0.00000 ] [ 100.00000 0.00000 ] ]
                        }
                    ]
                }
            ]
            Markers [
                "Vell::Marker" { Name "NormalLow" Frame 0 }
                "Vell::Marker" { Name "NormalHigh" Frame 20 }
                "Vell::Marker" { Name "FocusLow" Frame 30 }
                "Vell::Marker" { Name "FocusHigh" Frame 50 }
                "Vell::Marker" { Name "DisableLow" Frame 60 }
                "Vell::Marker" { Name "DisableHigh" Frame 70 }
            ]
        }
        "ActorTest::Box" { Name "not a visual" }
    ]
}
)";

void UiFixture::LoadSkins()
{
    // skins must already exist, so this works only after SetUp. The text goes through a written
    // scene file so that the file loader is exercised.
    Vell::LoadActorInto(*skins, ActorTest::PutFile("skins.scene", kSkinScene));
}

void UiFixture::SetUp()
{
    // The application's own pointers are read before anything is replaced, so TearDown can restore
    // them. root and skins are created after SceneFixture::SetUp and deleted before
    // SceneFixture::TearDown, so both fall within the fixture's count of live actors.
    Vell::Application& application = ApplicationTest::InitializedApplication();
    m_applicationRoot = application.GetRootScene();
    m_applicationSkins = application.GetSkinScene();
    m_applicationFocus = application.GetFocusManager();
    m_applicationCursors = application.GetCursorManager();
    SceneFixture::SetUp();
    root = new Vell::Scene;
    root->SetName("root");
    root->SetSize(800.0f, 600.0f);
    skins = new Vell::Scene;
    application.SetFocusManager(&focus);
    application.SetCursorManager(&cursors);
    application.SetRootScene(root);
    application.SetSkinScene(skins);
    focus.SetRoot(root);
}

void UiFixture::TearDown()
{
    Vell::Application* application = Vell::Application::Instance();
    // The application lets go of both scenes and the cursors are cleared before the scenes are
    // deleted, so no installed pointer refers to a deleted actor. The managers are unset before
    // the base teardown, and the saved ones return only after it.
    application->SetRootScene(nullptr);
    application->SetSkinScene(nullptr);
    cursors.Clear();
    delete root;
    delete skins;
    application->SetFocusManager(nullptr);
    application->SetCursorManager(nullptr);
    SceneFixture::TearDown();
    application->SetRootScene(m_applicationRoot);
    application->SetSkinScene(m_applicationSkins);
    application->SetFocusManager(m_applicationFocus);
    application->SetCursorManager(m_applicationCursors);
}

void UiFixture::Step(int milliseconds)
{
    root->Update(milliseconds);
}

std::string UiFixture::FocusedName() const
{
    // With nothing focused this returns an empty string rather than dereferencing null.
    return focus.GetFocused() ? focus.GetFocused()->GetName() : std::string();
}

} // namespace UiTest
