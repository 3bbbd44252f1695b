// The rows of the graphic classes of levels: the layer and the level graphics.
#include "GameClassTable.h"

#include "Range.h"

#include "Color.h"

#include <cstdint>
#include <string>

namespace {

constexpr ClassKind kGraphic = ClassKind::LevelGraphic;

// The layer writes its own block, so it registers no properties.
const GameClassRows rows{
    {"Layer", "Vell::Actor", {}, {}, kGraphic},
    {"GradientCircle",
     "Vell::Graphic",
     {{"Radius", typeid(float)}, {"InnerColor", typeid(Vell::Color)}, {"OuterColor", typeid(Vell::Color)}},
     {},
     kGraphic},
    {"OcclusionCircle",
     "Vell::Image",
     {{"Radius", typeid(float)}, {"OcclusionRadius", typeid(float)}, {"IgnoreLayers", typeid(std::string)}},
     {},
     kGraphic},
    {"Debris",
     "Vell::Actor",
     {{"TexturePath", typeid(std::string)},
      {"Count", typeid(std::int32_t)},
      {"Speed", typeid(Range)},
      {"Scale", typeid(Range)},
      {"Spin", typeid(Range)},
      {"Alpha", typeid(Range)},
      {"Color", typeid(Vell::Color)}},
     {},
     kGraphic},
    {"SceneIgnoresParentColor", "Vell::Scene", {}, {}, kGraphic},
    {"Clipper", "Vell::Scene", {}, {}, kGraphic},
};

} // namespace
