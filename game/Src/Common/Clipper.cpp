/*
 * Clips a scene's drawing to the window pixels that its own rectangle covers. The rectangle's
 * corners are transformed and bounded, and the box is mapped to whole pixels through the
 * application's view rectangle and the game window's size. The viewport and projection are
 * narrowed to those pixels while the base Scene renders, then restored.
 */
#include "Clipper.h"

#include "Aabb2.h"
#include "Application.h"
#include "GameRenderWindow.h"
#include "IntVector2.h"
#include "PlatformRenderer.h"
#include "ZoraCommon.h"

#include <algorithm>
#include <cmath>

VELL_REGISTER_CLASS(Clipper)

namespace {

// A pixel coordinate as an int: truncated, within 0..limit (NaN gives 0).
int ToPixel(double value, int limit)
{
    // The negated test also catches NaN, and anything below 1 truncates to 0 anyway: 0.7, -3 and
    // NaN all give 0, while 1e9 with limit 800 gives 800.
    if (!(value >= 1.0))
        return 0;
    return static_cast<int>(std::min(value, static_cast<double>(limit)));
}

} // namespace

Clipper::Clipper() = default;

void Clipper::Render(const Vell::RenderState& state)
{
    const Vell::Vector2& size = GetSize();
    Vell::Aabb2 covered = Vell::Aabb2::MakeEmpty();
    // All four corners are needed because the transform may rotate or skew, so two corners alone
    // could miss covered area.
    for (const Vell::Vector2& corner : {Vell::Vector2(0.0f, 0.0f), Vell::Vector2(size.X, 0.0f), Vell::Vector2(0.0f, size.Y),
                                        Vell::Vector2(size.X, size.Y)})
        covered.Include(state.Transform.TransformPoint(corner));

    const Vell::Aabb2& view = Vell::Application::Instance()->GetViewRect();
    const GameRenderWindow* window = SubsystemBase<GameRenderWindow>::Get();
    const int windowWidth = window->GetWidth();
    const int windowHeight = window->GetHeight();
    const double viewWidth = static_cast<double>(view.Right) - view.Left;
    const double viewHeight = static_cast<double>(view.Bottom) - view.Top;
    // Pixels per view unit; a view without area (or not finite) maps nothing.
    const double scaleX = windowWidth / viewWidth;
    const double scaleY = windowHeight / viewHeight;
    // A tiny view width can still give an infinite scale, which the isfinite tests reject.
    if (covered.IsEmpty() || !(viewWidth > 0.0) || !(viewHeight > 0.0) || !std::isfinite(scaleX) ||
        !std::isfinite(scaleY))
        return;

    const Vell::IntVector2 low(ToPixel((covered.Left - view.Left) * scaleX, windowWidth),
                               ToPixel((covered.Top - view.Top) * scaleY, windowHeight));
    const Vell::IntVector2 high(ToPixel((covered.Right - view.Left) * scaleX, windowWidth),
                                ToPixel((covered.Bottom - view.Top) * scaleY, windowHeight));
    // A box narrower than one pixel, or lying wholly off the window (both edges clamp to 0 or to
    // the limit), draws nothing.
    if (high.X <= low.X || high.Y <= low.Y)
        return;
    // Turns pixel edges back into view units, so the projection spans exactly the chosen whole
    // pixels; e.g. view left 0, scale 2 and pixel 5 give 2.5.
    const auto toViewX = [&](int pixel) { return static_cast<float>(view.Left + pixel / scaleX); };
    const auto toViewY = [&](int pixel) { return static_cast<float>(view.Top + pixel / scaleY); };

    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    Vell::IntVector2 savedOrigin(0, 0);
    Vell::IntVector2 savedSize(0, 0);
    // Saved so the caller's viewport can be set back after the children draw; the two pushes are
    // popped in reverse order.
    renderer->GetViewport(savedOrigin, savedSize);
    renderer->PushTransform(false);
    renderer->PushTransform(true);
    renderer->SetViewport(low, Vell::IntVector2(high.X - low.X, high.Y - low.Y));
    renderer->SetOrthoProjection(toViewX(low.X), toViewY(low.Y), toViewX(high.X), toViewY(high.Y));
    Vell::Scene::Render(state);
    renderer->SetViewport(savedOrigin, savedSize);
    renderer->PopTransform(true);
    renderer->PopTransform(false);
}
