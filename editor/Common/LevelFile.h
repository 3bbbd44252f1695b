// The level file (*.lml): one engine text archive, CR LF, without header, magic or version, that
// the editor and the game both read. Three sections follow each other:
//
//  1. Graphics: a "Vell::Scene" named "LayerGraphics" whose children are, in layer order, copies of
//     each layer's LevelGraphics scene. In a copy, actors with a Source are written without the
//     content loaded from it, and the positions of the direct children are level units (world
//     units / 256).
//  2. Layers: a list whose items are each layer's own text (Layer::Save: the "Layer" block, then
//     its tile grid's text with LF line ends), in layer order.
//  3. Objects: the level's game objects as a list of objects, each under its registered class
//     name with the properties that differ from a fresh object of its class.
//
// Reading relies on the text reader keeping no buffer of its own, so that each layer reads its
// block from the same stream. Numbers are written and read independently of the process locale.
//
// Nothing here knows the GUI toolkit: the editor's view and the tools that make levels both use it.
#pragma once

#include <memory>
#include <string>
#include <vector>

class GameObjectCollection;
class Layer;

namespace Vell {
class ReadError;
class Scene;
class Stream;
} // namespace Vell

// What a level file holds apart from its game objects.
struct LevelContent {
    std::vector<std::unique_ptr<Layer>> Layers;
    // The graphics section: child i holds the level graphics of layer i (positions in level units).
    std::unique_ptr<Vell::Scene> Graphics;
    // What the designer is warned of about the file (log lines naming it), once the level has
    // opened: a level that is refused says only why.
    std::vector<std::string> Warnings;
};

// Writes the three sections to the stream. The layers' level graphics are copied, not changed.
void WriteLevel(Vell::Stream& stream, const std::vector<Layer*>& layers, const GameObjectCollection& objects);

// Reads the three sections from the stream's position; sourceName names the file in messages
// (empty: they name only the line, for a caller that names the file itself). The objects
// collection is emptied first and receives the objects. Malformed input is fatal (under a
// Vell::ReadGuard: a Vell::ReadError, the layers read so far deleted, the objects read so far left
// in the collection): the reader's own errors, and a level whose graphics section has fewer
// containers than it has layers, or that has no main layer. More containers than layers are
// read but belong to no layer; a warning in content.Warnings says so, naming sourceName or else
// the path of the file stream read.
void ReadLevel(Vell::Stream& stream, const std::string& sourceName, LevelContent& content,
               GameObjectCollection& objects);

// The message of a read error of ReadLevel with the one line of the file where the fault is: the
// readers that know it (syntax errors, layer blocks, tile grids) name it in their messages; the
// others (an unknown class or field, an object of a class the list does not take, the refusals of
// the level as a whole) get "line N: " before theirs, N being the line the stream stands on.
std::string LocateReadError(const Vell::ReadError& error, Vell::Stream& stream);

// Opening's next step, before any view has the layers: each layer takes the level graphics of its
// container in the graphics section (the containers stay, empty), back in world units, their files
// resolved against the landscape elements' folder, Sources loaded and timelines started. The
// Sources belong to what is opened: one that is no readable scene, or that leads back to a scene
// being loaded, is fatal like a damaged file (under a Vell::ReadGuard: a Vell::ReadError naming
// sourceName and that Source).
void InstallLevelGraphics(LevelContent& content, const std::string& sourceName);
