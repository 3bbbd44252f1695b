/*
 * Creates and runs the placement tool for game objects. CreatePrototype makes an instance of a
 * registered class, checks that it is a game object, and gives it new-object defaults. The state
 * ties that prototype to the view as its owner. It shows the prototype by parenting it to the main
 * layer's game-object scene while the mouse is over the view. A left press clones the prototype
 * into the level and pushes a NewObjectAction.
 */
#include "NewObjectState.h"

#include "EditorUtils.h"
#include "EditorWindow.h"
#include "GameObject.h"
#include "MainFrameServices.h"
#include "NewObjectAction.h"
#include "UndoHistory.h"

#include "ClassRegistry.h"
#include "Diagnostics.h"
#include "Layer.h"
#include "Strings.h"

#include <wx/event.h>

namespace {

// Source name and line numbers reported by the fatal checks below.
constexpr char kSourceFile[] = "NewObjectState";
constexpr int kUnregisteredLine = 20;
constexpr int kNoInstanceLine = 24;
constexpr int kNotGameObjectLine = 29;

} // namespace

EditorState* CreateNewObjectState(EditorWindow* window, const std::string& className)
{
    return new NewObjectState(window, className);
}

std::unique_ptr<GameObject> NewObjectState::CreatePrototype(const std::string& className)
{
    const Vell::ClassInfo* info = Vell::ClassRegistry::Find(className);
    if (!info)
        Vell::Panic(kSourceFile, kUnregisteredLine, "Unregistered class: " + className);
    std::unique_ptr<Vell::Object> instance(info->CreateInstance());
    if (!instance)
        Vell::AssertFailed(kSourceFile, kNoInstanceLine, "object");
    if (!info->IsKindOf(&GameObject::GetStaticClassInfo()))
        Vell::Panic(kSourceFile, kNotGameObjectLine, Vell::Sprintf("%s is not a game object!", className.c_str()));
    // The cast happens only after the class is known to derive from GameObject; ownership moves
    // over without a copy.
    std::unique_ptr<GameObject> object(static_cast<GameObject*>(instance.release()));
    object->InitNew();
    return object;
}

NewObjectState::NewObjectState(EditorWindow* window, const std::string& className)
    : EditorState(window), ClassName(className), Prototype(CreatePrototype(className))
{
    // The owner is set before the placement notice, so the object sets itself up with the view as
    // owner; the destructor undoes both in the same order.
    Prototype->SetOwner(Window);
    Prototype->OnPlacementChanged();
    Window->SetFocus();
}

NewObjectState::~NewObjectState()
{
    if (PropertyDisplay* properties = GetMainPropertyDisplay())
        properties->Populate(nullptr);
    // The prototype leaves the scene first, while it is still tied to the view, and only then
    // loses its owner.
    HidePrototype();
    Prototype->SetOwner(nullptr);
    Prototype->OnPlacementChanged();
}

void NewObjectState::OnEnter()
{
    if (PropertyDisplay* properties = GetMainPropertyDisplay())
        properties->Populate(Prototype.get());
}

void NewObjectState::ShowPrototype()
{
    if (!Window->MainLayer)
        return;
    // The prototype joins the scene only to be drawn; it is not added through AddObject, so it
    // never counts as one of the level's objects.
    Prototype->SetParentScene(Window->MainLayer->GetGameObjects());
    Shown = true;
}

void NewObjectState::HidePrototype()
{
    Prototype->SetParentScene(nullptr);
    Shown = false;
}

void NewObjectState::OnMotion(wxMouseEvent& event)
{
    // With no main layer ShowPrototype does nothing and Shown stays false, so every motion tries
    // again.
    if (!Shown)
        ShowPrototype();
    Prototype->SetWorldPosition(ScreenToWorld(event.GetX(), event.GetY()));
    Window->SetFocus();
}

void NewObjectState::OnLeaveWindow(wxMouseEvent&)
{
    HidePrototype();
}

void NewObjectState::OnMouseDown(wxMouseEvent& event)
{
    if (event.LeftDown() || event.LeftIsDown()) {
        // A level without a main layer has nowhere to show an object.
        if (!Window->MainLayer)
            return;
        // The clone takes the prototype's current properties, including any set in the property
        // grid.
        std::unique_ptr<Vell::Object> clone(CloneObject(*Prototype));
        auto* object = static_cast<GameObject*>(clone.release());
        object->SetWorldPosition(ScreenToWorld(event.GetX(), event.GetY()));
        // The object is added before the action is made, because NewObjectAction expects the
        // object to be in the level already.
        Window->AddObject(object);
        Window->History->Push(new NewObjectAction(Window, object));
        // The prototype stays in front of the copy.
        if (Shown) {
            HidePrototype();
            ShowPrototype();
        }
    } else if (event.RightDown() || event.RightIsDown()) {
        LeaveTool();
    }
}
