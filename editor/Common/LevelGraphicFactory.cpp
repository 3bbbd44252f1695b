/*
 * Makes one level graphic by name: the two circle names give circles, and any other name gives a
 * scene or an image based in LandscapeElementsFolder with a top-left pivot. Every result is then
 * set up alike before it is returned.
 */
#include "LevelGraphicFactory.h"

#include "GameUtils.h"
#include "GradientCircle.h"
#include "OcclusionCircle.h"

#include "Image.h"
#include "PathUtils.h"
#include "Scene.h"
#include "StringUtils.h"

std::unique_ptr<Vell::Graphic> CreateLevelGraphic(const std::string& name)
{
    std::unique_ptr<Vell::Graphic> graphic;
    if (name == "GradientCircle") {
        graphic = std::make_unique<GradientCircle>();
    } else if (name == "OcclusionCircle") {
        graphic = std::make_unique<OcclusionCircle>();
    } else {
        // The extension is lower-cased first, so "rocks/Arch.Scene" also becomes a scene.
        if (Vell::ToLower(Vell::GetFileExtension(name)) == "scene") {
            auto scene = std::make_unique<Vell::Scene>();
            scene->SetBasePath(LandscapeElementsFolder);
            scene->SetSource(name);
            graphic = std::move(scene);
        } else {
            auto image = std::make_unique<Vell::Image>();
            image->SetBasePath(LandscapeElementsFolder);
            image->SetTexturePath(name);
            Vell::Vector2 size;
            image->SetSize(image->GetNaturalSize(size));
            graphic = std::move(image);
        }
        graphic->SetPivot(0.0f, 0.0f);
        graphic->MarkTransformDirty();
    }
    // Loading comes after the base path and Source are set, so a scene's file resolves against the
    // landscape elements folder.
    graphic->SetHitTestMethod(Vell::HitTestMethod::Contents);
    graphic->LoadSources();
    graphic->PlayFromFrame(0);
    return graphic;
}
