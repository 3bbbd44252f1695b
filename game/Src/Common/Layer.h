// Layer: one parallax plane of a level. It draws its content through a projection of its own
// (CustomProjection), so that each plane scrolls at its own speed and is scaled on its own, and
// holds four children, drawn from the back: the tile renderer of its optional tile grid, the
// scene of game objects (the main layer's alone holds any), the scene of level graphics, and the
// drifting debris in front.
//
// A layer writes and reads itself as a text block of its own, followed by its tile grid's text;
// the level file is made of these blocks:
//
//     "Layer" {
//     	Name "Main layer"
//     	Main true
//     	HasTileLayer true
//     	DebrisCount 40
//     }
//     24 x 16 x 1.000000 (ofs -4 x 0)
//     ...
//
// Coordinates: a point in world units (level units x 256) maps into the layer by
// ((p x SpeedFactor - Offset) / GlobalScale) and back by the inverse.
#pragma once

#include "CustomProjection.h"
#include "IntAabb2.h"
#include "OcclusionCircle.h"

#include <memory>
#include <string>
#include <vector>

namespace Vell {
class Scene;
class Stream;
} // namespace Vell

class Debris;
class TileGrid;
class TileRenderer;

class Layer : public Vell::RTTIClass<Layer, CustomProjection>, public OcclusionCircleOwner {
public:
    // The debris image of a new layer.
    static constexpr const char* kDefaultDebrisImage = "Data\\Particles\\Plankton_01.png";

    // The four children, in the order Debris, LevelGraphics, GameObjects, TileRenderer (so the
    // tiles are drawn first); no tile grid; tiles of 256.
    Layer();
    ~Layer() override;

    // Empties the occlusion circles seen, then runs the actor's update, in which the circles of
    // this update report themselves.
    void UpdateStep(int milliseconds) override;
    void AddOcclusionCircle(OcclusionCircle* circle) override;

    // The layer block (CR LF line ends), then the tile grid's text when there is a grid.
    void Save(Vell::Stream& stream);
    // Reads a layer block from the stream's position into this layer, then the tile grid's text
    // when the block has one. Keys come in any order; a key absent leaves its value. A layer that
    // is main once the block is read takes no SpeedFactor, GlobalScale or Offset, before "Main"
    // or after it: a main layer's plane is the level's own. Malformed blocks are fatal (under a Vell::ReadGuard: thrown), the message
    // naming the line and sourceName: a block of another class ("Layer class name mismatch"),
    // a key this reader does not know, a block cut off before its "}", a number out of range.
    void Load(Vell::Stream& stream, const std::string& sourceName);
    // A copy through the layer's text: name, colours, parallax, debris, tile grid, with copies of
    // the level graphics; not main, not locked, no game objects. A copy of a main layer keeps
    // the neutral plane (speed 1, scale 1, no offset) that its block leaves in place.
    std::unique_ptr<Layer> Clone();

    // Refuses to read: the generic reader would empty the children collection first and leave
    // this layer's four children dangling. A layer is never an object of a scene or a level's
    // graphics; where an archive names one, reading fails (under a Vell::ReadGuard: throws)
    // with the line and the source named, before anything is changed.
    void ReadFields(Vell::IArchive& archive) override;

    Vell::Color GetColor() const { return m_color; }
    // The tint of the level graphics, the tiles and the debris.
    void SetColor(Vell::Color color);
    Vell::Color GetObjectsColor() const { return m_objectsColor; }
    // The tint of the game objects scene.
    void SetObjectsColor(Vell::Color color);

    // The cells the tile grid covers, in layer cell coordinates, inclusive on all sides.
    const Vell::IntAabb2& GetTileRect() const { return m_tileRect; }
    // Creates, resizes or removes the grid: a rectangle of at least 2 x 2 cells keeps the cells
    // of the overlap at their layer positions (new cells: tileset 0), a smaller one removes the
    // grid. One of more cells than a grid may have is refused with a warning, nothing changed.
    void SetTileRect(const Vell::IntAabb2& rect);
    // The size of a cell in world units (256 by default).
    float GetTileSize() const;
    // Sets it for the renderer and the grid; a size that is not a positive number is ignored.
    void SetTileSize(float size);
    // Replaces the grid by one read from the stream (fatal errors as TileGrid::Read); the tile
    // rectangle and size follow the grid's.
    void ReadTileGrid(Vell::Stream& stream, const std::string& sourceName = std::string());

    Vell::Vector2 WorldToLayer(float x, float y) const;
    // A SpeedFactor of 0 (kept as it is in files) counts as 1 here.
    Vell::Vector2 LayerToWorld(float x, float y) const;

    // Before each frame: from the view's centre and size in world units, sets the debris window,
    // Bounds, the tile renderer's visible cells (with an update of 0 ms) and the culling of the
    // level graphics. With zoomWithSpeed the view grows with the speed factor.
    void PrepareView(float centreX, float centreY, float width, float height, bool zoomWithSpeed);
    // Hides the level graphics outside Bounds and shows those inside again (see Layer.cpp).
    void CullGraphics();

    Vell::Scene* GetGameObjects() const { return m_gameObjects; }
    Vell::Scene* GetLevelGraphics() const { return m_levelGraphics; }
    TileRenderer* GetTileRenderer() const { return m_tileRenderer; }
    Debris* GetDebris() const { return m_debris; }
    // Null when the layer has no tile grid.
    TileGrid* GetTileGrid() const { return m_tileGrid.get(); }
    const std::vector<OcclusionCircle*>& GetOcclusionCircles() const { return m_occlusionCircles; }
    // The bounds of each level graphic as last computed, index for index.
    const std::vector<Vell::Aabb2>& GetGraphicBounds() const { return m_graphicBounds; }

    // Read and written directly by their users.
    Vell::Vector2 Offset{0.0f, 0.0f};
    // Never below 0.1 when read from a file.
    float GlobalScale = 1.0f;
    float SpeedFactor = 1.0f;
    bool Main = false;
    bool Locked = false;

private:
    // What culling knows of a level graphic it hid: which graphic it was at that index, and its
    // placement then. A graphic moved while hidden no longer matches and is measured again.
    struct CulledGraphic {
        const Vell::Actor* graphic = nullptr;
        Vell::Matrix32 placement = Vell::Matrix32::Identity();
        Vell::Vector2 size{0.0f, 0.0f};
    };
    static CulledGraphic Describe(Vell::Actor& graphic);
    static bool SameCulled(const CulledGraphic& a, const CulledGraphic& b);
    // Drops the grid, the renderer's pointer to it first.
    void RemoveTileGrid();
    void AdoptTileGrid(std::unique_ptr<TileGrid> grid);

    std::vector<OcclusionCircle*> m_occlusionCircles;
    Vell::Scene* m_gameObjects;
    Vell::Scene* m_levelGraphics;
    TileRenderer* m_tileRenderer;
    std::unique_ptr<TileGrid> m_tileGrid;
    Debris* m_debris;
    Vell::IntAabb2 m_tileRect{0, 0, 0, 0};
    Vell::Color m_color{0xFFFFFFFFu};
    Vell::Color m_objectsColor{0xFFFFFFFFu};
    std::vector<Vell::Aabb2> m_graphicBounds;
    std::vector<CulledGraphic> m_culled;
};

// A level needs one main layer, where its game objects live. Of several main layers the first
// stays main; without one, the first layer with the neutral plane (speed 1, scale 1, no offset)
// becomes main, or else the first layer, its plane made neutral. Each repair is logged as a
// warning. Returns the main layer; null for no layers.
Layer* EnsureOneMainLayer(const std::vector<Layer*>& layers);
