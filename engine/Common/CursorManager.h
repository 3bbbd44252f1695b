// Vell::CursorManager: the mouse cursors of the four player pointer devices, drawn as animated
// graphics.
//
// Graphics that want a cursor of their own while hovered register a cursor graphic here and keep
// the id (Vell::Graphic::SetCursor). A cursor graphic has a timeline with the markers "Loop"
// (played while it is shown) and "FadeOut" (played when it is replaced; a stop marker ends it).
// Each frame the engine application tells the manager which id lies under each player's pointer
// (SetCursor), updates the cursors (Update) and draws them over the scene (Render between
// AcquireResources and ReleaseResources). Switching cursors cross-fades: the old cursor plays
// "FadeOut" while the new one plays "Loop", and the old one is deleted when its timeline stops.
//
// For player 0 the cursor can be the operating system's: a descendant image named "SystemCursor"
// of the cursor graphic gives its texture and active point to the application's cursor, and
// the drawn descendant "StandardCursor" is hidden meanwhile.
//
// The manager owns the cursors it shows: they never wait in the actors' deferred-deletion list,
// so a cursor that stops with a stop-and-delete marker is deleted here, not by the frame's flush.
//
// Main thread only.
#pragma once

#include "Vector2.h"

#include <memory>
#include <utility>
#include <vector>

namespace Vell {

class Graphic;

class CursorManager {
public:
    static constexpr int kPlayers = 4;

    CursorManager() = default;
    // Leaves the application first when it is registered there, so that graphics destroyed
    // afterwards do not reach a deleted manager; then clears.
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
    // Deletes the copy registered under the id; 0 or an unknown id does nothing. Cursors shown
    // from it stay until they have faded out.
    void UnregisterCursor(int id);
    // The copy registered under the id, or null (always for 0).
    Graphic* FindTemplate(int id) const;
    int GetTemplateCount() const { return static_cast<int>(m_templates.size()); }

    // Shows the cursor of the id for the player (0 to 3; others are ignored): the current cursor
    // fades out and a new copy of the registered graphic plays from "Loop" at the player's
    // pointer. The id already shown changes nothing; 0 or an unregistered id shows none.
    void SetCursor(int player, int id);
    // Moves every cursor to its player's pointer and advances it; deletes those that stopped.
    void Update(int milliseconds);
    // Draws the cursors of every player whose pointer device is available, the current one on
    // top.
    void Render();
    void AcquireResources();
    void ReleaseResources();
    // Deletes every cursor and every registered graphic.
    void Clear();

    // Player 0's cursor shape goes to the operating system's cursor when the cursor graphic
    // provides one. Nothing in the engine changes it.
    bool GetUseSystemCursor() const { return m_useSystemCursor; }
    void SetUseSystemCursor(bool use) { m_useSystemCursor = use; }
    // The id last set for the player (0 for none or for an index that is no player).
    int GetCurrentId(int player) const;
    // The player's live cursors, older ones first and the current one last.
    const std::vector<std::unique_ptr<Graphic>>& GetCursors(int player) const;

private:
    // Shows the system cursor of a new cursor of player 0, or the invisible one.
    void ApplySystemCursor(Graphic& cursor);

    bool m_useSystemCursor = true;
    std::vector<std::unique_ptr<Graphic>> m_cursors[kPlayers];
    std::vector<std::pair<int, std::unique_ptr<Graphic>>> m_templates;
    int m_nextId = 1;
    int m_currentIds[kPlayers] = {0, 0, 0, 0};
};

} // namespace Vell
