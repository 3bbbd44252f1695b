// Looks made of several actors: an empty scene holds them, each keeping its own transform inside
// it, index 0 in front.
#pragma once

namespace Vell {
class Graphic;
class Scene;
} // namespace Vell

// A new empty scene to hold the parts of a composite look; it is hit wherever one of its parts
// is hit.
Vell::Scene* NewCompositeLook();

// Appends the part behind the composite's other parts (enabled). A null part, an actor that the
// scene files could not supply as a graphic, is left out: the look shows the parts there are.
void AppendLookPart(Vell::Scene& composite, Vell::Graphic* part);
