/*
 * Records the selection of a paste or deletion and moves those items out of and back into the
 * level. The constructor captures each selected object and graphic with its index; Undo and Redo
 * dispatch to Remove or Reinsert depending on whether the action records a creation. Each move
 * updates m_ownsItems, which the destructor reads to decide whether to delete the items.
 */
#include "CreateDeleteAction.h"

#include "EditorWindow.h"
#include "MainFrameServices.h"

#include "Diagnostics.h"
#include "Graphic.h"
#include "Layer.h"
#include "Scene.h"

#include <algorithm>

void DetachLevelGraphic(Vell::Graphic& graphic)
{
    // A graphic without a parent stops the program through Panic before any removal.
    Vell::Actor* parent = graphic.GetParent();
    if (!parent)
        Vell::Panic("CreateDeleteAction", __LINE__, "Object not found");
    parent->GetChildren().Remove(&graphic);
}

CreateDeleteAction::CreateDeleteAction(EditorWindow* window, bool isCreate)
    : Action(window), m_layer(window->GraphicsLayer), m_isCreate(isCreate), m_ownsItems(!isCreate)
{
    const GameObjectCollection& objects = window->Objects;
    // Walking Objects forwards records the object indices already in ascending order.
    for (std::uint32_t i = 0; i < objects.GetCount(); ++i)
        if (objects[i]->IsSelected())
            m_objects.push_back({objects[i], i});

    if (m_layer) {
        const Vell::ActorCollection& children = m_layer->GetLevelGraphics()->GetChildren();
        for (Vell::Graphic* graphic : window->SelectedGraphics)
            m_graphics.push_back({graphic, children.IndexOf(graphic)});
        // Graphics are taken in selection order, so they are sorted by index for reinsertion: with
        // indices 4 and 1, inserting 1 first and then 4 restores both, while inserting 4 first
        // would push it to 5.
        std::sort(m_graphics.begin(), m_graphics.end(),
                  [](const GraphicEntry& a, const GraphicEntry& b) { return a.Index < b.Index; });
    }
}

CreateDeleteAction::~CreateDeleteAction()
{
    if (!m_ownsItems)
        return;
    // Only items out of the level are deleted; items in the level belong to it.
    for (const ObjectEntry& entry : m_objects)
        delete entry.Object;
    for (const GraphicEntry& entry : m_graphics)
        delete entry.Graphic;
}

void CreateDeleteAction::Undo()
{
    if (m_isCreate)
        Remove();
    else
        Reinsert();
}

void CreateDeleteAction::Redo()
{
    if (m_isCreate)
        Reinsert();
    else
        Remove();
}

void CreateDeleteAction::Reinsert()
{
    // The indices were taken without a placement prototype in the level; one shown now would
    // shift them.
    PrototypeRemoval removal(*Window);

    GameObjectCollection& objects = Window->Objects;
    if (!m_objects.empty()) {
        // Every visual leaves and returns in collection order, each to the front, so that the
        // visuals' front-to-back order again follows Objects backwards. Leaving from the first
        // object on takes each visual from the back of the scene, which moves nothing.
        for (GameObject* object : objects)
            object->SetParentScene(nullptr);
        // Each entry goes in at its recorded index, in ascending order, so earlier insertions
        // shift nothing still to come.
        for (const ObjectEntry& entry : m_objects)
            objects.InsertAt(entry.Index, entry.Object, false);
        Vell::Scene* scene = Window->GetObjectScene();
        for (GameObject* object : objects)
            object->SetParentScene(scene);
    }

    if (m_layer) {
        Vell::ActorCollection& children = m_layer->GetLevelGraphics()->GetChildren();
        for (const GraphicEntry& entry : m_graphics)
            children.InsertAt(entry.Index, entry.Graphic, false);
    }
    m_ownsItems = false;
    RefreshPropertyGrid();
}

void CreateDeleteAction::Remove()
{
    // The property grid is cleared first when it shows the object, then the object is deselected
    // and removed from the view.
    for (const ObjectEntry& entry : m_objects) {
        if (Editor && Editor->GetCurrentObject() == entry.Object)
            Editor->Populate(nullptr);
        entry.Object->SetSelected(false);
        Window->RemoveObject(entry.Object);
    }
    for (const GraphicEntry& entry : m_graphics)
        DetachLevelGraphic(*entry.Graphic);
    // Any removed graphic drops the whole graphic selection and its layer.
    if (!m_graphics.empty()) {
        Window->SelectedGraphics.clear();
        Window->GraphicsLayer = nullptr;
        // The grid is cleared when it shows any graphic, including one not among those removed.
        if (Editor && Vell::DynamicCast<Vell::Graphic>(Editor->GetCurrentObject()))
            Editor->Populate(nullptr);
    }
    m_ownsItems = true;
    RefreshPropertyGrid();
}
