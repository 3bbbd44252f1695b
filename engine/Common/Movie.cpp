/*
 * Drives a movie texture from an Action track. The key callback calls ApplyAction, which opens,
 * resumes, pauses or closes the texture the Movie owns. UpdateStep advances that texture, and
 * Render or CollectDrawables hand it to the renderer or to the draw collector. Nothing is drawn
 * while no texture is open.
 */
#include "Movie.h"

#include "BlendMode.h"
#include "DrawCollector.h"
#include "PlatformRenderer.h"
#include "Win32MovieTexture.h"
#include "ZoraCommon.h"

VELL_REGISTER_CLASS(Vell::Movie)

namespace Vell {

namespace {

// The Action track's key callback: the timeline reached a key, whose value is now stored.
void ActionKeyReached(Object& target, Animator&, int)
{
    // A key on a target of another class is ignored.
    if (Movie* movie = DynamicCast<Movie>(&target))
        movie->ApplyAction();
}

} // namespace

void Movie::RegisterProperties()
{
    // Only Action carries a key callback; File and Flags are read when Play runs.
    AddAnimableProperty("Action", &Movie::GetAction, &Movie::SetAction, &ActionKeyReached);
    AddProperty("File", &Movie::GetFile, &Movie::SetFile);
    AddProperty("Flags", &Movie::GetFlags, &Movie::SetFlags);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::PathProperty { Name 'File' Wildcard 'Video files (*.ogv)|*.ogv' } "
                "Metadata::BitMaskProperty { Name 'Flags' BitNames 'Looped' } "
                "Metadata::EnumProperty { Name 'Action' Values 'Play,Pause,Stop' Group 1 } ] }");
}

Movie::Movie() = default;

Movie::~Movie() = default;

void Movie::ApplyAction()
{
    switch (m_action) {
    case Action::Play: {
        const std::string path = ResolvePath(m_file);
        // The resolved path is compared, so the same File resumes a paused movie where it stood.
        // Looped is read only when a file is actually opened, so changing Flags while that file is
        // open changes nothing.
        if (!m_movie || m_movie->GetFileName() != path) {
            // The old movie is destroyed before the new one opens, so two are never open at once.
            m_movie.reset();
            m_movie = std::make_unique<Win32::MovieTexture>(path, (m_flags & Looped) != 0);
            // A file that fails to open leaves m_movie null, so the Movie stays idle.
            if (!m_movie->IsOpen())
                m_movie.reset();
        }
        if (m_movie)
            m_movie->Resume();
        break;
    }
    case Action::Pause:
        if (m_movie)
            m_movie->Pause();
        break;
    case Action::Stop:
        // Closing drops the texture, so the next Play opens File anew.
        m_movie.reset();
        break;
    default:
        break;
    }
}

void Movie::UpdateStep(int milliseconds)
{
    Graphic::UpdateStep(milliseconds);
    if (IsActive() && m_movie)
        m_movie->Update(milliseconds);
}

Texture* Movie::GetTexture()
{
    return m_movie.get();
}

void Movie::Render(const RenderState& state)
{
    if (!m_movie || IsDrawnElsewhere())
        return;
    BeginDraw(state);
    // The state's tint already holds Color: a tinted movie is tinted twice, a white one not at all.
    const Color color = GetColor().Modulate(state.Tint);
    SubsystemBase<PlatformRenderer>::Get()->DrawTexturedRect2d(
        m_movie.get(), Vector2(0.0f, 0.0f), GetSize(), Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), 0.0f,
        Vector2(1.0f, 1.0f), color, BlendModeToCombineMode(static_cast<BlendMode>(state.Blend)));
    EndDraw();
}

void Movie::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    if (!m_movie || IsDrawnElsewhere())
        return;
    const BlendMode mode = static_cast<BlendMode>(state.Blend);
    collector.Add(*this, state, m_movie.get(), BlendModeToCombineMode(mode), mode);
}

Vector2& Movie::GetNaturalSize(Vector2& out)
{
    const std::string path = ResolvePath(m_file);
    if (!path.empty()) {
        // A temporary, non-looping texture, opened only to read the frame size; it closes when
        // this block ends.
        const Win32::MovieTexture movie(path, false);
        if (movie.IsOpen()) {
            out = Vector2(static_cast<float>(movie.GetImageWidth()), static_cast<float>(movie.GetImageHeight()));
            return out;
        }
    }
    return Graphic::GetNaturalSize(out);
}

} // namespace Vell
