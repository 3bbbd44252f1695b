#include "wxAdvSpinCtrlEditor.h"

#include "CompactSpinButtons.h"
#include "EngineVariantData.h"
#include "SpinDrag.h"
#include "SpinEditorLayout.h"
#include "ToolkitMinSize.h"

#include "Diagnostics.h"

#include <wx/display.h>
#include <wx/numformatter.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>

// Registered under the editor base although the class derives from the text-control editor: the
// grid asks the class information for the text-control editor only to turn it into a combo box
// for rows with common values, which no row of the editor has.
wxIMPLEMENT_DYNAMIC_CLASS(wxAdvSpinCtrlEditor, wxPGEditor);

namespace {

constexpr const char* kSourceFile = "wxProperties";
constexpr int kUnknownButtonLine = 290;
constexpr int kPanelId = 3;

// A spin button that also steps while the mouse is dragged over it with the left button held.
class wxAdvSpinButton : public wxSpinButton {
public:
    wxAdvSpinButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
        : wxSpinButton(parent, id, position, size, wxSP_VERTICAL, "wxSpinButton")
    {
        // The native control stops at the ends of its range; the value it counts means nothing here.
        SetRange(INT_MIN, INT_MAX);
        SetValue(0);
        Bind(wxEVT_SPIN_UP, &wxAdvSpinButton::OnSpin, this);
        Bind(wxEVT_SPIN_DOWN, &wxAdvSpinButton::OnSpin, this);
        Bind(wxEVT_LEFT_DOWN, &wxAdvSpinButton::OnMouse, this);
        Bind(wxEVT_LEFT_UP, &wxAdvSpinButton::OnMouse, this);
        Bind(wxEVT_MOTION, &wxAdvSpinButton::OnMouse, this);
        Bind(wxEVT_MOUSE_CAPTURE_LOST, &wxAdvSpinButton::OnCaptureLost, this);
    }

    // The number of steps the spin event now being sent stands for; 1 outside a drag's event.
    int GetSpins() const { return m_spins; }

private:
    // While a drag holds the mouse, the native control's own steps are swallowed and only the
    // drag's steps (client data: this button) travel on to the grid.
    void OnSpin(wxSpinEvent& event)
    {
        if (!m_hasCapture || event.GetClientData() == this)
            event.Skip();
    }

    void OnMouse(wxMouseEvent& event)
    {
        const wxPoint screen = ClientToScreen(event.GetPosition());
        if (event.GetEventType() == wxEVT_LEFT_DOWN) {
            m_leftDown = true;
            m_drag.Press(screen.y);
        } else if (event.GetEventType() == wxEVT_LEFT_UP) {
            Release();
        } else if (event.GetEventType() == wxEVT_MOTION && m_leftDown) {
            const int displayHeight = wxDisplay(0u).GetGeometry().GetHeight();
            const SpinDragMotion motion = m_drag.Move(screen.y, displayHeight);
            if (motion.Warp)
                WarpPointer(ScreenToClient(wxPoint(screen.x, motion.WarpY)).x,
                            ScreenToClient(wxPoint(screen.x, motion.WarpY)).y);
            if (motion.Steps != 0)
                SendSteps(motion.Steps);
        }
        // The native control still handles presses on its arrows.
        event.Skip();
    }

    void SendSteps(int steps)
    {
        Capture();
        wxSpinEvent spin(steps > 0 ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, GetId());
        spin.SetEventObject(this);
        spin.SetClientData(this);
        m_spins = std::abs(steps);
        GetEventHandler()->ProcessEvent(spin);
        m_spins = 1;
    }

    void Capture()
    {
        if (!m_hasCapture) {
            // A GTK 3 spin button has no window of its own, so a capture would grab its parent's:
            // the button would see no further motion nor the release, the native control would go
            // on repeating its step, and the grab would take every later click of the program.
            // There the press already holds the pointer for the button until the release (the
            // toolkit's own grab), which is all a drag needs.
#ifndef __WXGTK3__
            CaptureMouse();
#endif
            m_hasCapture = true;
        }
        SetCursor(wxCursor(wxCURSOR_SIZENS));
    }

