// PreviewWindow: a small non-interactive render window that shows one placeable level graphic
// (a landscape element, a gradient circle or an occlusion circle) fitted into the window, and can
// be marked as the chosen one. One world unit is one pixel: the world rectangle is the window's
// size at construction and the graphic sits at its centre.
#pragma once

#include "RenderWindow.h"

#include <memory>
#include <string>

namespace Vell {
class Graphic;
} // namespace Vell

class PreviewWindow : public VellStudio::RenderWindow {
    // Known to the toolkit by name, but not creatable by it: a child window cannot be made
    // without its parent on GTK.
    wxDECLARE_ABSTRACT_CLASS(PreviewWindow);

public:
    PreviewWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);
    ~PreviewWindow() override;

    // Shows the named graphic: "GradientCircle", "OcclusionCircle", or a file of the landscape
    // elements' folder (a ".scene" file from the scene cache, otherwise a picture). The same name
    // again keeps the graphic as it is. The graphic (and its picture) is made when it is first
    // drawn or asked for, so that previews no one has seen yet cost no texture.
    void SetGraphic(const std::string& name);
    // Marks or unmarks the preview; a change repaints it.
    void SetSelected(bool selected);
    bool IsSelected() const { return Selected; }
    // The graphic of the name, fitted into the window; made now if it has not been yet.
    Vell::Graphic* GetGraphic();
    const std::string& GetGraphicName() const { return GraphicName; }

    void RenderContents() override;

    // The scale that fits content of the size into the world rectangle: a content wider than it
    // keeps a margin of 4 percent of its width; one that is only too high fills its height.
    static float FitScale(const Vell::Vector2& content, const Vell::Vector2& world);

private:
    // Makes the graphic of GraphicName, fitted into the window and centred.
    void MakeGraphic();

    std::unique_ptr<Vell::Graphic> Graphic;
    std::string GraphicName;
    // The named element failed to load: it is not read again at every paint.
    bool Unloadable = false;
    bool Selected = false;
};
