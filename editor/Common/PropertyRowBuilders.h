// The small factories of the property grid's rows, and the line-break convention of its texts.
//
// Each factory returns a new row that is not yet in a grid; the caller appends it and the grid
// owns it from then on. Every row is named after its label.
//
// Line breaks: a text shown in a row has each line feed replaced by the two characters '\' 'n',
// and a text read back from a row has each such pair turned into a line feed again. File paths
// never take part: a '\' followed by 'n' in "Data\new.png" is part of the path.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

class EditorWindow;
class ProgressChainElement;
class wxPGProperty;

wxString EscapeLineBreaks(const std::string& text);
std::string UnescapeLineBreaks(const wxString& text);

// A float row with the grid's spin editor ("SpinCtrl"): "MotionSpin" 1 and "Step" step.
wxPGProperty* MakeFloatProperty(const char* label, float value, float step);
// The same for an integer row.
wxPGProperty* MakeIntProperty(const char* label, int value, int step);
// A file row (wxVellFileProperty) relative to the project directory, with the file dialog's
// wildcard; the path is shown as it is stored.
wxPGProperty* MakeFileProperty(const char* label, const std::string& path, const char* wildcard);

// Editable choice rows: the value is the current text (shown even when it is not in the list),
// the list offers the candidates; the user may pick one or type anything.
//
// The names of the objects of the level shown in view (none without a view): each name once,
// empty names left out, sorted by character code; "[clear]" last when offerClear is set.
wxPGProperty* MakeObjectNameChoice(const char* label, const std::string& value, bool offerClear,
                                   const EditorWindow* view);
// The sound presets in the order of the preset file.
wxPGProperty* MakeSoundPresetChoice(const char* label, const std::string& value);
// The goal icon names (GoalIconList).
wxPGProperty* MakeGoalIconChoice(const char* label, const std::string& icon);
// A progress chain element's "Order": the next free number of the view's chain (1 without a
// view), the element's own number when it has one, and "Undefined", ascending; the value is the
// element's number or "Undefined" below 1.
wxPGProperty* MakeOrderChoice(const char* label, const ProgressChainElement& element, const EditorWindow* view);

// The names offered for a goal icon: the names of the timeline markers of the actor "Type" under
// the actor "Goal" of "Shell\GameScreen.scene", read once per process. When the scene, or either
// actor, is missing or cannot be read, the list is empty and a warning is logged once.
class GoalIconList {
public:
    static const std::vector<std::string>& Get();
    // Forgets the list, so that the next Get reads the scene again (tests).
    static void Reset();
    // The names read from the scene file name in directory (Get reads "Shell", "GameScreen.scene").
    static std::vector<std::string> Read(const std::string& directory, const std::string& file);
};
