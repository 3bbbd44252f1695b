/*
 * Draws one level graphic fitted into a small render window. SetGraphic only records the name and
 * drops the old graphic. GetGraphic builds the graphic lazily through MakeGraphic, which picks a
 * built-in circle, a clone from the scene cache, or an image. MakeGraphic then sets the pivot,
 * scales the graphic with FitScale and centres it. Unloadable stops a failed scene from being read
 * again until the name changes. RenderContents draws the optional selection tint and then the
 * graphic, holding its resources for that frame only.
 */
#include "PreviewWindow.h"

#include "Diagnostics.h"
#include "GameUtils.h"
#include "GradientCircle.h"
#include "Image.h"
#include "OcclusionCircle.h"
#include "PathUtils.h"
#include "PlatformRenderer.h"
#include "ReadGuard.h"
#include "Scene.h"
#include "SceneCache.h"
#include "StringUtils.h"
#include "ZoraCommon.h"

#include <cmath>

wxIMPLEMENT_ABSTRACT_CLASS(PreviewWindow, wxWindow);

namespace {

// Tint of the filled rectangle drawn behind a selected preview.
constexpr Vell::Color kSelectedTint(0xFF8080FFu);
// Cached bounds nearly equal to these count as no bounds, and the graphic is then pivoted at its
// middle.
constexpr Vell::Aabb2 kNoBounds(0.1f, 0.1f, 0.0f, 0.0f);

} // namespace

PreviewWindow::PreviewWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : RenderWindow(parent, id, position, size, style, false)
{
    SetWorldRect(Vell::Aabb2(0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)));
    CenterOnLevel();
}

PreviewWindow::~PreviewWindow() = default;

float PreviewWindow::FitScale(const Vell::Vector2& content, const Vell::Vector2& world)
{
    // Content no larger than the world keeps scale 1 and is never enlarged. Content 200x50 in
    // 100x100 gives 100/200*0.96 = 0.48 from the width. Content 50x200 gives 0.5 from the height,
    // with no margin. Content 200x300 gives 0.48 from the width, then 100/300 = 0.333, which is
    // below 0.48 and wins.
    float scale = 1.0f;
    if (content.X > world.X)
        scale = world.X / content.X * 0.96f;
    if (content.Y > world.Y && world.Y / content.Y <= scale)
        scale = world.Y / content.Y;
    return scale;
}

void PreviewWindow::SetGraphic(const std::string& name)
{
    // The same name keeps the graphic already made, and a failed load stays failed; nothing is
    // repainted.
    if (name == GraphicName)
        return;
    Graphic.reset();
    GraphicName = name;
    // A new name gets a fresh attempt at loading.
    Unloadable = false;
    Refresh(true);
}

Vell::Graphic* PreviewWindow::GetGraphic()
{
    // MakeGraphic runs at most once per name: either a made graphic or a load failure stops it
    // from running again.
    if (!Graphic && !GraphicName.empty() && !Unloadable)
        MakeGraphic();
    return Graphic.get();
}

void PreviewWindow::MakeGraphic()
{
    const std::string& name = GraphicName;
    Vell::Vector2 content(0.0f, 0.0f);
    if (name == "GradientCircle" || name == "OcclusionCircle") {
        Graphic.reset(name == "GradientCircle" ? static_cast<Vell::Graphic*>(new GradientCircle)
                                               : static_cast<Vell::Graphic*>(new OcclusionCircle));
        // The circles come with their own size, which serves as the content size.
        content = Graphic->GetSize();
    } else {
        const std::string path = Vell::JoinPath(LandscapeElementsFolder, name);
        if (Vell::ToLower(Vell::GetFileExtension(path)) == "scene") {
            // A damaged element leaves its preview empty and the editor running; placing it is
            // refused with a message of its own.
            const CachedScene* loaded = nullptr;
            try {
                Vell::ReadGuard guard;
                // The cached scene is shared; it is cloned below so that this preview pivots,
                // scales and plays its own copy.
                loaded = &GetCachedScene(path);
            } catch (const Vell::ReadError& error) {
                Vell::LogError("The landscape element \"" + name + "\" cannot be loaded: " + error.Message() + "\n");
                Unloadable = true;
                return;
            }
            const CachedScene& cached = *loaded;
            Graphic.reset(static_cast<Vell::Graphic*>(cached.scene->Clone()));
            if (!cached.bounds.IsNearlyEqual(kNoBounds, 0.001f)) {
                const Vell::Vector2 centre = cached.bounds.GetCenter();
                const Vell::Vector2 size = Graphic->GetSize();
                // The pivot moves to the bounds' centre as a fraction of the size. Bounds centred
                // at (30, 20) in a 60x80 scene give pivot (0.5, 0.25); a zero size falls back to
                // 0.5 on that axis.
                Graphic->SetPivot(size.X != 0.0f ? centre.X / size.X : 0.5f, size.Y != 0.0f ? centre.Y / size.Y : 0.5f);
                content = Vell::Vector2(cached.bounds.GetWidth(), cached.bounds.GetHeight());
            } else {
                Graphic->SetPivot(0.5f, 0.5f);
                content = Graphic->GetSize();
            }
            // Restarted at frame 0, so the clone's animation plays from its beginning.
            Graphic->PlayFromFrame(0);
        } else {
            auto* image = new Vell::Image;
            Graphic.reset(image);
            image->SetTexturePath(path);
            Vell::Vector2 natural;
            // The natural size is read after the texture path is set, since it comes from that
            // picture.
            image->GetNaturalSize(natural);
            image->SetSize(natural);
            image->SetPivot(0.5f, 0.5f);
            content = natural;
        }
    }
    // Sizes are truncated to whole units before fitting, so 99.7 counts as 99.
    content = Vell::Vector2(std::trunc(content.X), std::trunc(content.Y));

    const Vell::Aabb2& world = GetWorldRect();
    const Vell::Vector2 room(world.GetWidth(), world.GetHeight());
    const float scale = FitScale(content, room);
    Graphic->SetScale(scale, scale);
    // The pivot sits at the centre of the world rectangle, which is the window's middle at one
    // pixel per unit.
    Graphic->SetPosition(room.X * 0.5f, room.Y * 0.5f);
    Graphic->MarkTransformDirty();
    // Update(0) settles the new transform without advancing time, before the first draw.
    Graphic->Update(0);
}

void PreviewWindow::SetSelected(bool selected)
{
    if (selected == Selected)
        return;
    Selected = selected;
    Refresh(true);
}

void PreviewWindow::RenderContents()
{
    RenderWindow::RenderContents();
    if (!GetGraphic())
        return;
    // Activity is read once, so the release after the frame matches the acquire before it.
    const bool active = Graphic->IsActive();
    if (active)
        Graphic->AcquireResources();
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    renderer->BeginFrame();
    if (Selected) {
        const Vell::Aabb2& world = GetWorldRect();
        // A filled rectangle covers the whole world and is drawn before the graphic, so it sits
        // behind it.
        DrawRect(Vell::Vector2(world.Left, world.Top), Vell::Vector2(world.Right, world.Bottom), kSelectedTint, true);
    }
    Graphic->RenderSubtree();
    renderer->EndFrame();
    if (active)
        Graphic->ReleaseResources();
}
