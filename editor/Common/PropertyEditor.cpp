/*
 * Shows one object's editable values as rows of a property grid and turns each accepted edit into
 * a change of the level. Populate clears the grid and builds rows per class, through the builders
 * of PropertyRowBuilders. Edits arrive in the grid's changing event, OnPropertyChanged, where they
 * are converted, checked, applied and recorded in the owning view's history, or refused. The key
 * handlers route menu shortcuts and text undo. The size, splitter and selection handlers re-lay
 * the open spin editor after the grid's own layout, using the widths measured once by
 * KeepToolkitMinimums.
 */
#include "PropertyEditor.h"

#include "ApplyPropertyValue.h"
#include "CompactSpinButtons.h"
#include "CompositeProperties.h"
#include "DesktopServices.h"
#include "EditorStrings.h"
#include "EditorUtils.h"
#include "EditorWindow.h"
#include "EngineVariantData.h"
#include "ModifyAction.h"
#include "PassThroughValidator.h"
#include "PropertyRowBuilders.h"
#include "PropertySnapshot.h"
#include "SpinEditorLayout.h"
#include "ToolkitMinSize.h"
#include "UndoHistory.h"
#include "wxColorProperty.h"
#include "wxVellFileProperty.h"

#include "AreaTrigger.h"
#include "Bosses.h"
#include "Bubble.h"
#include "Catcher.h"
#include "Coin.h"
#include "Creature.h"
#include "Crusher.h"
#include "DragonFish.h"
#include "ElectricEel.h"
#include "FishSchool.h"
#include "FriendsHouse.h"
#include "Fruit.h"
#include "Geyser.h"
#include "Hive.h"
#include "Jellyfish.h"
#include "Light.h"
#include "LostLure.h"
#include "PathVertex.h"
#include "ProgressChainElement.h"
#include "SeaHog.h"
#include "SeaSerpent.h"
#include "Tentacle.h"
#include "ToxicJunk.h"

#include "Debris.h"
#include "GradientCircle.h"
#include "Layer.h"
#include "OcclusionCircle.h"

#include "Graphic.h"
#include "Scene.h"
#include "Image.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/propgrid/editors.h>
#include <wx/propgrid/props.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <memory>

namespace {

// Line breaks are shown as the two characters backslash and n, since the grid's string row edits a
// single line.
wxPGProperty* MakeText(const char* label, const std::string& text)
{
    return new wxStringProperty(label, wxPG_LABEL, EscapeLineBreaks(text));
}

wxPGProperty* MakeLongText(const char* label, const std::string& text)
{
    return new wxLongStringProperty(label, wxPG_LABEL, EscapeLineBreaks(text));
}

// A null entry name becomes an empty label, so the choices never receive a null pointer.
wxPGProperty* MakeEnum(const char* label, const std::vector<std::pair<const char*, int>>& entries, int value)
{
    wxPGChoices choices;
    for (const auto& [name, number] : entries)
        choices.Add(name ? name : "", number);
    return new wxEnumProperty(label, wxPG_LABEL, choices, value);
}

// Walks the parent chain starting at the actor itself, so an actor counts as under itself; a null
// actor is under nothing.
bool IsUnder(const Vell::Actor* actor, const Vell::Actor* ancestor)
{
    for (; actor; actor = actor->GetParent())
        if (actor == ancestor)
            return true;
    return false;
}

// Null while the main frame does not exist, so callers must accept a grid built without a view.
EditorWindow* ActiveView()
{
    return g_mainFrame ? g_mainFrame->GetActiveEditorWindow() : nullptr;
}

// The item of the menu (or of its submenus) whose shortcut is the key, or null.
wxMenuItem* FindShortcut(const wxMenu& menu, const wxKeyEvent& key)
{
    for (wxMenuItem* item : menu.GetMenuItems()) {
        if (wxMenu* submenu = item->GetSubMenu()) {
            if (wxMenuItem* found = FindShortcut(*submenu, key))
                return found;
            continue;
        }
        // The accelerator is returned as a new object owned by the caller, so it is held here to
        // be freed; a disabled or accelerator-less item yields null and is skipped.
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        // Flags and modifiers must match exactly: Ctrl-Z does not match a Ctrl-Shift-Z
        // accelerator.
        if (accel && accel->GetKeyCode() == key.GetKeyCode() && accel->GetFlags() == key.GetModifiers())
            return item;
    }
    return nullptr;
}

// Runs the command of the menu shortcut of the window's frame that the key stands for, as the
// menu would (nothing while the item is disabled). False when the key is no menu shortcut.
bool RunMenuShortcut(wxWindow& window, const wxKeyEvent& key)
{
    auto* frame = wxDynamicCast(wxGetTopLevelParent(&window), wxFrame);
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    // Menus are searched in bar order and the first match wins; with no frame or no menu bar the
    // loop never runs and false is returned.
    for (std::size_t i = 0; bar && i < bar->GetMenuCount(); ++i) {
        wxMenuItem* item = FindShortcut(*bar->GetMenu(i), key);
        if (!item)
            continue;
        if (item->IsEnabled()) {
            // The command goes to the frame, not the grid, so it reaches the same handlers a menu
            // click would.
            wxCommandEvent command(wxEVT_MENU, item->GetId());
            command.SetEventObject(frame);
            frame->ProcessWindowEvent(command);
        }
        // A disabled item still counts as a shortcut, so the key is swallowed rather than passed
        // to the grid.
        return true;
    }
    return false;
}

bool IsUndoOrRedoKey(const wxKeyEvent& key)
{
    // Only the bare Ctrl modifier qualifies: Ctrl-Shift-Z is not taken here.
    return key.GetModifiers() == wxMOD_CONTROL && (key.GetKeyCode() == 'Z' || key.GetKeyCode() == 'Y');
}

} // namespace

