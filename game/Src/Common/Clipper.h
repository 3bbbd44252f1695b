// Clipper: a scene that clips what it draws to the part of the screen its own rectangle,
// (0, 0) to Size, covers: the viewport is narrowed to those pixels of the game window while its
// children draw.
#pragma once

#include "Scene.h"

class Clipper : public Vell::RTTIClass<Clipper, Vell::Scene> {
public:
    Clipper();

    // Draws the scene inside the pixels of its rectangle, from the engine application's view
    // rectangle onto the game window's client size. Nothing is drawn when the rectangle covers
    // no pixel of the window or the view rectangle has no area. Needs the renderer and the game
    // render window.
    void Render(const Vell::RenderState& state) override;
};
