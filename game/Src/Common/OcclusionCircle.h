// OcclusionCircle: a level graphic that marks a circular area for the game, shown with the image
// of the effect "OcclusionCircle" of the effects scene.
//
// Radius is in level units, and Size follows it (a square of twice the radius, in world units).
// OcclusionRadius and the names of the layers to ignore are stored, saved and edited for the
// game; nothing in the editor reads them.
//
// The texture path is kept relative to the project directory with a leading '/'
// ("/Data/Effects/occlusion.png"), so that it means the same file wherever the circle is placed;
// the engine resolves such a path below the mounted project directory, never from the root of
// the file system.
#pragma once

#include "Image.h"

#include <string>
#include <vector>

class OcclusionCircle;

// What an occlusion circle sitting directly in a layer's LevelGraphics scene reports itself to in
// each update: the layer, which keeps the circles it sees for the game. The circle does not own
// the list nor the layer it.
class OcclusionCircleOwner {
public:
    virtual void AddOcclusionCircle(OcclusionCircle* circle) = 0;

protected:
    ~OcclusionCircleOwner() = default;
};

class OcclusionCircle : public Vell::RTTIClass<OcclusionCircle, Vell::Image> {
public:
    // Takes the look of the effect "OcclusionCircle" (fatal when the effects scene lacks it; a
    // look that is no image is not taken), then a radius of 8.
    OcclusionCircle();
    static void RegisterProperties();

    // Reports the circle to its parent's parent when that is an OcclusionCircleOwner, then runs
    // the graphic's update.
    void UpdateStep(int milliseconds) override;

    float GetRadius() const { return m_radius; }
    void SetRadius(float radius);
    float GetOcclusionRadius() const { return m_occlusionRadius; }
    void SetOcclusionRadius(float radius) { m_occlusionRadius = radius; }
    // The text as last set.
    const std::string& GetIgnoreLayers() const { return m_ignoreLayers; }
    // Names separated by commas. With more than one name each loses its leading and trailing
    // blanks; a text without a comma is one name as it stands; an empty text is no name.
    void SetIgnoreLayers(const std::string& text);
    const std::vector<std::string>& GetIgnoredLayerNames() const { return m_ignoredLayerNames; }

private:
    std::vector<std::string> m_ignoredLayerNames;
    float m_radius = 8.0f;
    float m_occlusionRadius = 2.0f;
    std::string m_ignoreLayers;
};
