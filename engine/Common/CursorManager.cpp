/*
 * Keeps per-player cursor graphics. Registered templates get increasing ids; changing a player's
 * cursor clones the template, plays the outgoing clone from its FadeOut marker and the new one
 * from Loop, and Update moves each clone to the player's pointer and deletes it once its timeline
 * stops. Player 0's cursor can also hand the application a system cursor image taken from a
 * SystemCursor child. Each removal takes graphics out of the manager's lists before deleting them,
 * because their destructors may call back into the manager.
 */
#include "CursorManager.h"

#include "Application.h"
#include "Diagnostics.h"
#include "Graphic.h"
#include "Image.h"
#include "InputSystem.h"
#include "TextureManager.h"

#include <cmath>
#include <cstdint>

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/CursorManager";
constexpr int kLoopMarkerLine = 43;
constexpr int kFadeOutMarkerLine = 44;

// The manager deletes its cursors itself when their timelines stop; one left in the deferred
// list would be deleted by the frame's flush while the manager still holds it.
void KeepOwned(Graphic& cursor)
{
    cursor.CancelDeleteLater();
}

void HideDescendant(Graphic& cursor, const char* name)
{
    // Only a child that is a Graphic is hidden; a missing child or one of another type is left
    // alone.
    if (Graphic* graphic = DynamicCast<Graphic>(cursor.FindChild(name, true)))
        graphic->SetVisible(false);
}

// Truncated and wrapped to 16 bits, as the system cursor's active point is held; a value no int
// holds (a damaged file's) gives 0.
int ToActivePoint(float value)
{
    // The negated test also rejects NaN. Example: 1e10 gives 0, while 40000.5 truncates to 40000
    // and wraps to -25536.
    if (!(std::fabs(value) < 2147483648.0f))
        return 0;
    return static_cast<std::int16_t>(static_cast<int>(value));
}
} // namespace

CursorManager::~CursorManager()
{
    // The application is unhooked only when it still points at this manager, so another manager
    // set there stays in place.
    Application* application = Application::Singleton::Peek();
    if (application && application->GetCursorManager() == this)
        application->SetCursorManager(nullptr);
    Clear();
}

CursorManager* CursorManager::Current()
{
    const Application* application = Application::Singleton::Peek();
    return application ? application->GetCursorManager() : nullptr;
}

//-----------------------------------------------------------------------------
// Registered cursor graphics
//-----------------------------------------------------------------------------
int CursorManager::RegisterCursor(const Graphic* cursor)
{
    // A null graphic registers nothing and returns 0, the id that FindTemplate and
    // UnregisterCursor treat as none.
    if (!cursor)
        return 0;
    // SetCursor later plays clones from both markers.
    if (!cursor->FindMarker("Loop"))
        AssertFailed(kSourceFile, kLoopMarkerLine, "Marker 'Loop' not found in cursor");
    if (!cursor->FindMarker("FadeOut"))
        AssertFailed(kSourceFile, kFadeOutMarkerLine, "Marker 'FadeOut' not found in cursor");
    const int id = m_nextId++;
    // A clone is stored, so the caller keeps its own graphic.
    m_templates.emplace_back(id, CloneGraphic(*cursor));
    return id;
}

void CursorManager::UnregisterCursor(int id)
{
    if (id == 0)
        return;
    for (auto it = m_templates.begin(); it != m_templates.end(); ++it) {
        if (it->first == id) {
            // Out of the list before it is deleted: its destructor may unregister cursors too.
            std::unique_ptr<Graphic> graphic = std::move(it->second);
            m_templates.erase(it);
            return;
        }
    }
}

Graphic* CursorManager::FindTemplate(int id) const
{
    if (id == 0)
        return nullptr;
    for (const auto& [templateId, graphic] : m_templates)
        if (templateId == id)
            return graphic.get();
    return nullptr;
}

int CursorManager::GetCurrentId(int player) const
{
    // An out-of-range player reads as id 0.
    return player >= 0 && player < kPlayers ? m_currentIds[player] : 0;
}

const std::vector<std::unique_ptr<Graphic>>& CursorManager::GetCursors(int player) const
{
    // A static empty vector, so the returned reference stays valid for any player index.
    static const std::vector<std::unique_ptr<Graphic>> none;
    return player >= 0 && player < kPlayers ? m_cursors[player] : none;
}

