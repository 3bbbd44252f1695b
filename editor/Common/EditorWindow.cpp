#include "EditorWindow.h"

#include "AtomicFile.h"
#include "DesktopServices.h"
#include "EditorState.h"
#include "EditorStrings.h"
#include "EditorUtils.h"
#include "LevelFile.h"
#include "MainFrameServices.h"
#include "UndoHistory.h"

#include "Avatar.h"
#include "Diagnostics.h"
#include "FileSystem.h"
#include "FileStream.h"
#include "Layer.h"
#include "MemoryStream.h"
#include "OwnerMainLayer.h"
#include "PlatformRenderer.h"
#include "ReadGuard.h"
#include "Scene.h"
#include "TileGrid.h"
#include "ZoraCommon.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <type_traits>

wxIMPLEMENT_ABSTRACT_CLASS(EditorWindow, wxWindow);

namespace {

constexpr char kSourceFile[] = "EditorWindow";
constexpr int kInvalidLayerLine = 442;
constexpr int kTimerMilliseconds = 20;
constexpr int kLongestStep = 50;
constexpr int kLastStateMenuId = 100;
// Layers that move this slowly are far backgrounds: they never widen the level.
constexpr float kBackgroundSpeed = 0.05f;
constexpr float kLevelMargin = 4096.0f;
constexpr float kWorldUnitsPerLevelUnit = 256.0f;
// Aabb2 of nothing, as the level bounds start.
constexpr Vell::Aabb2 kNoBounds(0.1f, 0.1f, 0.0f, 0.0f);

// A layer's rectangle can be divided by only when it has an area (not the empty start value).
bool HasArea(const Vell::Aabb2& rect)
{
    return rect.GetWidth() > 0.0f && rect.GetHeight() > 0.0f;
}

} // namespace

EditorWindow::EditorWindow(wxWindow* parent, wxWindowID id)
    : RenderWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, true), Objects(this)
{
    // Game objects that look at their level's terrain (crabs) reach it through their owner.
    SetMainLayerLookup([](const EditorWindow& owner) -> Layer* { return owner.MainLayer; });
    State = CreateDefaultState(this);
    Timer = new wxTimer(this, wxID_ANY);
    TimerPeriod = kTimerMilliseconds;
    LongestStep = kLongestStep;
    Timer->Start(TimerPeriod, wxTIMER_CONTINUOUS);
    StopwatchStart = GetDesktop().GetMilliseconds();
    Layers = new Vell::Scene;
    History = new UndoHistory;
    // Undo, redo, paste, deletion, a property's new value, a layer command: every change that
    // reaches the history is drawn at the next paint, not at the animation's next look.
    History->SetChangeListener([this] { Refresh(false); });

    Bind(wxEVT_TIMER, &EditorWindow::OnTimer, this);
    Bind(wxEVT_LEFT_DOWN, &EditorWindow::OnMouseDown, this);
    Bind(wxEVT_RIGHT_DOWN, &EditorWindow::OnMouseDown, this);
    Bind(wxEVT_LEFT_DCLICK, &EditorWindow::OnDoubleClick, this);
    Bind(wxEVT_RIGHT_DCLICK, &EditorWindow::OnDoubleClick, this);
    Bind(wxEVT_LEFT_UP, &EditorWindow::OnLeftUp, this);
    Bind(wxEVT_MOTION, &EditorWindow::OnMotion, this);
    Bind(wxEVT_ENTER_WINDOW, &EditorWindow::OnEnterWindow, this);
    Bind(wxEVT_LEAVE_WINDOW, &EditorWindow::OnLeaveWindow, this);
    Bind(wxEVT_MENU, &EditorWindow::OnMenu, this, 0, kLastStateMenuId);
    Bind(wxEVT_KEY_DOWN, &EditorWindow::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &EditorWindow::OnKeyUp, this);

    State->OnEnter();
}

EditorWindow::~EditorWindow()
{
    // The state may hold pointers into the layers and objects (a prototype, a selection).
    delete State;
    State = nullptr;
    for (GameObject* object : Objects)
        object->SetParentScene(nullptr);
    delete History;
    History = nullptr;
    delete Layers;
    Layers = nullptr;
    MainLayer = nullptr;
    GraphicsLayer = nullptr;
    SelectedGraphics.clear();
    Timer->Stop();
    delete Timer;
    Timer = nullptr;
    Objects.Clear();
}

