// EditorWindow: the view of one open level and the owner of that level's data while it is open:
// its layers, game objects, undo history and current editing state.
//
// Layer i of the level is child i of Layers; a disabled entry is a hidden layer (neither drawn nor
// advanced). The engine draws a container's children from the last to the first, so layer 0 is in
// front. Game objects live in Objects; their visuals in the GameObjects scene of MainLayer,
// whichever layer is active. Positions of game objects are level units; the view, the level bounds
// and the layer conversions work in world units (level units x 256).
//
// Animation: a repeating 20 ms timer and the main frame's idle handler together advance the
// level, at most once per tick, by the elapsed time capped at 50 ms (AdvanceScene). While the
// picture is still and the view looks at it only now and then, the timer ticks only at those
// looks, each advance standing for the 20 ms ticks it replaces (the cap growing with it): the
// level keeps its time without waking the process fifty times a second.
//
// Every mouse, key and popup-menu event (ids 0 to 100) goes first to the current state, then on to
// the render window base; while the base pans with the space bar the state sees none of them.
// What the state made of an event, and every change that reaches the undo history, is drawn at the
// next paint: the animation's rules for still and dear pictures hold back advances alone.
//
// The level file (NewLevel, LoadLevel, SaveLevel, ShowSaveAsDialog) is described with its format
// in LevelFile.h. Main thread only.
#pragma once

#include "GameObjectCollection.h"
#include "Matrix32.h"
#include "RenderWindow.h"

#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EditorState;
class Layer;
class UndoHistory;

namespace Vell {
class Actor;
class Graphic;
class Scene;
} // namespace Vell

class EditorWindow : public VellStudio::RenderWindow {
    // Known to the toolkit by name, but not creatable by it: a child window cannot be made
    // without its parent on GTK.
    wxDECLARE_ABSTRACT_CLASS(EditorWindow);

public:
    EditorWindow(wxWindow* parent, wxWindowID id);
    // The state goes first (it may point into the layers), then the history (with what its actions
    // own), the layers, the timer; last the game objects.
    ~EditorWindow() override;

    std::string GetLevelPath() const { return LevelPath; }
    // Deletes the current state (possibly the caller), installs this one and enters it.
    void SetState(EditorState* state);

    // ---- Animation ---------------------------------------------------------------------------
    void OnTimer(wxTimerEvent& event);
    // From the main frame's idle handler, for the active view only.
    void OnIdle();
    // Advances the level once a timer tick and an idle pass have both arrived since the last time,
    // by the elapsed milliseconds (at most 50), and asks for a repaint.
    void AdvanceScene();
    // Restarts the stopwatch, then starts or stops the timer.
    void SetTimerActive(bool active);
    bool IsTimerActive() const { return Timer->IsRunning(); }
    // The timer's period: 20 ms, longer while the picture is still.
    int GetTimerPeriod() const { return TimerPeriod; }
    void RenderContents() override;

    // A level graphic put into a layer since the scene last advanced (placed, pasted, put back by
    // undo or redo, the placement prototype) has not had its first update step: until then the
    // engine neither draws nor measures it, so culling would hide it as covering nothing (a hidden
    // graphic is never updated again) and a press could not hit it. Each such graphic gets its
    // step of no time; called before the view is drawn and before a press is hit-tested.
    void GiveNewGraphicsTheirFirstStep();

    // ---- Layers ------------------------------------------------------------------------------
    int GetLayerCount() const;
    // Child i of Layers when it is a Layer; an index past the end is fatal.
    Layer* GetLayerAt(int index) const;
    // Null when ActiveLayerIndex names no layer.
    Layer* GetActiveLayer() const;
    // The layer must be one of the level's (fatal assertion otherwise).
    void SetActiveLayer(Layer* layer);
    // Makes layer index the active one: the layers pane selects its row and the state hears of it.
    void SetActiveLayerIndex(int index);
    // The layers pane's selection became the active layer.
    void OnLayerSelected();
    // Refills the layers pane with the layers' names and visibility; selects no row.
    void RefreshLayerList();
    // Copies the pane's check marks into the layers' visibility.
    void OnLayerVisibilityChanged();
    bool IsLayerVisible(int index) const;
    void ToggleLayerLock();
    // Exchanges two layers; both end up visible. Indices past the end are fatal.
    void SwapLayers(int first, int second);
    // The world rectangle and margins from the tile grids of the layers that move with the level.
    void UpdateLevelBounds();

