// EditObjectState's clipboard commands and deletion.
//
// The clipboard is one binary archive in the main frame's private memory stream: a collection of
// the selected game objects (in the order of Objects), then a collection of the selected level
// graphics (in the order they were selected), each item an object written whole. Nothing reaches
// the system clipboard; a copy made in one level pastes into any other.
#include "CreateDeleteAction.h"
#include "DesktopServices.h"
#include "EditObjectState.h"
#include "EditorWindow.h"
#include "MainFrameServices.h"
#include "UndoHistory.h"

#include "BinaryArchive.h"
#include "Diagnostics.h"
#include "GameObject.h"
#include "GameUtils.h"
#include "Graphic.h"
#include "Layer.h"
#include "MemoryStream.h"
#include "ReadGuard.h"
#include "Scene.h"

#include <wx/msgdlg.h>

#include <memory>
#include <vector>

namespace {

// The next object of the archive, which must be of class T.
template <class T>
T* ReadItem(Vell::IArchive& archive)
{
    archive.BeginItem();
    Vell::Object* object = Vell::Object::CreateFromArchive(archive);
    archive.EndItem();
    T* item = Vell::DynamicCast<T>(object);
    if (!item)
        Vell::Panic("EditObjectState", __LINE__, "Clipboard item of an unexpected class");
    return item;
}

} // namespace

void EditObjectState::Copy()
{
    Vell::OBinaryArchive archive;
    int written = 0;
    archive.BeginCollection(true);
    for (GameObject* object : Window->Objects) {
        if (!object->IsSelected())
            continue;
        archive.BeginItem();
        object->Write(archive);
        archive.EndItem();
        ++written;
    }
    archive.EndCollection();
    archive.BeginCollection(true);
    for (Vell::Graphic* graphic : Window->SelectedGraphics) {
        archive.BeginItem();
        graphic->Write(archive);
        archive.EndItem();
        ++written;
    }
    archive.EndCollection();

    if (written == 0 || !g_mainFrame)
        return;
    if (Vell::MemoryStream* clipboard = g_mainFrame->GetClipboard(true))
        archive.WriteTo(*clipboard);
}

void EditObjectState::Cut()
{
    Copy();
    DeleteSelection();
}

void EditObjectState::Paste()
{
    Vell::MemoryStream* clipboard = g_mainFrame ? g_mainFrame->GetClipboard(false) : nullptr;
    Layer* layer = GetActiveLayer();
    if (!clipboard || !layer)
        return;
    Vell::IBinaryArchive archive(*clipboard, std::string());

    std::vector<std::unique_ptr<GameObject>> objects;
    archive.BeginCollection();
    while (!archive.IsEndOfCollection())
        objects.emplace_back(ReadItem<GameObject>(archive));
    archive.EndCollection();
    std::vector<std::unique_ptr<Vell::Graphic>> graphics;
    archive.BeginCollection();
    while (!archive.IsEndOfCollection())
        graphics.emplace_back(ReadItem<Vell::Graphic>(archive));
    archive.EndCollection();

    // A graphic's files are read again, against the placeable landscape elements as when it was
    // placed: one damaged since the copy refuses the whole paste, and the level stays as it was.
    for (const auto& graphic : graphics) {
        try {
            Vell::ReadGuard guard;
            graphic->SetBasePath(LandscapeElementsFolder);
            graphic->LoadSources();
        } catch (const Vell::ReadError& error) {
            const std::string& source = graphic->GetSource();
            GetDesktop().ShowMessage(nullptr,
                                     (source.empty() ? std::string("A copied graphic")
                                                     : "The landscape element \"" + source + "\"") +
                                         " cannot be loaded:\n" + error.Message(),
                                     "Lumaray Editor", wxOK | wxICON_ERROR);
            return;
        }
    }
    ClearSelection();

    GameObjectCollection& levelObjects = Window->Objects;
    const std::uint32_t first = levelObjects.GetCount();
    for (auto& object : objects) {
        object->SetSelected(true);
        Window->AddObject(object.release());
    }
    if (const std::uint32_t count = levelObjects.GetCount() - first; count > 0) {
        // The group keeps its shape; its centre lands under the mouse.
        Vell::Vector2 centre(0.0f, 0.0f);
        for (std::uint32_t i = first; i < levelObjects.GetCount(); ++i)
            centre += levelObjects[i]->GetWorldPosition();
        centre /= static_cast<float>(count);
        const Vell::Vector2 shift = ScreenToWorld(m_lastX, m_lastY) - centre;
        for (std::uint32_t i = first; i < levelObjects.GetCount(); ++i)
            levelObjects[i]->SetWorldPosition(levelObjects[i]->GetWorldPosition() + shift);
    }

    std::vector<Vell::Graphic*> pasted;
    Vell::ActorCollection& children = layer->GetLevelGraphics()->GetChildren();
    for (auto& owned : graphics) {
        Vell::Graphic* graphic = owned.release();
        graphic->PlayFromFrame(0);
        Window->SelectedGraphics.push_back(graphic);
        Window->GraphicsLayer = layer;
        children.InsertAt(0, graphic, false);
        graphic->UpdateStep(0);
        pasted.push_back(graphic);
    }
    if (!pasted.empty()) {
        Vell::Vector2 centre(0.0f, 0.0f);
        for (Vell::Graphic* graphic : pasted) {
            Vell::Matrix32 transform;
            graphic->GetLocalTransform(transform);
            centre += transform.TransformPoint(GetActorBounds(*graphic).GetCenter());
        }
        centre /= static_cast<float>(pasted.size());
        const Vell::Vector2 shift = ScreenToLayer(m_lastX, m_lastY, layer) - centre;
        for (Vell::Graphic* graphic : pasted)
            graphic->SetPosition(graphic->GetPosition() + shift);
    }

    Window->History->Push(new CreateDeleteAction(Window, true));
}

void EditObjectState::DeleteSelection()
{
    Populate(nullptr);
    // Recorded while the items are still in the level, with their indices.
    Window->History->Push(new CreateDeleteAction(Window, false));

    GameObjectCollection& objects = Window->Objects;
    // The visuals leave first, from the back of the scene where leaving moves nothing; then the
    // entries, from the last, where leaving moves nothing either. The objects keep their selected
    // flag, which an undo shows again.
    for (GameObject* object : objects)
        if (object->IsSelected())
            object->SetParentScene(nullptr);
    for (std::uint32_t i = objects.GetCount(); i-- > 0;)
        if (objects[i]->IsSelected())
            objects.RemoveAt(i);
    m_pressedObject = nullptr;

    // Graphics leave only as the record has them: those of GraphicsLayer.
    if (Window->GraphicsLayer)
        for (Vell::Graphic* graphic : Window->SelectedGraphics)
            DetachLevelGraphic(*graphic);
    Window->SelectedGraphics.clear();
    Window->GraphicsLayer = nullptr;
    m_objectsSelected = false;
}
