// Writing one value of the property grid into the level, by the label of its row.
//
// The labels are those PropertyEditor::Populate gives its rows; the values are the grid's: long
// for integer and enumeration rows, double for floats, bool, text for text, choice and file rows
// (texts other than a layer's name and file paths have their "\n" turned into line feeds), and
// the engine values of EngineVariantData for composite and colour rows.
#pragma once

#include <string>

class EditorWindow;
class wxVariant;

namespace Vell {
class Object;
} // namespace Vell

// Applies value to the row label of object (a GameObject, Layer or Vell::Graphic), through the
// setters that keep the object's look up to date. Three sections run in turn, each for its kind
// of object: game objects (every class block the object belongs to), layers and graphics (the
// first matching label ends each). A label the object has no row for changes nothing.
//
// view: the level the object belongs to, or null. After a layer row its level bounds are measured
// again, and when it is the active view its layer list is refilled and its active layer selected
// again.
void ApplyPropertyValue(Vell::Object* object, const std::string& label, const wxVariant& value, EditorWindow* view);

// Whether value may be applied to the row label of object; when not, why, in words for the user.
// Refused: numbers that are not finite or that do not fit the model's integers, a tile size not
// above 0, a speed factor of 0 (the layer divides by it), negative counts, sizes and scores,
// debris and fish schools of more than Debris::kMaxCount members, sea serpents of more parts
// than they can show, tile layers of more cells than a grid may hold.
bool CheckPropertyValue(const Vell::Object& object, const std::string& label, const wxVariant& value,
                        std::string& refusal);