void EditorWindow::SetState(EditorState* state)
{
    delete State;
    State = state;
    State->OnEnter();
    // The markers and the preview are the new state's from the next paint on.
    Refresh(false);
}

// ---- Animation ---------------------------------------------------------------------------------

void EditorWindow::OnTimer(wxTimerEvent&)
{
    TimerTicked = true;
    // The toolkit sends idle events after input and window events, not after a timer's: without
    // this wake-up a still pointer left the level standing on GTK with a window manager.
    if (!IdleSeen)
        wxWakeUpIdle();
    AdvanceScene();
}

void EditorWindow::OnIdle()
{
    IdleSeen = true;
    AdvanceScene();
}

int EditorWindow::TakeElapsedMilliseconds()
{
    const std::uint64_t now = GetDesktop().GetMilliseconds();
    const std::uint64_t elapsed = now >= StopwatchStart ? now - StopwatchStart : 0;
    StopwatchStart = now;
    return static_cast<int>(std::min<std::uint64_t>(elapsed, static_cast<std::uint64_t>(LongestStep)));
}

void EditorWindow::AdvanceScene()
{
    if (!TimerTicked || !IdleSeen)
        return;
    Layers->Update(TakeElapsedMilliseconds());
    Vell::Actor::FlushDeferredDeletes();
    RefreshAfterAdvance(TimerPeriod / kTimerMilliseconds);
    LongestStep = TimerPeriod + kLongestStep - kTimerMilliseconds;
    TimerTicked = false;
    IdleSeen = false;
}

void EditorWindow::SetTimerActive(bool active)
{
    StopwatchStart = GetDesktop().GetMilliseconds();
    // A tick that came before the pause must not complete a pair after it.
    TimerTicked = false;
    // Woken again, the level ticks at the 20 ms pace until its next look at the picture sets the
    // timer's period again.
    TimerPeriod = kTimerMilliseconds;
    LongestStep = kLongestStep;
    if (active)
        Timer->Start(TimerPeriod, wxTIMER_CONTINUOUS);
    else
        Timer->Stop();
}

void EditorWindow::FrameDrawn()
{
    // Nothing wakes the level between two looks at a still picture: one tick at the next look
    // advances it by the time since the last. A change or a picture that moves brings back the
    // 20 ms tick with the frame drawn for it.
    const int period = kTimerMilliseconds * GetAdvancesToNextLook();
    if (period == TimerPeriod)
        return;
    // A tick of the old period may still be due: its step keeps the old period's cap.
    LongestStep = std::max(LongestStep, period + kLongestStep - kTimerMilliseconds);
    TimerPeriod = period;
    if (Timer->IsRunning())
        Timer->Start(TimerPeriod, wxTIMER_CONTINUOUS);
}

void EditorWindow::GiveNewGraphicsTheirFirstStep()
{
    for (Layer* layer : GetLayerList()) {
        Vell::ActorCollection& graphics = layer->GetLevelGraphics()->GetChildren();
        for (std::uint32_t i = 0; i < graphics.GetCount(); ++i) {
            auto* graphic = Vell::DynamicCast<Vell::Graphic>(graphics.GetAt(i));
            if (graphic && graphic->IsNotYetUpdated())
                graphic->Update(0);
        }
    }
}

void EditorWindow::RenderContents()
{
    RenderWindow::RenderContents();
    const Vell::Aabb2 visible = GetVisibleRect();
    const Vell::Vector2 centre = visible.GetCenter();
    const Vell::Vector2 size(visible.Right - visible.Left, visible.Bottom - visible.Top);
    GiveNewGraphicsTheirFirstStep();
    for (Layer* layer : GetLayerList())
        layer->PrepareView(centre.X, centre.Y, size.X, size.Y, false);
    const bool active = Layers->IsActive();
    if (active)
        Layers->AcquireResources();
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    renderer->BeginFrame();
    Layers->RenderSubtree();
    State->DrawOverlay();
    renderer->EndFrame();
    if (active)
        Layers->ReleaseResources();
}

