#include "SampleLevels.h"

#include "NewObjectState.h"
#include "ToolsPane.h"

#include "GameObject.h"
#include "GameObjectCollection.h"
#include "GameUtils.h"
#include "GradientCircle.h"
#include "Image.h"
#include "Layer.h"
#include "OcclusionCircle.h"
#include "Scene.h"
#include "TileGrid.h"

namespace {

std::unique_ptr<Layer> MakeLayer(const std::string& name, float speed, const Vell::IntAabb2& cells, float tileSize)
{
    auto layer = std::make_unique<Layer>();
    layer->SetName(name);
    layer->SpeedFactor = speed;
    layer->SetTileRect(cells);
    layer->SetTileSize(tileSize);
    return layer;
}

// Terrain of the tileset over the corner points of the rectangle, re-tiled.
void Paint(Layer& layer, int x0, int y0, int x1, int y1, std::uint8_t tileset)
{
    layer.GetTileGrid()->FillTerrain(x0, y0, x1, y1, tileset, true);
}

// A level graphic at a world position, in front of the others. Unlike the placement tool's
// graphics (CreateLevelGraphic) these keep their class's default hit test, so Reef.lml holds
// no HitTestMethod lines.
void Place(Layer& layer, Vell::Graphic* graphic, float x, float y)
{
    graphic->SetPosition(x, y);
    layer.GetLevelGraphics()->GetChildren().InsertAt(0, graphic);
    graphic->PlayFromFrame(0);
}

Vell::Image* Picture(const std::string& name)
{
    auto* image = new Vell::Image;
    image->SetBasePath(LandscapeElementsFolder);
    image->SetTexturePath(name);
    Vell::Vector2 natural;
    image->SetSize(image->GetNaturalSize(natural));
    return image;
}

Vell::Scene* SceneElement(const std::string& name)
{
    auto* scene = new Vell::Scene;
    scene->SetBasePath(LandscapeElementsFolder);
    scene->SetSource(name);
    return scene;
}

} // namespace

const std::vector<std::string>& PlaceableClassNames()
{
    return ToolsPane::GetObjectClassNames();
}

void BuildReefLevel(std::vector<std::unique_ptr<Layer>>& layers, GameObjectCollection& objects)
{
    // Layer 0 is drawn in front: kelp, then the main layer, then the far sand plain.
    auto front = MakeLayer("Kelp", 1.25f, Vell::IntAabb2(0, 0, 0, 0), 512.0f);
    auto main = MakeLayer("Main layer", 1.0f, Vell::IntAabb2(0, 0, 47, 31), 512.0f);
    main->Main = true;
    auto back = MakeLayer("Sand plain", 0.5f, Vell::IntAabb2(-8, 0, 39, 23), 512.0f);
    back->GlobalScale = 1.5f;
    back->Offset = Vell::Vector2(-1024.0f, 256.0f);

    // Rock walls round a reef of coral on a sandy floor.
    Paint(*main, 0, 0, 46, 3, 1);
    Paint(*main, 0, 24, 46, 30, 1);
    Paint(*main, 0, 4, 3, 23, 1);
    Paint(*main, 6, 20, 30, 23, 2);
    Paint(*main, 12, 14, 20, 19, 3);
    Paint(*main, 32, 8, 38, 12, 3);
    Paint(*back, 0, 16, 46, 22, 2);
    Paint(*back, 10, 12, 20, 15, 1);

    Place(*back, Picture("Rock02.png"), 3000.0f, 6000.0f);
    Place(*back, SceneElement("SunRays.scene"), 8000.0f, 1000.0f);
    Place(*main, Picture("Coral01.png"), 4096.0f, 10240.0f);
    Place(*main, Picture("Anemone01.png"), 7680.0f, 10496.0f);
    Place(*main, Picture("Starfish01.png"), 12800.0f, 11776.0f);
    Place(*main, SceneElement("ReefCorner.scene"), 16384.0f, 9216.0f);
    Place(*main, new GradientCircle, 9000.0f, 5000.0f);
    Place(*main, new OcclusionCircle, 14000.0f, 6000.0f);
    Place(*front, Picture("Kelp01.png"), 2560.0f, 9728.0f);
    Place(*front, Picture("Anchor01.png"), 20000.0f, 11000.0f);

    // Every placeable class, in rows across the open water.
    const std::vector<std::string>& names = PlaceableClassNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        GameObject* object = NewObjectState::CreatePrototype(names[i]).release();
        object->SetName(names[i] + "1");
        const float column = static_cast<float>(i % 12);
        const float row = static_cast<float>(i / 12);
        object->SetPosition(Vell::Vector2(12.0f + column * 6.0f, 20.0f + row * 8.0f));
        objects.Add(object);
    }

    layers.push_back(std::move(front));
    layers.push_back(std::move(main));
    layers.push_back(std::move(back));
}
