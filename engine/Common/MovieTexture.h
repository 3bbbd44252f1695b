// Vell::MovieTexture: a texture that plays a movie, frame by frame, as its owner advances the
// clock. Its Direct3D form is Vell::Win32::MovieTexture.
//
// A movie texture that could not open its file stays usable: it is empty, draws nothing visible
// and its Update does nothing.
#pragma once

#include "Texture.h"

#include <string>

namespace Vell {

class MovieTexture : public Texture {
public:
    // The order of the virtual operations, after those of Texture, is the engine's.
    // The movie was opened and can play.
    virtual bool IsOpen() const = 0;
    // Advances the play time by the elapsed milliseconds and shows the frame due then.
    virtual void Update(int milliseconds) = 0;
    virtual void Pause() = 0;
    // A stopped movie stays stopped: Resume does not restart it.
    virtual void Stop() = 0;
    // Clears the paused flag only.
    virtual void Resume() = 0;
    virtual bool IsPaused() const = 0;
    virtual bool IsStopped() const = 0;
    // The file name given at construction.
    virtual const std::string& GetFileName() const = 0;
};

} // namespace Vell
