// Vell::CursorManager: the mouse cursors of the four player pointer devices, drawn as animated
// graphics.
//
// Graphics that want a cursor of their own while hovered register a cursor graphic here and keep
// the id (Vell::Graphic::SetCursor). A cursor graphic has a timeline with the markers "Loop"
// (played while it is shown) and "FadeOut" (played when it is replaced). The engine application
// owns the one instance. This is the registry of cursor graphics; showing, cross-fading and
// drawing the cursors of each player join it with the input system.
//
// Main thread only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace Vell {

class Graphic;

class CursorManager {
public:
    CursorManager() = default;
    // Leaves the application first when it is registered there, so that graphics destroyed
    // afterwards do not reach a deleted manager; then deletes the registered graphics.
    ~CursorManager();
    CursorManager(const CursorManager&) = delete;
    CursorManager& operator=(const CursorManager&) = delete;

    // The application's cursor manager, or null; never creates the application.
    static CursorManager* Current();

    // Stores a copy of the cursor graphic under a new id (ids start at 1 and are never reused)
    // and returns the id; the caller keeps the graphic. 0 for null. The graphic must have the
    // markers "Loop" and "FadeOut" (assertions "Marker 'Loop' not found in cursor" and
    // "Marker 'FadeOut' not found in cursor").
    int RegisterCursor(const Graphic* cursor);
    // Deletes the copy registered under the id; 0 or an unknown id does nothing.
    void UnregisterCursor(int id);
    // The copy registered under the id, or null (always for 0).
    Graphic* FindTemplate(int id) const;
    int GetTemplateCount() const { return static_cast<int>(m_templates.size()); }

    // The cursor of the player (0 to 3) becomes the one registered under the id (0: none); the
    // previous one fades out.
    void SetCursor(int player, int id);
    // Moves the players' cursors to their pointers and advances them; removes faded ones.
    void Update(int milliseconds);
    // Draws the cursors of the available players, the current one on top.
    void Render();
    void AcquireResources();
    void ReleaseResources();
    // Deletes every cursor and every registered graphic.
    void Clear();

private:
    std::vector<std::pair<int, std::unique_ptr<Graphic>>> m_templates;
    int m_nextId = 1;
};

} // namespace Vell
