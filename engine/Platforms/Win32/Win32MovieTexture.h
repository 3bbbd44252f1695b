// Vell::Win32::MovieTexture: plays a Theora movie (an Ogg file, extension "ogv") into a Direct3D
// texture of its coded frame size.
//
// A second movie beside it, named after it with "_alpha" before the extension (movies/intro.ogv:
// movies/intro_alpha.ogv) and of the same frame size, gives the opacity of each pixel: its luma,
// where luma below 32 is fully transparent. An alpha movie of another size leaves the movie
// unopened; a missing one leaves the movie opaque.
//
// Timing: the play time accumulates the elapsed milliseconds; frames are decoded until one is
// due at or after the play time, and only that one is converted and uploaded, so a slow caller
// skips frames rather than falling behind. At its end a looping movie starts again from its first
// frame with play time 0; any other movie stops and keeps showing its last frame. A looping
// movie that has no frame at all stops too. A frame that cannot be decoded, in the movie or in its
// alpha movie (or headers that no longer read when a loop rewinds), stops the movie with the
// error logged; it keeps showing the last frame it uploaded.
//
// Main thread only (the upload reaches Direct3D).
#pragma once

#include "MovieTexture.h"
#include "Win32Texture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vell {
class FileStream;
class TheoraReader;
} // namespace Vell

namespace Vell::Win32 {

class MovieTexture : public Vell::MovieTexture {
public:
    // Opens the movie and its alpha movie. A name whose extension is not exactly "ogv", a file
    // the bundle system does not have, an alpha movie of another size, and headers that are
    // damaged or claim a frame larger than a texture can be (logged as an error) leave it
    // unopened. An adapter without A8R8G8B8 textures is fatal.
    MovieTexture(const std::string& fileName, bool loop);
    ~MovieTexture() override;
    MovieTexture(const MovieTexture&) = delete;
    MovieTexture& operator=(const MovieTexture&) = delete;

    // The embedded texture's IDirect3DTexture8; null when unopened.
    void* GetSystemHandle() override;

    bool IsOpen() const override { return m_open; }
    void Update(int milliseconds) override;
    void Pause() override { m_paused = true; }
    void Stop() override { m_stopped = true; }
    void Resume() override { m_paused = false; }
    bool IsPaused() const override { return m_paused; }
    bool IsStopped() const override { return m_stopped; }
    const std::string& GetFileName() const override { return m_fileName; }

    // Restarts both movies from their beginning with new readers.
    void Rewind();

    // The presentation time of the last decoded frame and the accumulated play time, in ms.
    std::int64_t GetFrameTime() const { return m_frameTime; }
    std::int64_t GetPlayTime() const { return m_playTime; }
    bool HasAlpha() const { return m_alphaReader != nullptr; }

private:
    // Rewind, with a damaged or refused header logged; false then, and no readers are left.
    bool OpenReaders();
    // Decodes frames of both movies until one is due at or after the play time, rewinding a
    // looping movie at its end (the stopped flag set at the end of any other).
    void DecodeDueFrame();
    // Converts the movie's last decoded frame (and the alpha movie's) into the Direct3D texture.
    void UploadFrame();

    bool m_open = false;
    bool m_paused = false;
    bool m_stopped = false;
    bool m_loop = false;
    std::string m_fileName;
    std::unique_ptr<FileStream> m_stream;
    std::unique_ptr<FileStream> m_alphaStream;
    std::unique_ptr<TheoraReader> m_reader;
    std::unique_ptr<TheoraReader> m_alphaReader;
    std::int64_t m_frameTime = 0;
    std::int64_t m_playTime = 0;
    PlainTexture m_texture;
};

} // namespace Vell::Win32