    void Release()
    {
        m_leftDown = false;
        if (m_hasCapture) {
            m_hasCapture = false;
            if (HasCapture())
                ReleaseMouse();
        }
        SetCursor(GetParent() ? GetParent()->GetCursor() : wxNullCursor);
    }

    // The capture is gone already: there is nothing left to release.
    void OnCaptureLost(wxMouseCaptureLostEvent&)
    {
        m_hasCapture = false;
        Release();
    }

    SpinDrag m_drag;
    int m_spins = 1;
    bool m_leftDown = false;
    bool m_hasCapture = false;
};

bool IsTwoComponentType(const wxString& type)
{
    return type == "Vector2" || type == "RandomPair" || type == "Range";
}

// The two components of a two-component value, and the value made back from them.
template <typename T>
struct Components;

template <>
struct Components<Vell::Vector2> {
    static float Get(const Vell::Vector2& v, int i) { return i == 0 ? v.X : v.Y; }
    static void Set(Vell::Vector2& v, int i, float x) { (i == 0 ? v.X : v.Y) = x; }
};
template <>
struct Components<Vell::RandomPair> {
    static float Get(const Vell::RandomPair& v, int i) { return i == 0 ? v.Median : v.Variation; }
    static void Set(Vell::RandomPair& v, int i, float x) { (i == 0 ? v.Median : v.Variation) = x; }
};
template <>
struct Components<Range> {
    static float Get(const Range& v, int i) { return i == 0 ? v.Min : v.Max; }
    static void Set(Range& v, int i, float x) { (i == 0 ? v.Min : v.Max) = x; }
};

wxString FormatComponent(float value)
{
    return wxNumberFormatter::ToString(static_cast<double>(value), 3, wxNumberFormatter::Style_NoTrailingZeroes);
}

template <typename T>
bool StepPair(const wxPGProperty& property, int component, long steps, wxString& result)
{
    const T* value = ValueFromVariant<T>(property.GetValue());
    if (!value)
        return false;
    T step;
    Components<T>::Set(step, 0, 1.0f);
    Components<T>::Set(step, 1, 1.0f);
    const wxVariant stepAttribute = property.GetAttribute("Step");
    if (const T* given = ValueFromVariant<T>(stepAttribute))
        step = *given;
    T stepped = *value;
    Components<T>::Set(stepped, component,
                       Components<T>::Get(stepped, component) +
                           static_cast<float>(steps) * Components<T>::Get(step, component));
    result = FormatComponent(Components<T>::Get(stepped, 0)) + "; " + FormatComponent(Components<T>::Get(stepped, 1));
    return true;
}

int ValidationMode(const wxPGProperty& property)
{
    return property.GetAttributeAsLong("Wrap", 0) ? wxPG_PROPERTY_VALIDATION_WRAP : wxPG_PROPERTY_VALIDATION_SATURATE;
}

} // namespace

wxString wxAdvSpinCtrlEditor::GetName() const
{
    return "AdvSpinCtrl";
}

