// Temporary until the input system is merged: the few input-system definitions that the focus
// manager, the cursor manager and the UI controls call, and that their tests use to place the
// player pointers and to feed a frame's events. Written from the interface headers alone; the
// input system's own implementation replaces this file.
#include "InputDevice.h"
#include "InputSystem.h"

#include "Diagnostics.h"

namespace Vell {

namespace Win32 {
// Like the platform's input system: a mouse 0, whose presence connects player 0, and the four
// player devices.
class InputSystem : public Vell::InputSystem {
public:
    InputSystem();
};
} // namespace Win32

namespace {
// Registered as type MOUSE with index 0; its Update does nothing of its own, and its presence is
// what marks player 0 as connected.
class PendingMouse : public InputDevice {
public:
    PendingMouse() : InputDevice("MOUSE", 0) {}
    void Update(bool) override {}
};
} // namespace

// ---- InputEvent --------------------------------------------------------------------------------
bool InputEvent::IsButtonPressed(const std::string& deviceType, const std::string& component) const
{
    // A held button's repeats count as presses here, for any device type.
    return (Kind == Pressed || Kind == Repeated) && DeviceType == deviceType && Component == component;
}

bool InputEvent::IsCharacterFrom(const std::string& deviceType) const
{
    return Kind == Character && DeviceType == deviceType;
}

unsigned char InputEvent::GetCharacter() const
{
    // Non-character events give 0, so callers need not check the kind first.
    return Kind == Character ? Char : 0;
}

InputDevice* InputEvent::GetVirtualDevice() const
{
    // For virtual events DeviceIndex is the player number, looked up through the global input
    // system; any other device type gives nullptr.
    return DeviceType == "VIRTUAL" ? GetPlayerInputDevice(DeviceIndex) : nullptr;
}

bool InputEvent::IsVirtualButtonPressed(const std::string& component) const
{
    // Only the first press matches; repeats are left to IsVirtualButtonPressedOrRepeated.
    return Kind == Pressed && DeviceType == "VIRTUAL" && Component == component;
}

bool InputEvent::IsVirtualButtonPressedOrRepeated(const std::string& component) const
{
    return (Kind == Pressed || Kind == Repeated) && DeviceType == "VIRTUAL" && Component == component;
}

bool InputEvent::IsVirtualButtonReleased(const std::string& component) const
{
    return Kind == Released && DeviceType == "VIRTUAL" && Component == component;
}

bool InputEvent::IsVirtualAxisMoved(const std::string& a, const std::string& b) const
{
    // Matches a move on either of the two named axes, for instance X or Y.
    return Kind == AxisMoved && DeviceType == "VIRTUAL" && (Component == a || Component == b);
}

// ---- InputDevice -------------------------------------------------------------------------------
InputDevice::InputDevice(std::string typeName, int index) : m_typeName(std::move(typeName)), m_index(index) {}

InputDevice::~InputDevice() = default;

InputAxis* InputDevice::AddAxis(const std::string& name, float value, float rangeMin, float rangeMax)
{
    // AddComponent returns the pointer it stored, and that object was built as an InputAxis, so
    // the static_cast holds.
    return static_cast<InputAxis*>(AddComponent(std::make_unique<InputAxis>(name, value, rangeMin, rangeMax)));
}

InputButton* InputDevice::AddButton(const std::string& name)
{
    return static_cast<InputButton*>(AddComponent(std::make_unique<InputButton>(name)));
}

InputComponent* InputDevice::AddComponent(std::unique_ptr<InputComponent> component)
{
    // The raw pointer is taken before the move empties the unique_ptr.
    InputComponent* added = component.get();
    // Components are keyed by name: adding a second one with the same name destroys and replaces
    // the first.
    m_components[added->GetName()] = std::move(component);
    return added;
}

InputComponent* InputDevice::FindComponent(const std::string& name) const
{
    const auto it = m_components.find(name);
    return it == m_components.end() ? nullptr : it->second.get();
}

InputAxis* InputDevice::GetAxis(const std::string& name) const
{
    // Gives nullptr both when the name is unknown and when it names a button.
    return dynamic_cast<InputAxis*>(FindComponent(name));
}

void InputDevice::SetAxisValue(const std::string& name, float rawValue)
{
    InputAxis* axis = GetAxis(name);
    if (!axis)
        AssertFailed("Common/InputDevice", 0, "");
    axis->SetValue(rawValue);
}

Vector2 InputDevice::GetPointerPosition() const
{
    // Expects both X and Y axes to exist, as VirtualInputDevice's constructor adds them.
    return Vector2(GetAxis("X")->GetValue(), GetAxis("Y")->GetValue());
}

// ---- VirtualInputDevice ------------------------------------------------------------------------
VirtualInputDevice::VirtualInputDevice(InputSystem* system, int player) : InputDevice("VIRTUAL", player), m_system(system)
{
    // Pointer axes start at 0 with a range of 0 to 0.
    AddAxis("X", 0.0f, 0.0f, 0.0f);
    AddAxis("Y", 0.0f, 0.0f, 0.0f);
    for (const char* name : {"BUTTON_A", "BUTTON_B", "OK", "CANCEL", "NEXT", "PREVIOUS", "INCREASE", "DECREASE"})
        AddButton(name);
}

VirtualInputDevice::~VirtualInputDevice() = default;

bool VirtualInputDevice::IsConnected() const
{
    // A player counts as connected when a MOUSE device with the same index is registered; with the
    // single mouse of index 0, that is player 0 alone.
    return m_system->FindDevice("MOUSE", GetIndex()) != nullptr;
}

void VirtualInputDevice::Update(bool)
{
    // Reads no hardware; it only clears the device's events.
    ClearEvents();
}

// ---- InputSystem -------------------------------------------------------------------------------
InputSystem::InputSystem() = default;

InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Instance()
{
    return Singleton::Instance();
}

void InputSystem::Update(bool active)
{
    // The frame's list is rebuilt from scratch each call: physical devices' events first in the
    // order they were added, then the virtual devices' in player order.
    m_events.clear();
    for (const std::unique_ptr<InputDevice>& device : m_physicalDevices) {
        device->Update(active);
        m_events.insert(m_events.end(), device->GetEvents().begin(), device->GetEvents().end());
    }
    for (const std::unique_ptr<VirtualInputDevice>& device : m_virtualDevices) {
        device->Update(active);
        m_events.insert(m_events.end(), device->GetEvents().begin(), device->GetEvents().end());
    }
}

void InputSystem::AddDevice(std::unique_ptr<InputDevice> device)
{
    // A device takes its enabled state from the per-type table when added; a type that was never
    // set is disabled.
    device->SetEnabled(IsDeviceTypeEnabled(device->GetTypeName()));
    m_physicalDevices.push_back(std::move(device));
}

InputDevice* InputSystem::FindDevice(const std::string& typeName, int index) const
{
    for (const std::unique_ptr<InputDevice>& device : m_physicalDevices)
        if (device->GetTypeName() == typeName && device->GetIndex() == index)
            return device.get();
    return nullptr;
}

bool InputSystem::IsDeviceTypeEnabled(const std::string& typeName) const
{
    const auto it = m_typeEnabled.find(typeName);
    return it != m_typeEnabled.end() && it->second;
}

VirtualInputDevice* InputSystem::GetVirtualDevice(int player) const
{
    // Players outside 0 to kPlayers - 1 give nullptr instead of indexing past the array.
    return player >= 0 && player < kPlayers ? m_virtualDevices[player].get() : nullptr;
}

void InputSystem::CreateVirtualDevices()
{
    // Every player gets a device, then exactly one is enabled: the first connected one, or player
    // 0 when none is connected.
    for (int player = 0; player < kPlayers; ++player)
        m_virtualDevices[player] = std::make_unique<VirtualInputDevice>(this, player);
    VirtualInputDevice* enabled = m_virtualDevices[0].get();
    for (const std::unique_ptr<VirtualInputDevice>& device : m_virtualDevices) {
        if (device->IsConnected()) {
            enabled = device.get();
            break;
        }
    }
    enabled->SetEnabled(true);
}

Win32::InputSystem::InputSystem()
{
    // The mouse must be added first, because CreateVirtualDevices asks each virtual device whether
    // it is connected, and that looks for a mouse.
    AddDevice(std::make_unique<PendingMouse>());
    CreateVirtualDevices();
}

InputDevice* GetPlayerInputDevice(int player)
{
    return InputSystem::Instance()->GetVirtualDevice(player);
}

} // namespace Vell
