#include "FocusManager.h"

#include "Application.h"
#include "Control.h"

namespace Vell {

namespace {
int g_focusCounter = 0;
} // namespace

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

void FocusManager::SetFocus(Control* control)
{
    if (control && (control == m_focused || !control->IsFocusable()))
        return;
    if (control == m_focused)
        return;
    if (m_focused)
        m_focused->OnFocusLost();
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
}

} // namespace Vell
