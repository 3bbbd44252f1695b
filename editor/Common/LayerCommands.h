// The layer commands of a level view (the layers pane's buttons and the Tools menu): add,
// duplicate, delete and reorder layers, and shrink every tile grid to the tiles in use. Each
// works on the view's active layer and records one action on the view's history; a command that
// has nothing to do records nothing. Showing, hiding, selecting and locking layers are the view's
// own (EditorWindow) and are not recorded.
#pragma once

class EditorWindow;

// Asks for the name ("Layer N" proposed, N the number of layers + 1) and appends a layer of that
// name without a tile grid, tiles of 512, as the active layer. An empty or cancelled answer adds
// nothing.
void NewLayer(EditorWindow& window);
// Deletes the active layer, unless it is the main layer or the only one ("Can't delete main
// layer").
void DeleteLayer(EditorWindow& window);
// Appends a copy of the active layer named "<name> copy": not main, not locked, with copies of its
// level graphics (never the placement prototype), without game objects.
void DuplicateLayer(EditorWindow& window);
// Up is towards index 0: the first row of the layers pane, the front-most layer.
void MoveLayerUp(EditorWindow& window);
void MoveLayerDown(EditorWindow& window);
// Cuts every tile grid down to its tiles plus a border (ShrunkTileRect); a layer without tiles
// loses its grid, except the main layer.
void ShrinkUnusedSpace(EditorWindow& window);
