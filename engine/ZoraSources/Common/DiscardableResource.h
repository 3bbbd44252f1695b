// A device resource that must be dropped before the device is reset (render-target textures).
// It re-creates its device objects itself when it is next used.
#pragma once

class DiscardableResource {
public:
    // Releases the resource's device objects.
    virtual void Discard() = 0;

protected:
    ~DiscardableResource() = default;
};