//-----------------------------------------------------------------------------
// Showing cursors
//-----------------------------------------------------------------------------
void CursorManager::ApplySystemCursor(Graphic& cursor)
{
    Application* application = Application::Singleton::Peek();
    Image* image = m_useSystemCursor ? DynamicCast<Image>(cursor.FindChild("SystemCursor", true)) : nullptr;
    // With the system cursor off, or no SystemCursor image in the clone, the application's cursor
    // is reset to an empty name at 0, 0.
    if (!image) {
        if (application)
            application->SetCursor(std::string(), 0, 0);
        return;
    }
    image->SetVisible(false);
    const std::string name = TextureManager::NormalizeName(image->ResolvePath(image->GetTexturePath()));
    const Vector2& size = image->GetSize();
    const Vector2& pivot = image->GetPivot();
    // The active point is size times pivot: a 32 by 32 image with pivot 0.5, 0.5 gives 16, 16.
    if (application)
        application->SetCursor(name, ToActivePoint(size.X * pivot.X), ToActivePoint(size.Y * pivot.Y));
}

void CursorManager::SetCursor(int player, int id)
{
    // Setting the same id again does nothing, so the running cursor is not restarted.
    if (player < 0 || player >= kPlayers || id == m_currentIds[player])
        return;
    m_currentIds[player] = id;
    std::vector<std::unique_ptr<Graphic>>& cursors = m_cursors[player];
    // Only the newest clone is faded; older ones were already sent to FadeOut by earlier calls.
    if (!cursors.empty()) {
        cursors.back()->PlayFromMarker("FadeOut");
        KeepOwned(*cursors.back());
    }
    const Graphic* cursorTemplate = FindTemplate(id);
    // For id 0 or an unknown id the id is still stored and the old cursor fades, leaving the
    // player without a cursor once it stops; the application's system cursor is not changed on
    // this path.
    if (!cursorTemplate)
        return;
    std::unique_ptr<Graphic> cursor = CloneGraphic(*cursorTemplate);
    if (!cursor)
        return;
    // Only player 0 drives the application's system cursor.
    if (player == 0)
        ApplySystemCursor(*cursor);
    cursor->PlayFromMarker("Loop");
    if (const InputDevice* device = GetPlayerInputDevice(player))
        cursor->SetPosition(device->GetPointerPosition());
    cursor->UpdateStep(0);
    KeepOwned(*cursor);
    cursors.push_back(std::move(cursor));
}

void CursorManager::Update(int milliseconds)
{
    for (int player = 0; player < kPlayers; ++player) {
        std::vector<std::unique_ptr<Graphic>>& cursors = m_cursors[player];
        if (cursors.empty())
            continue;
        const InputDevice* device = GetPlayerInputDevice(player);
        // Without a device the cursors keep their last position; the zero vector is never applied.
        const Vector2 pointer = device ? device->GetPointerPosition() : Vector2(0.0f, 0.0f);
        for (std::size_t i = 0; i < cursors.size();) {
            Graphic& cursor = *cursors[i];
            if (device)
                cursor.SetPosition(pointer);
            cursor.Update(milliseconds);
            // Called after Update, because the timeline may have scheduled a deferred delete
            // during it.
            KeepOwned(cursor);
            HideDescendant(cursor, "SystemCursor");
            // With the system cursor in use, the StandardCursor child is hidden as well.
            if (m_useSystemCursor)
                HideDescendant(cursor, "StandardCursor");
            if (cursor.IsPlaying()) {
                ++i;
                continue;
            }
            // Out of the list before it is deleted, as in UnregisterCursor.
            std::unique_ptr<Graphic> stopped = std::move(cursors[i]);
            // i is not advanced after an erase, because the next cursor has moved into slot i.
            cursors.erase(cursors.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void CursorManager::Render()
{
    for (int player = 0; player < kPlayers; ++player) {
        const InputDevice* device = GetPlayerInputDevice(player);
        // Cursors of a player whose device is missing or unavailable are not drawn, but Update
        // still advances them.
        if (!device || !device->IsAvailable())
            continue;
        for (const std::unique_ptr<Graphic>& cursor : m_cursors[player])
            cursor->RenderSubtree();
    }
}

void CursorManager::AcquireResources()
{
    // Inactive cursors are skipped, in ReleaseResources as well.
    for (const std::vector<std::unique_ptr<Graphic>>& cursors : m_cursors)
        for (const std::unique_ptr<Graphic>& cursor : cursors)
            if (cursor->IsActive())
                cursor->AcquireResources();
}

void CursorManager::ReleaseResources()
{
    for (const std::vector<std::unique_ptr<Graphic>>& cursors : m_cursors)
        for (const std::unique_ptr<Graphic>& cursor : cursors)
            if (cursor->IsActive())
                cursor->ReleaseResources();
}

void CursorManager::Clear()
{
    // Out of the manager before they are deleted: their destructors may call back into it.
    std::vector<std::unique_ptr<Graphic>> cursors[kPlayers];
    for (int player = 0; player < kPlayers; ++player)
        cursors[player].swap(m_cursors[player]);
    std::vector<std::pair<int, std::unique_ptr<Graphic>>> templates;
    templates.swap(m_templates);
}

} // namespace Vell
