#include "UiTestSupport.h"

VELL_REGISTER_CLASS(UiTest::InputLog)

namespace UiTest {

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

Vell::InputEvent PointerMoved(int player)
{
    return VirtualEvent(Vell::InputEvent::AxisMoved, "X", player);
}

Vell::InputEvent KeyboardPress(const std::string& key, int kind)
{
    Vell::InputEvent event;
    event.Kind = kind;
    event.DeviceType = "KEYBOARD";
    event.Component = key;
    event.Value = 1.0f;
    return event;
}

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
    // The singleton's implementation class belongs to the platform layer: asking for a player's
    // device creates it.
    Vell::GetPlayerInputDevice(0);
    return *Vell::InputSystem::Singleton::Peek();
}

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

void ScriptedDevice::Update(bool)
{
    ClearEvents();
    for (const Vell::InputEvent& event : next)
        QueueEvent(event);
    next.clear();
}

ScriptedDevice& Script()
{
    static ScriptedDevice* device = [] {
        auto added = std::make_unique<ScriptedDevice>();
        ScriptedDevice* kept = added.get();
        Input().AddDevice(std::move(added));
        return kept;
    }();
    return *device;
}

Vell::Marker* AddMarker(Vell::Actor& actor, const std::string& name, int frame, Vell::MarkerCommand command)
{
    auto* marker = new Vell::Marker;
    marker->SetName(name);
    marker->SetFrame(frame);
    marker->SetCommand(command);
    actor.GetMarkers().Add(marker);
    return marker;
}

std::unique_ptr<ActorTest::Box> CursorGraphic(const std::string& name, Vell::MarkerCommand fadeOut)
{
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
    ActorTest::Log().push_back("focused " + GetName() + " " + event.Component);
}

void InputLog::HandleInput(const Vell::InputEvent& event)
{
    ActorTest::Log().push_back("input " + GetName() + " " + event.Component);
}

void InputLog::HandleInputUnblocked(const Vell::InputEvent& event)
{
    ActorTest::Log().push_back("unblocked " + GetName() + " " + event.Component);
}

void UiFixture::SetUp()
{
    SceneFixture::SetUp();
    root = new Vell::Scene;
    root->SetName("root");
    root->SetSize(800.0f, 600.0f);
    skins = new Vell::Scene;
    Vell::Application* application = Vell::Application::Instance();
    application->SetFocusManager(&focus);
    application->SetCursorManager(&cursors);
    application->SetRootScene(root);
    application->SetSkinScene(skins);
    focus.SetRoot(root);
}

void UiFixture::TearDown()
{
    Vell::Application* application = Vell::Application::Instance();
    application->SetRootScene(nullptr);
    application->SetSkinScene(nullptr);
    cursors.Clear();
    delete root;
    delete skins;
    application->SetFocusManager(nullptr);
    application->SetCursorManager(nullptr);
    SceneFixture::TearDown();
}

void UiFixture::Step(int milliseconds)
{
    root->Update(milliseconds);
}

std::string UiFixture::FocusedName() const
{
    return focus.GetFocused() ? focus.GetFocused()->GetName() : std::string();
}

} // namespace UiTest
