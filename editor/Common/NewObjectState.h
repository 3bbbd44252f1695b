// NewObjectState: placing copies of a game object of one class. The state owns a prototype of the
// class that follows the mouse over the view (its visual in front of the main layer's game
// objects) and that the property grid shows, so the designer can set its properties first. A
// left press places a copy of it (a NewObjectAction); a right press returns to the default state.
//
// The prototype is never one of the level's objects: the level file and the clipboard never see
// it. Its owner is the view, so that its look behaves as in the level.
#pragma once

#include "EditorState.h"

#include <memory>
#include <string>

class GameObject;

class NewObjectState : public EditorState {
public:
    // Fatal for a class that is not registered, cannot be created or is no game object.
    NewObjectState(EditorWindow* window, const std::string& className);
    // Empties the property grid, whatever it shows by now, and takes the prototype away.
    ~NewObjectState() override;

    void OnEnter() override;
    void OnMouseDown(wxMouseEvent& event) override;
    void OnMotion(wxMouseEvent& event) override;
    void OnLeaveWindow(wxMouseEvent& event) override;
    bool ShowsPointer() const override { return true; }

    // A new instance of the registered class, set up as a newly placed object (GameObject::InitNew).
    static std::unique_ptr<GameObject> CreatePrototype(const std::string& className);

    const std::string& GetClassName() const { return ClassName; }
    GameObject* GetPrototype() const { return Prototype.get(); }
    bool IsShown() const { return Shown; }

private:
    // Puts the prototype's visual in front of the main layer's game objects.
    void ShowPrototype();
    void HidePrototype();

    std::string ClassName;
    std::unique_ptr<GameObject> Prototype;
    bool Shown = false;
};