// ---- Events: the state first, then the render window base ---------------------------------------

template <typename Event>
void EditorWindow::HandToState(void (EditorState::*handler)(Event&), Event& event)
{
    (State->*handler)(event);
    // What the state made of the input (a selection, a drag, the preview under the pointer, a
    // deletion) is drawn at the next paint: the animation's advances look at a still picture only
    // now and then, and at a dear one only as often as its share of the processor allows. The
    // pointer moving with no button held, or crossing into or out of the view (as it does when the
    // view is hidden or shown under it), changes nothing unless the state shows the pointer.
    if constexpr (std::is_same_v<Event, wxMouseEvent>)
        if ((event.Moving() || event.Entering() || event.Leaving()) && !State->ShowsPointer())
            return;
    Refresh(false);
}

void EditorWindow::OnMouseDown(wxMouseEvent& event)
{
    event.Skip();
    if (!Panning)
        HandToState(&EditorState::OnMouseDown, event);
}

void EditorWindow::OnDoubleClick(wxMouseEvent& event)
{
    // GTK reports the second press of a quick double click only as a double click: to the state
    // every click is one press, whatever time lies between them.
    wxMouseEvent press(event);
    press.SetEventType(event.LeftDClick() ? wxEVT_LEFT_DOWN : wxEVT_RIGHT_DOWN);
    OnMouseDown(press);
    event.Skip();
}

void EditorWindow::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (!Panning)
        HandToState(&EditorState::OnLeftUp, event);
}

void EditorWindow::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!Panning)
        HandToState(&EditorState::OnMotion, event);
}

void EditorWindow::OnEnterWindow(wxMouseEvent& event)
{
    event.Skip();
    if (!Panning)
        HandToState(&EditorState::OnEnterWindow, event);
}

void EditorWindow::OnLeaveWindow(wxMouseEvent& event)
{
    event.Skip();
    if (!Panning)
        HandToState(&EditorState::OnLeaveWindow, event);
}

void EditorWindow::OnMenu(wxCommandEvent& event)
{
    HandToState(&EditorState::OnMenuCommand, event);
    event.Skip();
}

void EditorWindow::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
    if (!Panning)
        HandToState(&EditorState::OnKeyDown, event);
}

void EditorWindow::OnKeyUp(wxKeyEvent& event)
{
    event.Skip();
    if (!Panning)
        HandToState(&EditorState::OnKeyUp, event);
}

// ---- Layers ------------------------------------------------------------------------------------

int EditorWindow::GetLayerCount() const
{
    return static_cast<int>(Layers->GetChildren().GetCount());
}

std::vector<Layer*> EditorWindow::GetLayerList() const
{
    std::vector<Layer*> layers;
    for (Vell::Actor* child : Layers->GetChildren())
        if (auto* layer = Vell::DynamicCast<Layer>(child))
            layers.push_back(layer);
    return layers;
}

Layer* EditorWindow::GetLayerAt(int index) const
{
    return Vell::DynamicCast<Layer>(Layers->GetChildren().GetAt(static_cast<std::uint32_t>(index)));
}

Layer* EditorWindow::GetActiveLayer() const
{
    if (ActiveLayerIndex < 0 || ActiveLayerIndex >= GetLayerCount())
        return nullptr;
    return GetLayerAt(ActiveLayerIndex);
}

void EditorWindow::SetActiveLayer(Layer* layer)
{
    const int index = Layers->GetChildren().Find(layer);
    if (index < 0)
        Vell::AssertFailed(kSourceFile, kInvalidLayerLine, "SetActiveLayer: invalid layer!");
    SetActiveLayerIndex(index);
}

void EditorWindow::SetActiveLayerIndex(int index)
{
    ActiveLayerIndex = index;
    if (g_mainFrame)
        g_mainFrame->SelectLayerRow(index);
    TellActiveLayerChanged();
}

void EditorWindow::OnLayerSelected()
{
    ActiveLayerIndex = g_mainFrame ? g_mainFrame->GetSelectedLayerRow() : -1;
    TellActiveLayerChanged();
    if (Layer* layer = GetActiveLayer())
        if (PropertyDisplay* properties = GetMainPropertyDisplay())
            properties->Populate(layer);
}

