/*
 * Keeps the input focus and the hover of each pointer device among the controls under a root
 * actor, and routes each frame's input events to them. For each event a flat list of the reachable
 * controls is rebuilt, children before their parents; navigation picks a new focus from it, the
 * focused control gets the event, then each enabled control does in list order, with a modal
 * control cutting off HandleInput for those after it. Update rebuilds the same list to drop a
 * focus that became unreachable. The list is emptied after every use, so no pointers are kept
 * between calls.
 */
#include "FocusManager.h"

#include "Application.h"
#include "Control.h"
#include "InputSystem.h"

#include <algorithm>

namespace Vell {

namespace {
// Shared by every manager in the process; post-incremented on each focus given, so a later focus
// always carries a larger stamp.
int g_focusCounter = 0;
// Enough for any screen of the game's user interface; the list grows beyond it if needed.
constexpr std::size_t kReservedControls = 256;

// The pointer position of the event's virtual device; false when there is no such device.
bool GetEventPointer(const InputEvent& event, Vector2& position)
{
    // Only events that come from a virtual device carry a pointer position.
    const InputDevice* device = event.GetVirtualDevice();
    if (!device)
        return false;
    position = device->GetPointerPosition();
    return true;
}
} // namespace

FocusManager::FocusManager()
{
    m_list.reserve(kReservedControls);
}

FocusManager::~FocusManager()
{
    Application* application = Application::Singleton::Peek();
    if (application && application->GetFocusManager() == this)
        application->SetFocusManager(nullptr);
}

FocusManager* FocusManager::Current()
{
    const Application* application = Application::Singleton::Peek();
    return application ? application->GetFocusManager() : nullptr;
}

int FocusManager::GetFocusCounter()
{
    return g_focusCounter;
}

//-----------------------------------------------------------------------------
// Focus
//-----------------------------------------------------------------------------
void FocusManager::SetFocus(Control* control)
{
    // For a control: nothing happens when it has the focus already or cannot take it.
    if (control && (control == m_focused || !control->IsFocusable()))
        return;
    // Reached here with null only: dropping a focus that is already empty sends no notification.
    if (control == m_focused)
        return;
    if (m_focused)
        m_focused->OnFocusLost();
    // Set before OnFocusGained, so GetFocused inside that handler already returns the new control.
    m_focused = control;
    if (control) {
        control->SetFocusStamp(g_focusCounter++);
        control->OnFocusGained();
    }
}

Control* FocusManager::GetHovered(int device) const
{
    return device >= 0 && device < kPointerDevices ? m_hovered[device] : nullptr;
}

void FocusManager::SetHovered(int device, Control* control)
{
    if (device >= 0 && device < kPointerDevices)
        m_hovered[device] = control;
}

void FocusManager::ForgetControl(const Control* control)
{
    if (m_focused == control)
        m_focused = nullptr;
    for (Control*& hovered : m_hovered)
        if (hovered == control)
            hovered = nullptr;
    // Entries are nulled rather than erased, so the indices of a running HandleInputEvent loop
    // stay valid; every walker of the list skips nulls.
    std::replace(m_list.begin(), m_list.end(), const_cast<Control*>(control), static_cast<Control*>(nullptr));
}

//-----------------------------------------------------------------------------
// Focus lists
//-----------------------------------------------------------------------------
void FocusManager::CollectControls(Actor* actor, ControlList& list)
{
    Control* control = DynamicCast<Control>(actor);
    // An inactive or transparent control is skipped with its whole subtree, and so is an actor
    // that is no control.
    if (!control || !control->IsActive() || control->GetTransparent())
        return;
    const ActorCollection& children = control->GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        if (!children.IsItemDisabled(i))
            CollectControls(children.GetAt(i), list);
    // Children go in before their parent, earlier siblings before later ones: a root with children
    // a (holding c) and b gives c, a, b.
    list.push_back(control);
}

void FocusManager::BuildFocusList(ControlList& list) const
{
    list.clear();
    if (!m_root)
        return;
    // The root's own entries take part whether enabled or not.
    const ActorCollection& children = m_root->GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        CollectControls(children.GetAt(i), list);
}

Control* FocusManager::GetNavigationLimit(const ControlList& list)
{
    // Navigation covers the list up to and including this control: the first modal entry, else the
    // last non-null one; null when the list holds only nulls.
    for (Control* control : list)
        if (control && control->GetModal())
            return control;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

Control* FocusManager::FindDefaultFocus(const ControlList& list)
{
    Control* best = nullptr;
    int bestScore = -1;
    for (Control* control : list) {
        if (!control)
            continue;
        // The most recently focused control wins; the default-focus flag adds 1, so a default
        // control beats any with a stamp no higher than its own, and at equal scores the earlier
        // entry stays. The scan ends after the first modal entry.
        const int score = control->GetFocusStamp() + (control->GetDefaultFocus() ? 1 : 0);
        if (score > bestScore && control->IsFocusable()) {
            best = control;
            bestScore = score;
        }
        if (control->GetModal())
            break;
    }
    return best;
}

Control* FocusManager::FindNext(const ControlList& list, const Control* current, bool forward)
{
    const Control* limit = GetNavigationLimit(list);
    if (!limit || !current)
        return nullptr;
    const auto currentAt = std::find(list.begin(), list.end(), current);
    if (currentAt == list.end())
        return nullptr;
    const std::size_t i = static_cast<std::size_t>(currentAt - list.begin());
    // The limit was taken from this list, so it is found and n stays within the list.
    const std::size_t n = static_cast<std::size_t>(std::find(list.begin(), list.end(), limit) - list.begin());
    // A current control behind the limit counts from its own place; the candidates stay in
    // front of the limit all the same.
    for (std::size_t k = 0; k <= n; ++k) {
        // With the limit at 4 and current at 2, forward visits 3, 4, 0, 1, 2 and backward 1, 0, 4,
        // 3, 2; the current control comes last, so with no other candidate it is returned and
        // SetFocus ignores it.
        const std::size_t candidate = forward ? (i + k + 1) % (n + 1) : (i + n - k) % (n + 1);
        if (list[candidate] && list[candidate]->IsFocusable())
            return list[candidate];
    }
    return nullptr;
}

Control* FocusManager::FindAt(const ControlList& list, const Vector2& point)
{
    for (Control* control : list) {
        if (!control)
            continue;
        // Children precede their parents, so the deepest focusable control under the point wins
        // over its container; nothing after the first modal entry is hit.
        if (control->IsFocusable() && control->HitTestPoint(point))
            return control;
        if (control->GetModal())
            break;
    }
    return nullptr;
}

bool FocusManager::Contains(const ControlList& list, const Control* control)
{
    if (!control)
        return false;
    for (const Control* listed : list) {
        if (!listed)
            continue;
        // A control listed after the first modal entry counts as unreachable.
        if (listed == control)
            return control->IsFocusable();
        if (listed->GetModal())
            break;
    }
    return false;
}

//-----------------------------------------------------------------------------
// Input
//-----------------------------------------------------------------------------
void FocusManager::Navigate(const ControlList& list, const InputEvent& event)
{
    const bool next = event.IsVirtualButtonPressedOrRepeated("NEXT");
    if (next || event.IsVirtualButtonPressedOrRepeated("PREVIOUS")) {
        // Without a focus, both directions start from the default focus instead of stepping.
        SetFocus(m_focused ? FindNext(list, m_focused, next) : FindDefaultFocus(list));
        return;
    }
    Vector2 pointer;
    if (event.IsVirtualButtonPressed("BUTTON_A")) {
        if (!GetEventPointer(event, pointer))
            return;
        // A press where no focusable control lies keeps the current focus.
        if (Control* control = FindAt(list, pointer))
            SetFocus(control);
        return;
    }
    if (event.IsVirtualAxisMoved("X", "Y")) {
        const int device = event.DeviceIndex;
        if (device < 0 || device >= kPointerDevices || !GetEventPointer(event, pointer))
            return;
        Control* control = FindAt(list, pointer);
        if (control != m_hovered[device]) {
            // With hover focus, moving onto empty space passes null and so drops the focus.
            if (m_hoverFocus)
                SetFocus(control);
            m_hovered[device] = control;
        }
    }
}

void FocusManager::HandleInputEvent(const InputEvent& event)
{
    BuildFocusList(m_list);
    // Hovers of controls no longer reachable are cleared, so GetHovered never returns a control
    // outside the list.
    for (Control*& hovered : m_hovered)
        if (hovered && std::find(m_list.begin(), m_list.end(), hovered) == m_list.end())
            hovered = nullptr;
    Navigate(m_list, event);
    // The focused control gets the event before the others, and only while it is enabled in its
    // hierarchy.
    if (m_focused && m_focused->IsEnabledInHierarchy())
        m_focused->HandleFocusedInput(event);
    bool blocked = false;
    // By index, and re-checked for null: a handler may destroy controls of the list.
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        Control* control = m_list[i];
        if (!control || !control->IsEnabledInHierarchy())
            continue;
        const bool modal = control->GetModal();
        if (!blocked)
            control->HandleInput(event);
        // HandleInput may have forgotten this very control; a modal control gets HandleInput
        // itself, since blocked is only set after it.
        if (m_list[i])
            control->HandleInputUnblocked(event);
        blocked = blocked || modal;
    }
    m_list.clear();
}

void FocusManager::ProcessInputEvents()
{
    // While the delay runs, the frame's events are dropped, not kept for later.
    if (m_inputDelay > 0 || !m_root)
        return;
    // The input system is created by the game window; before that there are no events.
    const InputSystem* system = InputSystem::Singleton::Peek();
    if (!system)
        return;
    const std::vector<InputEvent>& events = system->GetEvents();
    for (std::size_t i = 0; i < events.size(); ++i)
        HandleInputEvent(events[i]);
}

void FocusManager::Update(int milliseconds)
{
    if (!m_root)
        return;
    if (m_inputDelay > 0)
        m_inputDelay -= milliseconds;
    BuildFocusList(m_list);
    // Contains also needs the control to be focusable, so a control that became unfocusable or
    // sits behind a modal loses the focus with OnFocusLost.
    if (m_focused && !Contains(m_list, m_focused)) {
        m_focused->OnFocusLost();
        m_focused = nullptr;
    }
    m_list.clear();
}

} // namespace Vell
