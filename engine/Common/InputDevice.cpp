/*
 * Implements input events, devices made of uniquely named buttons and axes, and the per-player
 * virtual device. A device owns its components keyed by name and queues events; QueueAxisEvents
 * turns axis changes into AxisMoved events. A VirtualInputDevice claims one player slot in a
 * file-wide table, creates axes X and Y and eight buttons, and binds them to physical components
 * according to its platform code. On each Update it looks up the bound devices afresh through the
 * InputSystem by type and player index. It then forwards their events under the virtual names and
 * copies each component's state from its last available binding.
 */
#include "InputDevice.h"

#include "Aabb2.h"
#include "Application.h"
#include "Diagnostics.h"
#include "GameRenderWindow.h"
#include "InputSystem.h"
#include "Strings.h"
#include "ZoraCommon.h"

#include <algorithm>
#include <cmath>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/InputDevice";
constexpr int kEmptyComponentNameLine = 121;
constexpr int kDuplicateComponentLine = 125;
constexpr int kMissingButtonLine = 160;
constexpr int kMissingAxisLine = 170;
constexpr int kPointerAxesLine = 205;
constexpr int kBindLine = 262;
constexpr int kPlayerIndexLine = 238;
constexpr int kForwardIndexLine = 318;
constexpr int kMissingPhysicalLine = 296;

// An axis event is only worth sending for a move of at least this much.
constexpr float kAxisEventThreshold = 0.001f;

// Which players have a virtual device.
bool g_playerTaken[InputSystem::kPlayers] = {false, false, false, false};

// The device type of every virtual device, and the type the Virtual event tests match.
const char* const kVirtual = "VIRTUAL";

} // namespace

//-----------------------------------------------------------------------------
// InputEvent
//-----------------------------------------------------------------------------
bool InputEvent::IsButtonPressed(const std::string& deviceType, const std::string& component) const
{
    // Counts Repeated as pressed as well, unlike IsVirtualButtonPressed.
    return (Kind == Pressed || Kind == Repeated) && DeviceType == deviceType && Component == component;
}

bool InputEvent::IsCharacterFrom(const std::string& deviceType) const
{
    return Kind == Character && DeviceType == deviceType;
}

unsigned char InputEvent::GetCharacter() const
{
    // Gives 0 for any event that is not a character.
    return Kind == Character ? Char : 0;
}

InputDevice* InputEvent::GetVirtualDevice() const
{
    // Events of physical devices have no virtual device; virtual ones are looked up by their
    // index, which is the player.
    if (DeviceType != kVirtual)
        return nullptr;
    return InputSystem::Instance()->GetVirtualDevice(DeviceIndex);
}

bool InputEvent::IsVirtualButtonPressed(const std::string& component) const
{
    return Kind == Pressed && DeviceType == kVirtual && Component == component;
}

bool InputEvent::IsVirtualButtonPressedOrRepeated(const std::string& component) const
{
    return (Kind == Pressed || Kind == Repeated) && DeviceType == kVirtual && Component == component;
}

bool InputEvent::IsVirtualButtonReleased(const std::string& component) const
{
    return Kind == Released && DeviceType == kVirtual && Component == component;
}

bool InputEvent::IsVirtualAxisMoved(const std::string& a, const std::string& b) const
{
    return Kind == AxisMoved && DeviceType == kVirtual && (Component == a || Component == b);
}

//-----------------------------------------------------------------------------
// InputDevice
//-----------------------------------------------------------------------------
InputDevice::InputDevice(std::string typeName, int index) : m_typeName(std::move(typeName)), m_index(index) {}

InputDevice::~InputDevice() = default;

InputAxis* InputDevice::AddAxis(const std::string& name, float value, float rangeMin, float rangeMax)
{
    return static_cast<InputAxis*>(AddComponent(std::make_unique<InputAxis>(name, value, rangeMin, rangeMax)));
}

InputButton* InputDevice::AddButton(const std::string& name)
{
    return static_cast<InputButton*>(AddComponent(std::make_unique<InputButton>(name)));
}

InputComponent* InputDevice::AddComponent(std::unique_ptr<InputComponent> component)
{
    // The reference points into the component object, which moving the unique_ptr leaves in place,
    // so it stays valid across the emplace.
    const std::string& name = component->GetName();
    if (name.empty())
        AssertFailed(kSourceFile, kEmptyComponentNameLine);
    // A duplicate would be silently refused by emplace, so it is caught here as a panic.
    if (m_components.count(name))
        Panic(kSourceFile, kDuplicateComponentLine,
              Sprintf("Device \"%s\" already contains component \"%s\"", m_typeName.c_str(), name.c_str()));
    // The pointer is taken before the move, which leaves component empty.
    InputComponent* stored = component.get();
    m_components.emplace(name, std::move(component));
    return stored;
}

InputComponent* InputDevice::FindComponent(const std::string& name) const
{
    auto found = m_components.find(name);
    return found == m_components.end() ? nullptr : found->second.get();
}

