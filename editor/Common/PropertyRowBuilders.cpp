/*
 * Builds the grid rows shared by the property panes: spin rows for numbers, a file row relative to
 * the project directory, and editable choice rows offering object names of a view, sound presets,
 * goal icons or progress orders. Text in rows escapes line breaks so a one-line editor can show
 * it, and the unescape turns it back. The goal icon list is read from a scene file on first use
 * and kept until GoalIconList::Reset.
 */
#include "PropertyRowBuilders.h"

#include "EditorStrings.h"
#include "EditorUtils.h"
#include "EditorWindow.h"
#include "PassThroughValidator.h"
#include "wxDynamicEditEnumProperty.h"
#include "wxVellFileProperty.h"

#include "ProgressChainElement.h"
#include "SoundManager.h"

#include "Diagnostics.h"
#include "Marker.h"
#include "ReadGuard.h"
#include "Scene.h"
#include "SceneFile.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_set>

namespace {

// Replaces every from with to, scanning on after each replacement.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // Scanning restarts after the inserted text so it is never matched again: "a\nb" becomes
    // "a\\nb" with the search resuming two characters on.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

wxPGProperty* MakeChoice(const char* label, const std::vector<wxString>& entries, const std::string& value)
{
    // An editable list, so the value need not be one of the entries: a name typed in, or one not
    // in the list, is kept as text.
    auto* row = new wxDynamicEditEnumProperty(label, wxPG_LABEL);
    wxPGChoices choices;
    for (const wxString& entry : entries)
        choices.Add(entry);
    row->SetChoices(choices);
    row->SetValue(EscapeLineBreaks(value));
    return row;
}

std::optional<std::vector<std::string>>& GoalIcons()
{
    static std::optional<std::vector<std::string>> icons;
    return icons;
}

} // namespace

wxString EscapeLineBreaks(const std::string& text)
{
    return ToWx(ReplaceAll(text, "\n", "\\n"));
}

std::string UnescapeLineBreaks(const wxString& text)
{
    return ReplaceAll(FromWx(text), "\\n", "\n");
}

wxPGProperty* MakeFloatProperty(const char* label, float value, float step)
{
    auto* row = new wxFloatProperty(label, wxPG_LABEL, static_cast<double>(value));
    // Motion lets the value change by dragging on the spin buttons; step is the change per click.
    row->SetAttribute(wxPG_ATTR_SPINCTRL_MOTION, 1L);
    row->SetAttribute(wxPG_ATTR_SPINCTRL_STEP, static_cast<double>(step));
    // The spin editor must be registered before it can be assigned by name below.
    wxPropertyGrid::RegisterAdditionalEditors();
    row->SetEditor("SpinCtrl");
    PassThroughValidator::Install(*row);
    return row;
}

wxPGProperty* MakeIntProperty(const char* label, int value, int step)
{
    auto* row = new wxIntProperty(label, wxPG_LABEL, value);
    row->SetAttribute(wxPG_ATTR_SPINCTRL_MOTION, 1L);
    row->SetAttribute(wxPG_ATTR_SPINCTRL_STEP, static_cast<long>(step));
    wxPropertyGrid::RegisterAdditionalEditors();
    row->SetEditor("SpinCtrl");
    PassThroughValidator::Install(*row);
    return row;
}

wxPGProperty* MakeFileProperty(const char* label, const std::string& path, const char* wildcard)
{
    auto* row = new wxVellFileProperty(label, wxPG_LABEL);
    row->SetBaseFolder(ToWx(GetProjectDirectory()));
    row->SetAttribute(wxPG_FILE_WILDCARD, wxString(wildcard));
    // Set after the base folder, and never escaped: the path as the level stores it.
    row->SetValue(ToWx(path));
    return row;
}