    // ---- Game objects ------------------------------------------------------------------------
    // Shows the object's visual in the main layer and appends it to Objects, which owns it now.
    void AddObject(GameObject* object);
    // Takes the object out (its visual hidden); the caller owns it. Fatal when it is not in Objects.
    void RemoveObject(GameObject* object);
    // The scene that shows the game objects' visuals: the main layer's; null without one.
    Vell::Scene* GetObjectScene() const;

    // ---- Coordinates (Bounds: the layer rectangle the view last showed of that layer) ------------
    // A view without a size, or a layer not drawn yet, maps through the layer's own projection.
    Vell::Vector2 WindowToLayer(int x, int y, Layer* layer) const;
    Vell::Vector2 LayerToView(float x, float y, Layer* layer) const;
    Vell::Matrix32 GetLayerToViewTransform(Layer* layer) const;

    // ---- Level file (LevelFile.h) ------------------------------------------------------------
    // One main layer "Main layer" with a width x height grid of tileset 0.
    void NewLevel(int width, int height, float tileSize);
    // Reads the level at the project-relative path into this fresh view. A damaged or foreign
    // file is shown to the user (file and line) and the view is left empty: false, and the caller
    // closes the view.
    bool LoadLevel(const std::string& path);
    // Commits a property value still being typed, then writes the level safely
    // (WriteFileAtomically, AtomicFile.h).
    // False when the user cancelled, the path was refused, or writing failed (reported). A level
    // saved is marked clean in its history.
    bool SaveLevel(bool saveAs);
    // Asks for the file and sets LevelPath; false when cancelled or refused (with a message): a
    // file outside the project directory, or one that another tab has open.
    bool ShowSaveAsDialog();

    // The actor a placement state shows under the mouse (a prototype that is not part of the
    // level), or null. Saving and copying a layer take it out of its parent meanwhile.
    void SetPlacementPrototype(Vell::Actor* actor) { PlacementPrototype = actor; }
    Vell::Actor* GetPlacementPrototype() const { return PlacementPrototype; }

    EditorState* GetState() const { return State; }
    UndoHistory& GetHistory() const { return *History; }
    Vell::Scene* GetLayers() const { return Layers; }
    std::vector<Layer*> GetLayerList() const;

    // Fields the editing states use by name.
    GameObjectCollection Objects;
    std::vector<Vell::Graphic*> SelectedGraphics;
    Layer* GraphicsLayer = nullptr;
    std::string LevelPath;
    EditorState* State = nullptr;
    Vell::Scene* Layers = nullptr;
    Layer* MainLayer = nullptr;
    int ActiveLayerIndex = -1;
    UndoHistory* History = nullptr;

private:
    void OnMouseDown(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    // Gives the event to the state's handler, then asks for a frame at the next paint unless the
    // event cannot have changed the picture.
    template <typename Event>
    void HandToState(void (EditorState::*handler)(Event&), Event& event);
    // The state hears of the new active layer; the view draws what that changed.
    void TellActiveLayerChanged();

    // The step of AdvanceScene: milliseconds since the last reset, restarting the count, at most
    // LongestStep.
    int TakeElapsedMilliseconds();
    // Sets the timer's period to reach the next look at the picture.
    void FrameDrawn() override;
    // Hands the layers read from a file, their graphics installed, to the view (LoadLevel's
    // steps after reading).
    void InstallLevel(std::vector<std::unique_ptr<Layer>>& layers);
    // Updates the level by 0 ms, so that what was just put into it can be drawn and hit.
    void ShowLevelAsItIs();

    std::uint64_t StopwatchStart = 0;
    wxTimer* Timer = nullptr;
    int TimerPeriod = 0;
    // The longest step of the next advance: the period of the tick it answers, and 30 ms more.
    int LongestStep = 0;
    bool TimerTicked = false;
    bool IdleSeen = false;
    Vell::Actor* PlacementPrototype = nullptr;
};

// Takes a view's placement prototype out of its parent for the scope and puts it back at the same
// place, so that what is written or copied is the level alone.
class PrototypeRemoval {
public:
    explicit PrototypeRemoval(EditorWindow& window);
    ~PrototypeRemoval();
    PrototypeRemoval(const PrototypeRemoval&) = delete;
    PrototypeRemoval& operator=(const PrototypeRemoval&) = delete;

private:
    Vell::Actor* m_actor = nullptr;
    Vell::Actor* m_parent = nullptr;
    std::uint32_t m_index = 0;
    bool m_disabled = false;
};