void EditorWindow::TellActiveLayerChanged()
{
    State->OnActiveLayerChanged();
    // A placement's preview moves to the new layer, the brush's outline follows its tiles.
    Refresh(false);
}

void EditorWindow::RefreshLayerList()
{
    if (!g_mainFrame)
        return;
    std::vector<LayerListRow> rows;
    for (int i = 0; i < GetLayerCount(); ++i) {
        const Vell::Actor* child = Layers->GetChildren().GetAt(static_cast<std::uint32_t>(i));
        rows.push_back({child->GetName(), IsLayerVisible(i)});
    }
    g_mainFrame->SetLayerRows(rows);
}

void EditorWindow::OnLayerVisibilityChanged()
{
    if (!g_mainFrame)
        return;
    for (int i = 0; i < GetLayerCount(); ++i)
        Layers->GetChildren().SetItemDisabled(static_cast<std::uint32_t>(i), !g_mainFrame->IsLayerRowChecked(i));
    Refresh(false);
}

bool EditorWindow::IsLayerVisible(int index) const
{
    return !Layers->GetChildren().IsItemDisabled(static_cast<std::uint32_t>(index));
}

void EditorWindow::ToggleLayerLock()
{
    Layer* layer = GetActiveLayer();
    if (!layer)
        return;
    layer->Locked = !layer->Locked;
    // The file keeps the lock, but locking is no edit to undo.
    History->MarkUnrecordedChange();
    if (g_mainFrame)
        g_mainFrame->RepaintLayerList();
}

void EditorWindow::SwapLayers(int first, int second)
{
    Vell::ActorCollection& children = Layers->GetChildren();
    const auto low = static_cast<std::uint32_t>(std::min(first, second));
    const auto high = static_cast<std::uint32_t>(std::max(first, second));
    children.GetAt(high);
    Vell::Actor* back = children.RemoveAt(high);
    Vell::Actor* front = low == high ? nullptr : children.RemoveAt(low);
    if (front) {
        children.InsertAt(low, back, false);
        children.InsertAt(high, front, false);
    } else {
        children.InsertAt(low, back, false);
    }
}

void EditorWindow::UpdateLevelBounds()
{
    Vell::Aabb2 bounds = kNoBounds;
    for (Layer* layer : GetLayerList()) {
        if (!layer->GetTileGrid() || !(layer->SpeedFactor > kBackgroundSpeed))
            continue;
        const float tile = layer->GetTileSize();
        const Vell::IntAabb2& cells = layer->GetTileRect();
        const Vell::Vector2 first = layer->LayerToWorld(static_cast<float>(cells.Left) * tile,
                                                        static_cast<float>(cells.Top) * tile);
        const Vell::Vector2 last = layer->LayerToWorld(static_cast<float>(cells.Right + 1) * tile,
                                                       static_cast<float>(cells.Bottom + 1) * tile);
        bounds.Union(Vell::Aabb2(first, last));
    }
    if (bounds.IsNearlyEqual(kNoBounds, 0.001f))
        bounds = Vell::Aabb2(0.0f, 0.0f, 4096.0f, 4096.0f);
    SetWorldRect(bounds);
    SetMargin(Vell::Vector2(kLevelMargin, kLevelMargin));
}

// ---- Game objects ------------------------------------------------------------------------------

void EditorWindow::AddObject(GameObject* object)
{
    object->SetParentScene(GetObjectScene());
    Objects.Add(object);
}

void EditorWindow::RemoveObject(GameObject* object)
{
    object->SetParentScene(nullptr);
    Objects.Remove(object);
}

Vell::Scene* EditorWindow::GetObjectScene() const
{
    return MainLayer ? MainLayer->GetGameObjects() : nullptr;
}

// ---- Coordinates -------------------------------------------------------------------------------