wxPGProperty* MakeObjectNameChoice(const char* label, const std::string& value, bool offerClear,
                                   const EditorWindow* view)
{
    std::vector<std::string> names;
    if (view) {
        // Names are deduplicated and empty names skipped, then sorted: objects "b", "a", "b" and
        // "" give "a", "b", with "[clear]" last when offered.
        std::unordered_set<std::string> seen;
        for (const GameObject* object : view->Objects) {
            if (!object || object->GetName().empty())
                continue;
            if (seen.insert(object->GetName()).second)
                names.push_back(object->GetName());
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<wxString> entries;
    entries.reserve(names.size() + 1);
    for (const std::string& name : names)
        entries.push_back(ToWx(name));
    if (offerClear)
        entries.push_back("[clear]");
    return MakeChoice(label, entries, value);
}

wxPGProperty* MakeSoundPresetChoice(const char* label, const std::string& value)
{
    std::vector<wxString> entries;
    for (const std::string& name : g_soundManager.PresetNames)
        entries.push_back(EscapeLineBreaks(name));
    return MakeChoice(label, entries, value);
}

wxPGProperty* MakeGoalIconChoice(const char* label, const std::string& icon)
{
    std::vector<wxString> entries;
    for (const std::string& name : GoalIconList::Get())
        entries.push_back(EscapeLineBreaks(name));
    return MakeChoice(label, entries, icon);
}

wxPGProperty* MakeOrderChoice(const char* label, const ProgressChainElement& element, const EditorWindow* view)
{
    const int current = element.GetOrder();
    // next is one past the highest order among the other chain elements, and at least 1: orders 1,
    // 2 and 5 give 6.
    int next = 1;
    if (view)
        for (const GameObject* object : view->Objects)
            if (const auto* other = Vell::DynamicCast<ProgressChainElement>(object); other && other != &element)
                next = std::max(next, other->GetOrder() + 1);

    std::vector<int> numbers;
    // With next 6: an order of 0 offers 6 and Undefined shown as Undefined; 3 offers 3, 6; 8
    // offers 6, 8; 6 offers only 6.
    if (current < 1 || current == next)
        numbers = {next};
    else if (current < next)
        numbers = {current, next};
    else
        numbers = {next, current};
    std::vector<wxString> entries;
    for (const int number : numbers)
        entries.push_back(wxString::Format("%d", number));
    entries.push_back("Undefined");
    return MakeChoice(label, entries, current < 1 ? std::string("Undefined") : std::to_string(current));
}

const std::vector<std::string>& GoalIconList::Get()
{
    std::optional<std::vector<std::string>>& icons = GoalIcons();
    // Read once and cached; a failed read caches an empty list too, until Reset.
    if (!icons)
        icons = Read("Shell", "GameScreen.scene");
    return *icons;
}

void GoalIconList::Reset()
{
    GoalIcons().reset();
}

std::vector<std::string> GoalIconList::Read(const std::string& directory, const std::string& file)
{
    std::vector<std::string> icons;
    try {
        // The guard is held for the whole read, including the search for markers.
        Vell::ReadGuard guard;
        Vell::Scene scene;
        Vell::LoadActorInto(scene, directory, file);
        Vell::Actor* goal = scene.FindDescendant("Goal");
        Vell::Actor* type = goal ? goal->FindDescendant("Type") : nullptr;
        if (!type) {
            Vell::LogWarning(directory + "\\" + file + " has no actor \"Type\" under \"Goal\": no goal icons to offer\n");
            return icons;
        }
        // Each named marker of the Goal/Type actor is one icon, in marker order; unnamed or null
        // markers are skipped.
        for (const Vell::Marker* marker : type->GetMarkers())
            if (marker && !marker->GetName().empty())
                icons.push_back(marker->GetName());
    } catch (const Vell::ReadError& error) {
        Vell::LogWarning(directory + "\\" + file + " cannot be read (" + error.Message() + "): no goal icons to offer\n");
        // Icons gathered before the error are discarded, so a failed read always offers no icons.
        icons.clear();
    }
    return icons;
}
