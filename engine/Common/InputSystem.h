// Vell::InputSystem: gathers, once per frame, the state and events of every input device: the
// physical ones (keyboard, mouse, joysticks) and the four virtual player devices.
//
// An engine singleton; on this platform Vell::Win32::InputSystem, created on the first message
// of the engine's game window. Main thread only.
#pragma once

#include "InputDevice.h"
#include "SubSystemSingleton.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vell {

namespace Win32 {
class InputSystem;
}

class InputSystem {
public:
    using Singleton = SubSystemSingleton<InputSystem, Win32::InputSystem>;
    // The singleton, created on first use (the game window's first message creates it).
    static InputSystem* Instance();

    static constexpr int kPlayers = 4;

    // Physical devices first, in registration order, then the virtual devices of players 0 to 3.
    virtual void Update(bool active);
    virtual ~InputSystem();

    // Takes ownership of a physical device; a second device of one type and index panics.
    void AddDevice(std::unique_ptr<InputDevice> device);
    InputDevice* FindDevice(const std::string& typeName, int index) const;
    bool HasDeviceType(const std::string& typeName) const;
    const std::vector<std::unique_ptr<InputDevice>>& GetPhysicalDevices() const
    {
        return m_physicalDevices;
    }

    void EnableDeviceType(const std::string& typeName, bool enabled);
    // False for a type never set.
    bool IsDeviceTypeEnabled(const std::string& typeName) const;

    // Player 0 to 3; null before CreateVirtualDevices.
    VirtualInputDevice* GetVirtualDevice(int player) const;
    int CountAvailableVirtualDevices() const;
    void CreateVirtualDevices();

    // All events of the frame: the physical ones device by device, then the virtual copies
    // player by player.
    const std::vector<InputEvent>& GetEvents() const { return m_events; }

    // Set in a frame in which the default devices were created.
    bool GetDevicesChanged() const { return m_devicesChanged; }
    void SetDevicesChanged(bool changed) { m_devicesChanged = changed; }

protected:
    InputSystem();

private:
    std::vector<std::unique_ptr<InputDevice>> m_physicalDevices;
    std::unique_ptr<VirtualInputDevice> m_virtualDevices[kPlayers];
    std::map<std::string, bool> m_typeEnabled;
    bool m_devicesChanged = false;
    std::vector<InputEvent> m_events;
};

// The input system singleton's virtual device of the player.
InputDevice* GetPlayerInputDevice(int player);

} // namespace Vell
