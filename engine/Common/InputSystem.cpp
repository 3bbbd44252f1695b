/*
 * Keeps the registry of physical input devices and the four virtual player devices, and once per
 * frame updates them all and gathers their events into one list. A device is identified by its
 * type name and index. Its enabled flag follows a per-type flag that EnableDeviceType records and
 * AddDevice reads, so enabling a type before or after its devices register ends the same way.
 * CreateVirtualDevices must run before Update, which asserts on an empty player slot.
 */
#include "InputSystem.h"

#include "Diagnostics.h"
#include "Strings.h"
#include "Win32InputSystem.h"

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/InputSystem";
constexpr int kAddDeviceLine = 58;
constexpr int kEmptyTypeLine = 92;
constexpr int kVirtualSlotLine = 131;
} // namespace

InputSystem* InputSystem::Instance()
{
    return Singleton::Instance();
}

InputSystem::InputSystem() = default;

InputSystem::~InputSystem() = default;

void InputSystem::AddDevice(std::unique_ptr<InputDevice> device)
{
    // The pair of type name and index must be unique, so a second registration of the same pair
    // panics here.
    if (FindDevice(device->GetTypeName(), device->GetIndex()))
        Panic(kSourceFile, kAddDeviceLine,
              "Vell::InputSystem.AddDevice(): physical device of this type and with this index is already registered");
    // A type never passed to EnableDeviceType reads as disabled, so a new device starts disabled
    // until its type is enabled.
    device->SetEnabled(IsDeviceTypeEnabled(device->GetTypeName()));
    m_physicalDevices.push_back(std::move(device));
}

InputDevice* InputSystem::FindDevice(const std::string& typeName, int index) const
{
    for (const auto& device : m_physicalDevices)
        if (device->GetIndex() == index && device->GetTypeName() == typeName)
            return device.get();
    return nullptr;
}

bool InputSystem::HasDeviceType(const std::string& typeName) const
{
    for (const auto& device : m_physicalDevices)
        if (device->GetTypeName() == typeName)
            return true;
    return false;
}

void InputSystem::EnableDeviceType(const std::string& typeName, bool enabled)
{
    if (typeName.empty())
        AssertFailed(kSourceFile, kEmptyTypeLine);
    // The flag is stored even when no device of the type exists yet, so devices added later pick
    // it up in AddDevice.
    m_typeEnabled[typeName] = enabled;
    for (const auto& device : m_physicalDevices)
        if (device->GetTypeName() == typeName)
            device->SetEnabled(enabled);
}

bool InputSystem::IsDeviceTypeEnabled(const std::string& typeName) const
{
    auto found = m_typeEnabled.find(typeName);
    return found != m_typeEnabled.end() && found->second;
}

VirtualInputDevice* InputSystem::GetVirtualDevice(int player) const
{
    // Players outside 0 to 3 give null instead of indexing past the array.
    if (player < 0 || player >= kPlayers)
        return nullptr;
    return m_virtualDevices[player].get();
}

int InputSystem::CountAvailableVirtualDevices() const
{
    int count = 0;
    // Slots still empty before CreateVirtualDevices are skipped, so the count is 0 then.
    for (const auto& device : m_virtualDevices)
        if (device && device->IsAvailable())
            ++count;
    return count;
}

void InputSystem::CreateVirtualDevices()
{
    for (int player = 0; player < kPlayers; ++player)
        m_virtualDevices[player] = std::make_unique<VirtualInputDevice>(this, player);
    // Enables the first player device that reports itself connected, falling back to player 0 when
    // none does.
    VirtualInputDevice* chosen = m_virtualDevices[0].get();
    for (const auto& device : m_virtualDevices)
        if (device->IsConnected()) {
            chosen = device.get();
            break;
        }
    chosen->SetEnabled(true);
}

void InputSystem::Update(bool active)
{
    // Emptied, not freed: the list keeps its storage from frame to frame.
    m_events.clear();
    // Every device is updated whether enabled or not. Physical events are appended before the
    // virtual ones, device by device, so the list keeps registration order.
    for (const auto& device : m_physicalDevices) {
        device->Update(active);
        m_events.insert(m_events.end(), device->GetEvents().begin(), device->GetEvents().end());
    }
    for (const auto& device : m_virtualDevices) {
        // An empty slot means CreateVirtualDevices has not run.
        if (!device)
            AssertFailed(kSourceFile, kVirtualSlotLine);
        device->Update(active);
        m_events.insert(m_events.end(), device->GetEvents().begin(), device->GetEvents().end());
    }
}

InputDevice* GetPlayerInputDevice(int player)
{
    return InputSystem::Instance()->GetVirtualDevice(player);
}

} // namespace Vell