InputButton* InputDevice::GetButton(const std::string& name) const
{
    // Null both for an unknown name and for a name that belongs to an axis.
    return dynamic_cast<InputButton*>(FindComponent(name));
}

InputAxis* InputDevice::GetAxis(const std::string& name) const
{
    return dynamic_cast<InputAxis*>(FindComponent(name));
}

void InputDevice::SetButtonState(const std::string& name, bool state)
{
    InputButton* button = GetButton(name);
    // Setting a button that does not exist is an assertion failure; SetAxisValue and SetAxisRange
    // treat axes the same way.
    if (!button)
        AssertFailed(kSourceFile, kMissingButtonLine);
    button->SetState(state);
}

void InputDevice::SetAxisValue(const std::string& name, float rawValue)
{
    InputAxis* axis = GetAxis(name);
    if (!axis)
        AssertFailed(kSourceFile, kMissingAxisLine);
    axis->SetValue(rawValue);
}

void InputDevice::SetAxisRange(const std::string& name, float rangeMin, float rangeMax)
{
    InputAxis* axis = GetAxis(name);
    if (!axis)
        AssertFailed(kSourceFile, kMissingAxisLine);
    axis->SetRange(rangeMin, rangeMax);
}

void InputDevice::QueueAxisEvents()
{
    for (const auto& [name, component] : m_components) {
        const auto* axis = dynamic_cast<const InputAxis*>(component.get());
        // Only a change of at least 0.001 is sent: a value of 0.3 after 0.2995 queues nothing.
        if (!axis || std::fabs(axis->GetValue() - axis->GetPreviousValue()) < kAxisEventThreshold)
            continue;
        InputEvent event;
        event.Kind = InputEvent::AxisMoved;
        event.DeviceType = m_typeName;
        event.DeviceIndex = m_index;
        event.Component = name;
        event.Value = axis->GetValue();
        m_events.push_back(event);
    }
}

Vector2 InputDevice::GetPointerPosition() const
{
    const InputAxis* x = GetAxis("X");
    const InputAxis* y = GetAxis("Y");
    if (!x || !y)
        AssertFailed(kSourceFile, kPointerAxesLine);
    const Aabb2& view = Application::Instance()->GetViewRect();
    const GameRenderWindow* window = SubsystemBase<GameRenderWindow>::Get();
    const float width = static_cast<float>(window->GetWidth());
    const float height = static_cast<float>(window->GetHeight());
    // Window pixels are mapped into the view rectangle. For example, a window 800 wide with view
    // 0..1600 maps X 400 to 800.
    return Vector2(x->GetValue() * (view.Right - view.Left) / width + view.Left,
                   y->GetValue() * (view.Bottom - view.Top) / height + view.Top);
}

//-----------------------------------------------------------------------------
// VirtualInputDevice
//-----------------------------------------------------------------------------
VirtualInputDevice::VirtualInputDevice(InputSystem* system, int player)
    : InputDevice(kVirtual, player), m_system(system)
{
    // The player must be in range and not already have a virtual device; otherwise the assertion
    // fails. The slot is freed by the destructor.
    if (player < 0 || player >= InputSystem::kPlayers || g_playerTaken[player])
        AssertFailed(kSourceFile, kPlayerIndexLine);
    g_playerTaken[player] = true;
    // The axes start with a zero range; Update copies the range from the physical axis.
    AddAxis("X", 0.0f, 0.0f, 0.0f);
    AddAxis("Y", 0.0f, 0.0f, 0.0f);
    for (const char* button : {"BUTTON_A", "BUTTON_B", "OK", "CANCEL", "NEXT", "PREVIOUS", "INCREASE", "DECREASE"})
        AddButton(button);
    // Bindings come after the components, because Bind panics on a virtual name that does not
    // exist yet.
    SetDefaultBindings();
}

VirtualInputDevice::~VirtualInputDevice()
{
    g_playerTaken[GetIndex()] = false;
}

int VirtualInputDevice::GetPlatformCode()
{
    // In this file the code is 1, which selects the MOUSE and JOYSTICK bindings and the mouse test
    // in IsConnected.
    return 1;
}

void VirtualInputDevice::SetDefaultBindings()
{
    switch (GetPlatformCode()) {
    case 1:
    case 2:
        Bind("X", "MOUSE", "X");
        Bind("Y", "MOUSE", "Y");
        Bind("BUTTON_A", "MOUSE", "LEFT_BUTTON");
        Bind("BUTTON_B", "MOUSE", "RIGHT_BUTTON");
        // BUTTON_A has two bindings. When both devices exist, Update copies the joystick's state,
        // since it is the later binding; events from both are forwarded.
        Bind("BUTTON_A", "JOYSTICK", "BUTTON1");
        Bind("INCREASE", "MOUSE", "WHEEL_UP");
        Bind("DECREASE", "MOUSE", "WHEEL_DOWN");
        break;
    case 4:
        for (const char* name : {"X", "Y", "BUTTON_A", "BUTTON_B"})
            Bind(name, "WII_REMOTE", name);
        break;
    case 8:
        Bind("X", "FINGER", "X");
        Bind("Y", "FINGER", "Y");
        Bind("BUTTON_A", "FINGER", "TOUCH");
        break;
    default:
        break;
    }
}

