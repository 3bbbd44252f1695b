// Vell::Movie: the graphic that plays a Theora movie file into a texture and draws it over its
// rectangle (0, 0)-Size.
//
// The movie is driven by the timeline: a key of the Action track carries out the Action stored
// at that moment (ApplyAction). Setting Action in any other way, by loading a scene or through
// its setter, only stores it, so a loaded Movie stays idle until its track says Play.
//   Play:  opens File (resolved against the actor's base path), looping when Flags has Looped,
//          unless the same file is already open, and resumes it; a File that does not open
//          leaves the movie idle.
//   Pause: pauses the open movie; a later Play of the same file resumes where it stood.
//   Stop:  closes the movie.
// The movie advances with the actor's updates, and only while the graphic is visible. A frame that
// cannot be decoded stops the movie texture (logged, naming the file): the Movie keeps it and
// shows the frame it showed last, until Stop or a Play of another file.
//
// Movie is a leaf: it neither draws nor hit-tests children.
#pragma once

#include "Graphic.h"
#include "PropertyEnums.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vell {

class MovieTexture;

class Movie : public AnimableClass<Movie, Graphic> {
public:
    using Action = MovieAction;

    // Flags bits.
    enum FlagBits : std::uint32_t {
        Looped = 0x1,
    };

    Movie();
    ~Movie() override;
    static void RegisterProperties();

    // Carries out the stored Action now; the key callback of the Action track.
    void ApplyAction();

    // ---- Actor's and Graphic's operations ----------------------------------------------------
    // Graphic's step, then the open movie advances by the same time while the graphic is
    // visible.
    void UpdateStep(int milliseconds) override;
    // The movie's texture over (0, 0)-Size, tinted by Color and the state's tint; nothing while
    // idle or while a masked effect draws the movie.
    void Render(const RenderState& state) override;
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;
    // The movie's frame size, read by opening File for a moment; Graphic's natural size when
    // File does not open.
    Vector2& GetNaturalSize(Vector2& out) override;
    // The open movie's texture; null while idle.
    Texture* GetTexture() override;

    // ---- Properties --------------------------------------------------------------------------
    Action GetAction() const { return m_action; }
    void SetAction(Action action) { m_action = action; }
    const std::string& GetFile() const { return m_file; }
    void SetFile(const std::string& file) { m_file = file; }
    // A bit mask, stored and archived unsigned (FlagBits).
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }

    MovieTexture* GetMovieTexture() const { return m_movie.get(); }

private:
    std::uint32_t m_flags = 0;
    std::string m_file;
    Action m_action = Action::Play;
    std::unique_ptr<MovieTexture> m_movie;
};

} // namespace Vell
