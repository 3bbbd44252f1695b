// The sample project's own levels, built in memory from the project's data (its scenes, tilesets
// and landscape elements must be mounted, its tuning variables and tilesets loaded). levelgen
// writes them into the project with the editor's level writer; the editor's tests build them too.
#pragma once

#include <memory>
#include <string>
#include <vector>

class GameObjectCollection;
class Layer;

// The 59 placeable game classes, in the order of the tools pane's object list.
const std::vector<std::string>& PlaceableClassNames();

// "Reef": three layers with parallax (a far sand plain, the main layer, a front layer of kelp);
// terrain painted with the three tilesets; landscape elements (pictures and a scene loaded from its
// source), a gradient circle and an occlusion circle; and one object of every placeable class on
// the main layer, placed as the placement tool places them, with a player start.
void BuildReefLevel(std::vector<std::unique_ptr<Layer>>& layers, GameObjectCollection& objects);

// The file names, relative to the project directory, of the levels levelgen writes.
inline constexpr const char* kReefLevelPath = "Data\\Levels\\Reef.lml";