void VirtualInputDevice::Bind(const std::string& virtualComponent, const std::string& deviceType,
                              const std::string& physicalComponent)
{
    const InputComponent* component = FindComponent(virtualComponent);
    int kind;
    // Kind 1 marks a button and 0 an axis. An unknown virtual name gives null, which is neither,
    // so it panics.
    if (dynamic_cast<const InputButton*>(component))
        kind = 1;
    else if (dynamic_cast<const InputAxis*>(component))
        kind = 0;
    else
        Panic(kSourceFile, kBindLine, "Vell::VirtualInputDevice.Bind(): unrecognized input component type");
    m_bindings.push_back(Binding{kind, virtualComponent, deviceType, physicalComponent});
}

bool VirtualInputDevice::IsConnected() const
{
    switch (GetPlatformCode()) {
    case 1:
    case 2:
        // Only the mouse for this player counts; a joystick alone leaves the device disconnected.
        return m_system->FindDevice("MOUSE", GetIndex()) != nullptr;
    case 4:
        return m_system->FindDevice("WII_REMOTE", GetIndex()) != nullptr;
    case 8:
        return m_system->FindDevice("FINGER", GetIndex()) != nullptr;
    default:
        return false;
    }
}

void VirtualInputDevice::Update(bool active)
{
    // Events are cleared first, so a disabled device reports none from an earlier frame.
    ClearEvents();
    if (!IsEnabled())
        return;
    // The device of each binding for this player, or null; the list keeps its storage.
    m_bindingDevices.clear();
    for (const Binding& binding : m_bindings)
        m_bindingDevices.push_back(m_system->FindDevice(binding.DeviceType, GetIndex()));
    // An inactive device forwards no events but still copies component state below.
    if (active)
        for (std::size_t i = 0; i < m_bindingDevices.size(); ++i) {
            InputDevice* device = m_bindingDevices[i];
            // The search covers only the entries before i. With the default bindings, MOUSE sits
            // at entries 0, 1, 2, 3, 5 and 6 and is forwarded at entry 0 only.
            const auto first = m_bindingDevices.begin() + static_cast<std::ptrdiff_t>(i);
            // Each bound device's events once, however many bindings it has.
            if (device && std::find(m_bindingDevices.begin(), first, device) == first)
                for (const InputEvent& event : device->GetEvents())
                    ForwardEvent(event);
        }
    // In name order, each component takes its state from the last binding whose device exists.
    for (const auto& [name, component] : GetComponents()) {
        // m_bindings.size() serves as the value for "no binding with a device".
        std::size_t source = m_bindings.size();
        for (std::size_t i = 0; i < m_bindings.size(); ++i)
            if (m_bindingDevices[i] && m_bindings[i].VirtualComponent == name)
                source = i;
        if (source == m_bindings.size())
            continue;
        // A device that lacks the bound component gives null here, which the assertions below
        // catch.
        InputComponent* physical = m_bindingDevices[source]->FindComponent(m_bindings[source].PhysicalComponent);
        if (auto* axis = dynamic_cast<InputAxis*>(component.get())) {
            const auto* from = dynamic_cast<const InputAxis*>(physical);
            if (!from)
                AssertFailed(kSourceFile, kMissingPhysicalLine);
            axis->SetValue(from->GetValue());
            // The range is copied too, so the virtual axis reports the physical axis's limits.
            axis->SetRange(from->GetRangeMin(), from->GetRangeMax());
        } else {
            const auto* from = dynamic_cast<const InputButton*>(physical);
            if (!from)
                AssertFailed(kSourceFile, kMissingPhysicalLine);
            // Any component that is not an axis is treated as a button here.
            static_cast<InputButton*>(component.get())->SetState(from->GetState());
        }
    }
}

void VirtualInputDevice::ForwardEvent(const InputEvent& event)
{
    // The devices are found by this player's index, so an event from another index is an assertion
    // failure.
    if (event.DeviceIndex != GetIndex())
        AssertFailed(kSourceFile, kForwardIndexLine);
    for (const Binding& binding : m_bindings) {
        // Each matching binding queues its own copy. A physical component bound to two virtual
        // ones gives two events; an unbound one gives none.
        if (binding.DeviceType != event.DeviceType || binding.PhysicalComponent != event.Component)
            continue;
        // The copy keeps Kind, Value and DeviceIndex; only the type and the component name are
        // replaced.
        InputEvent copy = event;
        copy.DeviceType = kVirtual;
        copy.Component = binding.VirtualComponent;
        QueueEvent(copy);
    }
}

} // namespace Vell