wxPGWindowList wxAdvSpinCtrlEditor::CreateControls(wxPropertyGrid* grid, wxPGProperty* property,
                                                   const wxPoint& position, const wxSize& size) const
{
    const int buttons = IsTwoComponentType(property->GetValue().GetType()) ? 2 : 1;
    auto* panel = new wxPanel();
    panel->Hide();
    panel->Create(grid->GetPanel(), kPanelId, wxPoint(position.x + size.x, position.y), wxSize(0, size.y),
                  wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    UseCompactSpinButtons(*panel);
    int x = 0;
    for (int i = 0; i < buttons; ++i) {
        auto* button = new wxAdvSpinButton(panel, FirstButtonId + i, wxPoint(x, 0), wxSize(ButtonWidth, size.y));
#ifdef __WXGTK3__
        // GTK 3 sizes a spin button itself: a compact "−" and "+" pair, as wide as its two icons,
        // never narrower. Should a row be lower than the pair, the pair keeps its height, centred
        // on the row, and the panel, as high as the row, clips what lies beyond it.
        const wxSize best = button->GetBestSize();
        const int height = std::max(size.y, best.y);
        button->SetSize(x, (size.y - height) / 2, best.x, height);
#endif
        x += button->GetSize().x;
    }
    // The text is made as wide as the cell, then shares it with the buttons that fit beside it.
    wxWindow* text = wxPGTextCtrlEditor::CreateControls(grid, property, position, size).m_primary;
    if (auto* textControl = dynamic_cast<wxTextCtrl*>(text))
        FitSpinEditor(*textControl, *panel, position.x + size.x, ToolkitMinSize(*textControl).x);
    return wxPGWindowList(text, panel);
}

bool wxAdvSpinCtrlEditor::StepText(const wxPGProperty& property, const wxString& text, int component, long steps,
                                   wxString& result)
{
    const wxString type = property.GetValue().GetType();
    if (type == "Vector2")
        return StepPair<Vell::Vector2>(property, component, steps, result);
    if (type == "RandomPair")
        return StepPair<Vell::RandomPair>(property, component, steps, result);
    if (type == "Range")
        return StepPair<Range>(property, component, steps, result);

    const auto* numeric = dynamic_cast<const wxNumericProperty*>(&property);
    if (type == "double") {
        double value;
        if (!wxNumberFormatter::FromString(text, &value))
            return false;
        value += static_cast<double>(steps) * property.GetAttributeAsDouble("Step", 1.0);
        if (numeric)
            numeric->DoNumericValidation<double>(value, nullptr, ValidationMode(property),
                                                 std::numeric_limits<double>::lowest(),
                                                 std::numeric_limits<double>::max());
        result = wxNumberFormatter::ToString(value, 6, wxNumberFormatter::Style_NoTrailingZeroes);
        return true;
    }

    long long value;
    if (!text.ToLongLong(&value, 10))
        return false;
    value += static_cast<long long>(steps) * property.GetAttributeAsLong("Step", 1);
    if (numeric)
        numeric->DoNumericValidation<long long>(value, nullptr, ValidationMode(property), LLONG_MIN, LLONG_MAX);
    result = wxString::Format("%lld", value);
    return true;
}

bool wxAdvSpinCtrlEditor::OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* control,
                                  wxEvent& event) const
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_SPIN_UP && type != wxEVT_SPIN_DOWN)
        return wxPGTextCtrlEditor::OnEvent(grid, property, control, event);

    const int component = event.GetId() - FirstButtonId;
    if (component != 0 && component != 1)
        Vell::AssertFailed(kSourceFile, kUnknownButtonLine);

    long steps = 1;
    if (wxWindow* panel = grid->GetEditorControlSecondary()) {
        const wxWindowList& buttons = panel->GetChildren();
        if (static_cast<std::size_t>(component) < buttons.size())
            if (auto* button = dynamic_cast<wxAdvSpinButton*>(buttons[component]))
                steps = button->GetSpins();
    }
    if (wxGetKeyState(WXK_SHIFT))
        steps *= 10;
    if (type == wxEVT_SPIN_DOWN)
        steps = -steps;

    auto* textControl = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
    const wxString text = textControl ? textControl->GetValue() : property->GetValueAsString(wxPG_FULL_VALUE);
    wxString stepped;
    if (!StepText(*property, text, component, steps, stepped))
        return false;

    if (textControl) {
        // The caret keeps its distance from the end of the text.
        const long caret = textControl->GetInsertionPoint();
        const long end = textControl->GetLastPosition();
        textControl->SetValue(stepped);
        textControl->SetInsertionPoint(textControl->GetLastPosition() + (caret - end));
    }
    grid->Refresh();
    grid->Update();
    return true;
}

wxPGEditor* RegisterAdvSpinCtrlEditor()
{
    // Looked up by name rather than kept: the registry deletes its editors with the toolkit.
    if (wxPGEditor* registered = wxPropertyGrid::GetEditorByName("AdvSpinCtrl"))
        return registered;
    wxPropertyGrid::RegisterAdditionalEditors();
    return wxPropertyGrid::RegisterEditorClass(new wxAdvSpinCtrlEditor());
}
