// Crab: a creature whose look is the actor "Crab" of the characters scene at scale 1 for a Radius
// of 0.36. It clings to walls: whenever it moves or enters or leaves a level, it turns its feet
// to the terrain of the tile cell it sits in on the level's main layer, and shows its direct
// child "Question" when that cell gives it no wall to cling to.
//
// The cell is found as the game finds it: the crab's Position (level units) goes through the main
// layer's WorldToLayer as it is, and the result is scaled by 256 / the layer's cell size.
#pragma once

#include "Creature.h"
#include "Vector2.h"

class TileGrid;

class Crab : public Vell::RTTIClass<Crab, Creature> {
public:
    // How the look stands on a cell's corner mask.
    struct Turn {
        float rotation;
        bool questionShown;
    };

    Crab();

    // Turns the look to the wall of the crab's cell (Turn of its corner mask): mask 0 outside a
    // level, on a main layer without a tile grid and outside the grid.
    void OnPlacementChanged() override;

    // The union of the corner masks (bits 0 to 3) of those of the four codes of the cell under
    // the point whose tileset is not 0; 0 outside the grid. point: layer coordinates times the
    // cells per layer unit, so that its integer part is the column and row in the layer's cell
    // coordinates. Any value is safe: beyond the grid, infinite or not a number gives 0.
    static int CornerMaskAt(const TileGrid& grid, const Vell::Vector2& point);

    // Two corners along one side of the cell are a wall: left 90, top 180, right 270, bottom 0,
    // without the question mark. Any other mask gives 0 with it.
    static Turn TurnForMask(int mask);
};
