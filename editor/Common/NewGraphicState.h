// NewGraphicState: placing copies of a level graphic (a landscape element or one of the built-in
// circles) into the active layer. The state owns a prototype that follows the mouse at the front
// of the active layer's level graphics and that the property grid shows; a left press places a
// clone of it (a NewLevelGraphicAction); a right press returns to the default state.
//
// While the prototype is shown it is a child of the layer's level graphics, registered with the
// view as its placement prototype, so that saving, copying a layer and the actions that record
// child indices take it out meanwhile (PrototypeRemoval). It follows the active layer.
#pragma once

#include "EditorState.h"

#include "Vector2.h"

#include <memory>
#include <string>

namespace Vell {
class Graphic;
}

class NewGraphicState : public EditorState {
public:
    // graphicName as CreateLevelGraphic takes it.
    NewGraphicState(EditorWindow* window, const std::string& graphicName);
    // Empties the property grid, whatever it shows by now, and takes the prototype away.
    ~NewGraphicState() override;

    void OnEnter() override;
    void OnMouseDown(wxMouseEvent& event) override;
    void OnMotion(wxMouseEvent& event) override;
    void OnLeaveWindow(wxMouseEvent& event) override;
    bool ShowsPointer() const override { return true; }
    void OnActiveLayerChanged() override;

    // Takes a shown prototype out of its layer, then, when show is true and there is an active
    // layer, puts it at the front of the active layer's level graphics.
    void ShowPrototype(bool show);

    const std::string& GetGraphicName() const { return GraphicName; }
    Vell::Graphic* GetPrototype() const { return Prototype.get(); }
    // The prototype and the copies are placed at the mouse minus this: the centre of the
    // prototype's bounds relative to its pivot point, so the mouse holds the graphic by its middle.
    const Vell::Vector2& GetGrabOffset() const { return GrabOffset; }
    bool IsShown() const { return Shown; }

private:
    std::string GraphicName;
    std::unique_ptr<Vell::Graphic> Prototype;
    Vell::Vector2 GrabOffset{0.0f, 0.0f};
    bool Shown = false;
};