PropertyEditor::PropertyEditor(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxPropertyGrid(parent, id, wxDefaultPosition, size, static_cast<long>(wxPG_SPLITTER_AUTO_CENTER) | wxNO_BORDER)
{
    // The float rows and the components of vector rows use the grid's own spin editor, whose
    // button must fit a row as well as the "AdvSpinCtrl" editor's do.
    UseCompactSpinButtons(*this);
    // Bound to the changing event, not the changed one, so an edit can be vetoed before the grid
    // stores it and the row keeps its old value.
    Bind(wxEVT_PG_CHANGING, &PropertyEditor::OnPropertyChanged, this);
    Bind(wxEVT_KEY_DOWN, &PropertyEditor::OnKeyDown, this);
    // The char hook reaches the grid before the focused editor control handles the key, which lets
    // OnCharHook take undo keys first.
    Bind(wxEVT_CHAR_HOOK, &PropertyEditor::OnCharHook, this);
    Bind(wxEVT_SIZE, &PropertyEditor::OnGridSize, this);
    Bind(wxEVT_MOTION, &PropertyEditor::OnSplitterDrag, this);
    Bind(wxEVT_PG_COL_DRAGGING, &PropertyEditor::OnColumnDragging, this);
    Bind(wxEVT_PG_COL_END_DRAG, &PropertyEditor::OnColumnDragEnd, this);
    Bind(wxEVT_PG_SELECTED, &PropertyEditor::OnRowSelected, this);
}

PropertyEditor::~PropertyEditor() = default;

void PropertyEditor::Populate(Vell::Object* object)
{
    // Clear runs before m_object changes, so nothing built for the previous object remains.
    Clear();
    m_object = object;
    // Captured now and not on each edit: GetOwnerView decides by the view active at display time,
    // not by whichever view is active when the edit lands.
    m_view = ActiveView();
    if (object) {
        // The category title is the object's class name, above every row.
        Append(new wxPropertyCategory(ToWx(object->GetClassInfo()->GetName())));
        // The three casts are independent, not an else-chain: an object matching more than one
        // gets each group of rows in this order.
        if (auto* gameObject = Vell::DynamicCast<GameObject>(object))
            AppendGameObjectRows(*gameObject);
        if (auto* layer = Vell::DynamicCast<Layer>(object))
            AppendLayerRows(*layer);
        if (auto* graphic = Vell::DynamicCast<Vell::Graphic>(object))
            AppendGraphicRows(*graphic);
    }
    Refresh(true);
}

void PropertyEditor::OnKeyDown(wxKeyEvent& event)
{
    // With no row selected the grid takes every key as the request to select its first row and
    // swallows it, so the menu never sees its shortcut. Every rebuild leaves no row selected:
    // without this, of two Ctrl-Z pressed in the grid only the first one would undo.
    if (!GetSelection() && RunMenuShortcut(*this, event))
        return;
    // With a selected row, or when the key is no shortcut, the grid handles the key as usual.
    event.Skip();
}

void PropertyEditor::OnCharHook(wxKeyEvent& event)
{
    // Undo and redo keys pressed in a row's text editor are that text's own: they must not reach
    // the level's history (the toolkit's entry may not know them, and the menu would then take
    // them and rebuild the grid under the text being typed).
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* editor = GetEditorControl();
    auto* text = dynamic_cast<wxTextEntry*>(focus);
    // Only when the focused text control is the open editor or inside it; a text control elsewhere
    // in the grid's window falls through to Skip.
    if (text && editor && (focus == editor || editor->IsDescendant(focus)) && IsUndoOrRedoKey(event)) {
        if (event.GetKeyCode() == 'Z')
            text->Undo();
        else
            text->Redo();
        // Not skipped, so the key goes no further up to the menu.
        return;
    }
    event.Skip();
}

void PropertyEditor::KeepToolkitMinimums()
{
    // A spin button and a text control made as the grid makes its spin editor's (the button drawn
    // compact, the text without a frame), measured and thrown away.
    const std::vector<wxSize> sizes = MeasureThrowawayControls(*this, [](wxWindow& holder) {
        UseCompactSpinButtons(holder);
        auto* button = new wxSpinButton(&holder, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        auto* text = new wxTextCtrl(&holder, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxTE_PROCESS_ENTER | wxBORDER_NONE);
        return std::vector<wxWindow*>{button, text};
    });
    // The builder returns the button first and the text second; sizes follows that order.
    m_leastTextWidth = sizes[1].x;
    // The grid leaves up to 2 pixels between the two and may move the text a pixel or two right.
    const int slack = 4;
    // Example: a 16-pixel button and a 40-pixel text give 16 + 4 + 40 = 60.
    m_leastValueWidth = sizes[0].x + slack + m_leastTextWidth;

    // While the splitter is centred the value column is half the grid's client width.
    const wxSize toolkit = ToolkitMinSize(*this);
    // Two value columns because the centred splitter gives the value half the client width; with
    // the numbers above and a toolkit minimum of 50, the grid is kept at least 170 wide.
    SetMinSize(wxSize(toolkit.x + 2 * m_leastValueWidth, toolkit.y));
}

void PropertyEditor::OnGridSize(wxSizeEvent& event)
{
    // Order matters: the buttons give up their room before the grid's resize layout, the splitter
    // is clamped after it, and the editor is fitted last to the final column.
    ReleaseEditorRoom();
    wxPropertyGrid::OnResize(event);
    KeepValueColumn();
    FitEditorControls();
}

void PropertyEditor::OnSplitterDrag(wxMouseEvent& event)
{
    // Skip only marks the event for the grid's own handler, which runs after this one and so sees
    // the clamped m_x.
    event.Skip();
    // Positive only while the grid is dragging its splitter; plain mouse motion is left alone.
    if (m_dragStatus <= 0)
        return;
    // The grid puts the splitter at the pointer less the offset of the press; the value column
    // keeps its least width.
    const int largest = GetClientSize().x - m_leastValueWidth;
    // Example: client width 300 and least value width 60 give largest 240; with a press offset of
    // 3 the pointer is capped at 243, so the splitter stops at 240.
    event.m_x = std::min(event.m_x, largest + m_dragOffset);
    ReleaseEditorRoom();
}

void PropertyEditor::OnColumnDragging(wxPropertyGridEvent& event)
{
    FitEditorControls();
    event.Skip();
}

void PropertyEditor::OnColumnDragEnd(wxPropertyGridEvent& event)
{
    // The grid shows its editor again once this event has been handled: lay it out after that.
    CallAfter(&PropertyEditor::FitEditorControls);
    event.Skip();
}

void PropertyEditor::OnRowSelected(wxPropertyGridEvent& event)
{
    FitEditorControls();
    event.Skip();
}

void PropertyEditor::ReleaseEditorRoom()
{
    // Only a spin editor's button part is shrunk; other secondary controls are left as the grid
    // placed them.
    if (m_wndEditor2 && IsSpinEditorSecondary(*m_wndEditor2)) {
        const wxRect rect = m_wndEditor2->GetRect();
        // Width zero, placed where its right edge was, so the grid subtracts nothing from the text
        // when it lays the editor out.
        m_wndEditor2->SetSize(rect.GetRight() + 1, rect.y, 0, rect.height);
    }
}

void PropertyEditor::KeepValueColumn()
{
    const int splitter = GetSplitterPosition();
    const int largest = GetClientSize().x - m_leastValueWidth;
    // Skipped until measured (width 0), and when the grid is so narrow that largest would fall
    // inside the drag margin at the left, where the splitter could no longer be grabbed.
    if (m_leastValueWidth > 0 && splitter > largest && largest >= wxPG_DRAG_MARGIN)
        SetSplitterPosition(largest);
}

void PropertyEditor::FitEditorControls()
{
    wxPGProperty* row = GetSelection();
    auto* text = dynamic_cast<wxTextCtrl*>(m_wndEditor);
    // Does nothing unless a row is selected and its open editor is a text control with spin
    // buttons.
    if (!row || !text || !m_wndEditor2 || !IsSpinEditorSecondary(*m_wndEditor2))
        return;
    // Column 1 is the value column; GetRight is inclusive, so adding 1 gives the cell's exclusive
    // right edge.
    const wxRect cell = GetEditorWidgetRect(row, 1);
    FitSpinEditor(*text, *m_wndEditor2, cell.GetRight() + 1, m_leastTextWidth);
}

// Pushes text still typed in the open editor into its row, which goes through the changing event
// and so through OnPropertyChanged like any edit.
void PropertyEditor::CommitPendingEdit()
{
    CommitChangesFromEditor();
}

EditorWindow* PropertyEditor::GetOwnerView() const
{
    if (!m_object)
        return nullptr;
    // A game object's owner is returned as is, even when null; m_view is not consulted for it.
    if (const auto* gameObject = Vell::DynamicCast<GameObject>(m_object))
        return gameObject->GetOwner();
    if (!m_view)
        return nullptr;
    // A layer or graphic belongs to m_view only while it is still somewhere under that view's
    // Layers actor.
    if (const auto* actor = Vell::DynamicCast<Vell::Actor>(m_object); actor && IsUnder(actor, m_view->Layers))
        return m_view;
    return nullptr;
}

void PropertyEditor::AppendGameObjectRows(GameObject& object)
{
    // The active view, not m_view, supplies the object names and orders offered by the choice rows
    // below.
    const EditorWindow* view = ActiveView();
    Append(MakeText("Name", object.GetName()));
    Append(new wxVector2Property("Position", wxPG_LABEL, object.GetPosition()));
    if (auto* creature = Vell::DynamicCast<Creature>(&object)) {
        Append(MakeFloatProperty("Radius", creature->GetRadius(), 0.05f));
        // Sea hogs and hives are creatures yet get no speed row.
        if (!Vell::DynamicCast<SeaHog>(&object) && !Vell::DynamicCast<Hive>(&object))
            Append(MakeFloatProperty("Speed", creature->GetSpeed(), 0.1f));
        Append(new wxBoolProperty("Instant kill", wxPG_LABEL, creature->GetInstantKill()));
    }
    if (auto* catcher = Vell::DynamicCast<Catcher>(&object))
        Append(MakeIntProperty("Max friends", catcher->GetMaxFriends(), 1));
    if (auto* bubble = Vell::DynamicCast<Bubble>(&object))
        Append(MakeIntProperty("Max friends", bubble->GetMaxFriends(), 1));
    if (auto* dragon = Vell::DynamicCast<DragonFish>(&object)) {
        Append(MakeIntProperty("Max friends", dragon->GetMaxFriends(), 1));
        Append(MakeObjectNameChoice("Path vertex", dragon->GetPathVertex(), false, view));
    }
    if (auto* house = Vell::DynamicCast<FriendsHouse>(&object)) {
        Append(MakeIntProperty("Friends count", house->GetCount(), 1));
        Append(new wxBoolProperty("Take all friends", wxPG_LABEL, house->GetTakeAllFriends()));
        Append(MakeObjectNameChoice("Bubble wall", house->GetBubbleWallName(), false, view));
    }
    if (auto* element = Vell::DynamicCast<ProgressChainElement>(&object))
        Append(MakeOrderChoice("Order", *element, view));
    if (auto* light = Vell::DynamicCast<Light>(&object)) {
        Append(new wxBoolProperty("Enabled", wxPG_LABEL, light->GetEnabled()));
        Append(new wxColorProperty("Color", wxPG_LABEL, light->GetColor()));
        Append(MakeFloatProperty("Radius", light->GetRadius(), 1.0f));
        Append(MakeFloatProperty("Turn On/Off time", light->GetEnableTime(), 0.1f));
    }
    if (auto* trigger = Vell::DynamicCast<AreaTrigger>(&object)) {
        Append(new wxBoolProperty("Enabled", wxPG_LABEL, trigger->GetEnabled()));
        Append(new wxVector2Property("Size", wxPG_LABEL, trigger->GetSize()));
        Append(MakeIntProperty("Secret Area score", trigger->GetSecretAreaScore(), 100));
    }
    if (auto* crusher = Vell::DynamicCast<Crusher>(&object)) {
        // The visual is handled as an int so it can be compared with the records and passed to
        // MakeEnum.
        const int current = static_cast<int>(crusher->GetVisual());
        std::vector<std::pair<const char*, int>> visuals;
        for (const CrusherVisualRecord& record : CrusherVisuals)
            if (!record.listedOnlyWhenCurrent || static_cast<int>(record.value) == current)
                visuals.emplace_back(record.label, static_cast<int>(record.value));
        Append(MakeEnum("Visual", visuals, current));
        Append(MakeSoundPresetChoice("Sound preset", crusher->GetSoundPreset()));
        Append(new wxBoolProperty("Enabled", wxPG_LABEL, crusher->GetEnabled()));
        Append(new wxBoolProperty("Horizontal", wxPG_LABEL, crusher->GetHorizontal()));
        Append(new wxBoolProperty("Initially closed", wxPG_LABEL, crusher->GetInitiallyClosed()));
        Append(MakeFloatProperty("Distance", crusher->GetDistance(), 0.1f));
        Append(MakeFloatProperty("Initial delay", crusher->GetInitialDelay(), 0.1f));
        Append(MakeFloatProperty("Forward delay", crusher->GetForwardDelay(), 0.1f));
        Append(MakeFloatProperty("Back delay", crusher->GetBackDelay(), 0.1f));
        Append(MakeFloatProperty("Forward speed", crusher->GetForwardSpeed(), 0.1f));
        Append(MakeFloatProperty("Backward speed", crusher->GetBackwardSpeed(), 0.1f));
    }
    if (auto* geyser = Vell::DynamicCast<Geyser>(&object)) {
        Append(new wxBoolProperty("Enabled", wxPG_LABEL, geyser->GetEnabled()));
        Append(MakeFloatProperty("Direction", geyser->GetDirection(), 10.0f));
        Append(MakeFloatProperty("Initial delay", geyser->GetInitialDelay(), 0.1f));
        Append(MakeFloatProperty("Idle time", geyser->GetIdleTime(), 0.1f));
        Append(MakeFloatProperty("Eruption time", geyser->GetEruptionTime(), 0.1f));
    }
    if (auto* tentacle = Vell::DynamicCast<Tentacle>(&object)) {
        Append(MakeFloatProperty("Scale", tentacle->GetScale(), 0.1f));
        Append(MakeFloatProperty("Rotation", tentacle->GetRotation(), 10.0f));
        Append(MakeFloatProperty("Amplitude", tentacle->GetAmplitude(), 0.1f));
    }
    if (auto* eel = Vell::DynamicCast<ElectricEel>(&object)) {
        Append(MakeFloatProperty("Rotation", eel->GetRotation(), 10.0f));
        Append(MakeFloatProperty("Speed", eel->GetSpeed(), 0.1f));
        Append(MakeFloatProperty("Scale", eel->GetScale(), 0.1f));
    }
    if (auto* serpent = Vell::DynamicCast<SeaSerpent>(&object)) {
        Append(MakeFloatProperty("Rotation", serpent->GetRotation(), 10.0f));
        Append(MakeIntProperty("Parts count", serpent->GetPartsCount(), 1));
    }
    if (auto* jellyfish = Vell::DynamicCast<Jellyfish>(&object)) {
        Append(MakeFloatProperty("Scale", jellyfish->GetScale(), 0.1f));
        Append(MakeFloatProperty("UpSpeed", jellyfish->GetUpSpeed(), 0.1f));
        Append(MakeFloatProperty("DownSpeed", jellyfish->GetDownSpeed(), 0.1f));
        Append(MakeFloatProperty("Distance", jellyfish->GetDistance(), 0.1f));
        Append(MakeFloatProperty("AnimationSpeed", jellyfish->GetAnimationSpeed(), 0.1f));
        Append(MakeFloatProperty("InitialDelay", jellyfish->GetInitialDelay(), 0.1f));
    }
    if (auto* hog = Vell::DynamicCast<SeaHog>(&object)) {
        Append(MakeFloatProperty("Attack distance", hog->GetAttackDistance(), 0.1f));
        Append(MakeFloatProperty("Attack velocity", hog->GetAttackVelocity(), 0.1f));
        Append(MakeFloatProperty("Return velocity", hog->GetReturnVelocity(), 0.1f));
        Append(MakeFloatProperty("Rotation", hog->GetRotation(), 10.0f));
    }
    if (auto* coin = Vell::DynamicCast<Coin>(&object)) {
        Append(MakeEnum("Size", {{"Small", 0}, {"Medium", 1}, {"Large", 2}}, static_cast<int>(coin->GetSize())));
        Append(new wxBoolProperty("Ignored by swimmer", wxPG_LABEL, coin->GetIgnoredBySwimmer()));
    }
    if (auto* vertex = Vell::DynamicCast<PathVertex>(&object))
        Append(MakeObjectNameChoice("Next vertex", vertex->GetNextVertexName(), false, view));
    if (auto* swimmer = Vell::DynamicCast<BossSwimmer>(&object))
        Append(MakeObjectNameChoice("Path vertex", swimmer->GetPathVertex(), false, view));
    if (auto* scout = Vell::DynamicCast<BossScout>(&object))
        Append(new wxBoolProperty("Final", wxPG_LABEL, scout->GetFinal()));
    if (auto* urchin = Vell::DynamicCast<BossDrUrchin>(&object)) {
        Append(MakeLongText("Weaken message", urchin->GetWeakenMessage()));
        Append(MakeLongText("Vulnerable message", urchin->GetVulnerableMessage()));
    }
    if (auto* school = Vell::DynamicCast<FishSchool>(&object)) {
        Append(MakeIntProperty("Count", school->GetCount(), 1));
        std::vector<std::pair<const char*, int>> visuals;
        for (const FishSchoolVisualRecord& record : FishSchoolVisuals)
            visuals.emplace_back(record.label, static_cast<int>(record.value));
        Append(MakeEnum("Visual", visuals, static_cast<int>(school->GetVisual())));
    }
    if (auto* junk = Vell::DynamicCast<ToxicJunk>(&object)) {
        std::vector<std::pair<const char*, int>> visuals;
        for (const ToxicJunkVisualRecord& record : ToxicJunkVisuals)
            visuals.emplace_back(record.label, static_cast<int>(record.value));
        Append(MakeEnum("Visual", visuals, static_cast<int>(junk->GetVisual())));
        Append(MakeFloatProperty("Rotation", junk->GetRotation(), 10.0f));
        Append(MakeFloatProperty("Scale", junk->GetScale(), 0.1f));
    }
    if (auto* lure = Vell::DynamicCast<LostLure>(&object))
        Append(MakeFloatProperty("Scale", lure->GetScale(), 0.1f));
    if (auto* hive = Vell::DynamicCast<Hive>(&object)) {
        Append(MakeIntProperty("Health", hive->GetHealth(), 1));
        Append(MakeFloatProperty("Reload time", hive->GetReloadTime(), 0.1f));
        Append(MakeLongText("Spawn description", hive->GetSpawnDescription()));
    }

    // Only these classes get the goal and target rows, grouped under an Action category after all
    // other rows.
    if (Vell::DynamicCast<AreaTrigger>(&object) || Vell::DynamicCast<Creature>(&object) ||
        Vell::DynamicCast<FriendsHouse>(&object) || Vell::DynamicCast<Coin>(&object) ||
        Vell::DynamicCast<Fruit>(&object) || Vell::DynamicCast<BossDrUrchin>(&object)) {
        std::string text, icon;
        // The goal is read as two parts, text and icon, which become two separate rows.
        object.GetGoalParts(text, icon);
        Append(new wxPropertyCategory("Action"));
        Append(MakeLongText("Goal", text));
        Append(MakeGoalIconChoice("Goal icon", icon));
        // Only the goal target offers a clear entry; the plain target row does not.
        Append(MakeObjectNameChoice("Goal target", object.GetGoalTarget(), true, view));
        Append(MakeObjectNameChoice("Target", object.GetTarget(), false, view));
        Append(new wxBoolProperty("Save game", wxPG_LABEL, object.GetSaveOnTrigger()));
    }
}

void PropertyEditor::AppendLayerRows(Layer& layer)
{
    Append(MakeText("Name", layer.GetName()));
    // Speed factor and global scale are shown for non-main layers only, and objects colour for the
    // main layer only.
    if (!layer.Main) {
        Append(MakeFloatProperty("Speed factor", layer.SpeedFactor, 0.1f));
        Append(MakeFloatProperty("Global scale", layer.GlobalScale, 0.1f));
    }
    // A plain float row with no spin editor, unlike MakeFloatProperty, with the same pass-through
    // validator installed.
    wxPGProperty* tileSize = Append(new wxFloatProperty("Tile size", wxPG_LABEL, layer.GetTileSize()));
    PassThroughValidator::Install(*tileSize);
    Append(new wxIntAabb2Property("Tile layer size", wxPG_LABEL, layer.GetTileRect()));
    Append(new wxColorProperty("Color", wxPG_LABEL, layer.GetColor()));
    if (layer.Main)
        Append(new wxColorProperty("Objects color", wxPG_LABEL, layer.GetObjectsColor()));
    // Dereferenced without a check: every layer shown here must have debris.
    const Debris& debris = *layer.GetDebris();
    Append(new wxPropertyCategory("Debris"));
    Append(MakeIntProperty("Count", debris.GetCount(), 1));
    Append(MakeFileProperty("Image", debris.GetTexturePath(), "Image files (*.png)|*.png"));
    Append(new wxRangeProperty("Speed", wxPG_LABEL, debris.GetSpeed()));
    Append(new wxRangeProperty("Scale", wxPG_LABEL, debris.GetScale()));
    Append(new wxRangeProperty("Spin", wxPG_LABEL, debris.GetSpin()));
    Append(new wxRangeProperty("Alpha", wxPG_LABEL, debris.GetAlpha()));
}

void PropertyEditor::AppendGraphicRows(Vell::Graphic& graphic)
{
    if (auto* circle = Vell::DynamicCast<GradientCircle>(&graphic)) {
        Append(MakeFloatProperty("Radius", circle->GetLevelRadius(), 1.0f));
        Append(new wxColorProperty("Inner color", wxPG_LABEL, circle->GetInnerColor()));
        Append(new wxColorProperty("Outer color", wxPG_LABEL, circle->GetOuterColor()));
    } else if (auto* occlusion = Vell::DynamicCast<OcclusionCircle>(&graphic)) {
        Append(MakeFloatProperty("Radius", occlusion->GetRadius(), 1.0f));
        Append(MakeFloatProperty("OcclusionRadius", occlusion->GetOcclusionRadius(), 1.0f));
        Append(new wxColorProperty("Color", wxPG_LABEL, graphic.GetColor()));
        Append(MakeText("Ignore layers", occlusion->GetIgnoreLayers()));
    } else {
        Append(new wxColorProperty("Color", wxPG_LABEL, graphic.GetColor()));
        Append(MakeFloatProperty("Rotation", graphic.GetRotation(), 10.0f));
        Append(new wxVector2Property("Scale", wxPG_LABEL, graphic.GetScale()));
    }
    // Occlusion circles are excluded even when they are images, so they never get a size row.
    if (Vell::DynamicCast<Vell::Image>(&graphic) && !Vell::DynamicCast<OcclusionCircle>(&graphic))
        Append(new wxVector2Property("Size", wxPG_LABEL, graphic.GetSize()));
}

void PropertyEditor::OnPropertyChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* row = event.GetProperty();
    // The old value is read from the row before the grid stores the new one, since this runs in
    // the changing event; both are copied so they can be rewritten below.
    wxVariant newValue = CopyVariant(event.GetValue());
    wxVariant oldValue = CopyVariant(row->GetValue());
    // A null new value is ignored without a veto, so the grid keeps it.
    if (!m_object || newValue.IsNull())
        return;

    if (auto* choice = dynamic_cast<wxEditEnumProperty*>(row)) {
        const wxPGChoices& choices = choice->GetChoices();
        // An editable choice may report an index instead of text; an index inside the list becomes
        // that entry's label. For example 2 with three entries becomes the third label, while 5
        // stays a number.
        for (wxVariant* value : {&newValue, &oldValue})
            if (value->IsType("long") && static_cast<unsigned long>(value->GetLong()) < choices.GetCount())
                *value = choices.GetLabel(static_cast<unsigned int>(value->GetLong()));
    }
    if (dynamic_cast<wxVellFileProperty*>(row)) {
        std::string stored;
        const std::string path = FromWx(newValue.GetString());
        // The chosen path is turned into the form the level stores, relative to the project
        // directory; a path outside it is refused before any check of the model.
        if (!wxVellFileProperty::ToStoredPath(path, GetProjectDirectory(), stored))
            return Refuse(event, "Can't use a file outside the project directory");
        newValue = ToWx(stored);
    }

    // The label is the key by which the model knows which value to check and set.
    const std::string label = FromWx(row->GetLabel());
    std::string refusal;
    if (!CheckPropertyValue(*m_object, label, newValue, refusal))
        return Refuse(event, refusal);

    EditorWindow* owner = GetOwnerView();
    // The snapshot is taken before the value is applied, and a second one after it, so the action
    // holds both states.
    PropertySnapshot before(*m_object, label);
    ApplyPropertyValue(m_object, label, newValue, owner);
    // With no owner the value is still applied, but no action is recorded and so it cannot be
    // undone.
    if (owner)
        owner->GetHistory().Push(new ModifyAction(owner, m_object, label, oldValue, newValue, std::move(before),
                                                  PropertySnapshot(*m_object, label)));
}

void PropertyEditor::Refuse(wxPropertyGridEvent& event, const std::string& text)
{
    event.SetValidationFailureMessage(ToWx(text));
    // The veto keeps the old value in the row; the grid then calls DoOnValidationFailure, which
    // shows the message.
    event.Veto();
}

bool PropertyEditor::DoOnValidationFailure(wxPGProperty* property, wxVariant&)
{
    wxString message = GetValidationInfo().GetFailureMessage();
    // Refusals by the grid's own checks may come without a message, so a general one is used.
    if (message.empty())
        message = "The value is not valid here";
    GetDesktop().ShowMessage(this, FromWx(message), "Lumaray Editor", wxOK | wxICON_ERROR);
    // The open editor still shows the refused text; it is redrawn from the property, which still
    // holds the old value.
    if (property == GetSelection() && GetEditorControl())
        property->GetEditorClass()->UpdateControl(property, GetEditorControl());
    return true;
}

// Nothing to reset: DoOnValidationFailure above marks no cell or status text.
void PropertyEditor::DoOnValidationFailureReset(wxPGProperty*)
{
}