Vell::Vector2 EditorWindow::WindowToLayer(int x, int y, Layer* layer) const
{
    const Vell::Aabb2& bounds = layer->GetBounds();
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0 || !HasArea(bounds)) {
        const Vell::Vector2 world = WindowToWorld(x, y);
        return layer->WorldToLayer(world.X, world.Y);
    }
    return Vell::Vector2(bounds.Left + bounds.GetWidth() * (static_cast<float>(x) / static_cast<float>(client.x)),
                         bounds.Top + bounds.GetHeight() * (static_cast<float>(y) / static_cast<float>(client.y)));
}

Vell::Vector2 EditorWindow::LayerToView(float x, float y, Layer* layer) const
{
    const Vell::Aabb2& bounds = layer->GetBounds();
    const Vell::Aabb2 visible = GetVisibleRect();
    if (!HasArea(bounds) || !HasArea(visible))
        return layer->LayerToWorld(x, y);
    return Vell::Vector2(visible.Left + visible.GetWidth() * ((x - bounds.Left) / bounds.GetWidth()),
                         visible.Top + visible.GetHeight() * ((y - bounds.Top) / bounds.GetHeight()));
}

Vell::Matrix32 EditorWindow::GetLayerToViewTransform(Layer* layer) const
{
    const Vell::Aabb2& bounds = layer->GetBounds();
    const Vell::Aabb2 visible = GetVisibleRect();
    if (!HasArea(bounds) || !HasArea(visible)) {
        // The layer's own projection, which is affine.
        const Vell::Vector2 origin = layer->LayerToWorld(0.0f, 0.0f);
        return Vell::Matrix32(layer->LayerToWorld(1.0f, 0.0f) - origin, layer->LayerToWorld(0.0f, 1.0f) - origin,
                              origin);
    }
    Vell::Matrix32 transform = Vell::Matrix32::MakeTranslation(Vell::Vector2(-bounds.Left, -bounds.Top));
    transform.Scale(Vell::Vector2(visible.GetWidth() / bounds.GetWidth(), visible.GetHeight() / bounds.GetHeight()));
    return transform.Multiply(Vell::Matrix32::MakeTranslation(Vell::Vector2(visible.Left, visible.Top)));
}

// ---- Level file --------------------------------------------------------------------------------

void EditorWindow::NewLevel(int width, int height, float tileSize)
{
    LevelPath.clear();
    auto* layer = new Layer;
    MainLayer = layer;
    layer->Main = true;
    layer->SetName("Main layer");
    layer->SetTileRect(Vell::IntAabb2(0, 0, width - 1, height - 1));
    layer->SetTileSize(tileSize);
    Layers->GetChildren().Add(layer);

    RefreshLayerList();
    SetActiveLayerIndex(0);
    if (PropertyDisplay* properties = GetMainPropertyDisplay())
        properties->Populate(GetActiveLayer());

    UpdateLevelBounds();
    CenterOnLevel();
    ShowLevelAsItIs();
}

bool EditorWindow::LoadLevel(const std::string& path)
{
    LevelPath = path;
    LevelContent content;
    try {
        Vell::ReadGuard guard;
        Vell::FileStream stream(path, Vell::OpenMode::Read | Vell::OpenMode::ShareRead);
        try {
            // The message below names the file: the readers are given no name to repeat.
            ReadLevel(stream, std::string(), content, Objects);
        } catch (const Vell::ReadError& error) {
            Objects.Clear();
            GetDesktop().ShowMessage(nullptr,
                                     "The level \"" + path + "\" cannot be opened:\n" + LocateReadError(error, stream),
                                     "Lumaray Editor", wxOK | wxICON_ERROR);
            return false;
        }
        // Under the same guard: a level graphic whose Source cannot be loaded closes this level
        // alone, as a damaged file does. The message below names the file.
        InstallLevelGraphics(content, std::string());
    } catch (const Vell::ReadError& error) {
        Objects.Clear();
        GetDesktop().ShowMessage(nullptr, "The level \"" + path + "\" cannot be opened:\n" + error.Message(),
                                 "Lumaray Editor", wxOK | wxICON_ERROR);
        return false;
    }
    InstallLevel(content.Layers);
    for (const std::string& warning : content.Warnings)
        Vell::LogWarning(warning);
    return true;
}

void EditorWindow::InstallLevel(std::vector<std::unique_ptr<Layer>>& layers)
{
    for (auto& layer : layers)
        Layers->GetChildren().Add(layer.release());
    RefreshLayerList();

    const std::vector<Layer*> installed = GetLayerList();
    for (Layer* layer : installed) {
        if (layer->Main) {
            MainLayer = layer;
            SetActiveLayer(layer);
        }
    }

    for (GameObject* object : Objects)
        object->SetParentScene(GetObjectScene());

    for (Layer* layer : installed) {
        TileGrid* grid = layer->GetTileGrid();
        if (grid && grid->RegenerateMissingTiles()) {
            // The repaired tiles reach the file only when the level is saved.
            History->MarkUnrecordedChange();
            GetDesktop().ShowMessage(nullptr, "Missing tiles were regenerated on \"" + layer->GetName() + "\"",
                                     "Message", wxOK | wxCENTRE);
        }
    }

    UpdateLevelBounds();
    CenterOnLevel();
    for (GameObject* object : Objects) {
        if (Vell::DynamicCast<Avatar>(object)) {
            const Vell::Vector2 start = object->GetPosition() * kWorldUnitsPerLevelUnit;
            CenterOn(start.X, start.Y);
        }
    }
    ShowLevelAsItIs();
}

void EditorWindow::ShowLevelAsItIs()
{
    // A graphic is invisible until its first update (the engine's rule for anything just put into
    // a scene), and the Layers scene is one too: without this step of no time a level would show
    // nothing until its first advance, which a view that is not the active one never gets.
    Layers->Update(0);
}

bool EditorWindow::SaveLevel(bool saveAs)
{
    if (PropertyDisplay* properties = GetMainPropertyDisplay())
        properties->CommitPendingEdit();
    if ((LevelPath.empty() || saveAs) && !ShowSaveAsDialog())
        return false;

    Vell::MemoryStream stream(0, Vell::MemoryStream::AutoResize);
    {
        PrototypeRemoval removal(*this);
        WriteLevel(stream, GetLayerList(), Objects);
    }
    std::string error;
    if (!WriteFileAtomically(GetProjectFilePath(LevelPath), stream.GetData(), static_cast<std::size_t>(stream.GetSize()),
                             error)) {
        GetDesktop().ShowMessage(nullptr, "The level \"" + LevelPath + "\" was not saved: " + error, "Lumaray Editor",
                                 wxOK | wxICON_ERROR);
        return false;
    }
    History->MarkClean();
    return true;
}

bool EditorWindow::ShowSaveAsDialog()
{
    FileDialogRequest request;
    request.Parent = this;
    request.Message = "Save level as";
    request.DefaultFile = "lumaray_level.lml";
    request.Wildcard = "Lumaray level|*.lml";
    request.Save = true;
    request.OverwritePrompt = true;
    std::string chosen;
    if (!GetDesktop().ChooseFile(request, chosen))
        return false;
    std::string relative;
    if (!MakeProjectRelativePath(relative, chosen)) {
        GetDesktop().ShowMessage(nullptr, "Can't save level outside the project directory", "Lumaray Editor",
                                 wxOK | wxICON_ERROR);
        return false;
    }
    // Two tabs on one file would save over each other's edits.
    if (g_mainFrame && g_mainFrame->FindOpenLevel(chosen, this)) {
        GetDesktop().ShowMessage(nullptr, "Can't save level over \"" + relative + "\": it is open in another tab",
                                 "Lumaray Editor", wxOK | wxICON_ERROR);
        return false;
    }
    LevelPath = relative;
    return true;
}

// ---- Prototype removal -------------------------------------------------------------------------

PrototypeRemoval::PrototypeRemoval(EditorWindow& window)
{
    Vell::Actor* actor = window.GetPlacementPrototype();
    if (!actor || !actor->GetParent())
        return;
    m_actor = actor;
    m_parent = actor->GetParent();
    Vell::ActorCollection& children = m_parent->GetChildren();
    m_index = children.IndexOf(actor);
    m_disabled = children.IsItemDisabled(m_index);
    children.RemoveAt(m_index);
}

PrototypeRemoval::~PrototypeRemoval()
{
    if (m_actor)
        m_parent->GetChildren().InsertAt(m_index, m_actor, m_disabled);
}
