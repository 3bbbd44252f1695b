#include "CursorManager.h"

#include "Application.h"
#include "Diagnostics.h"
#include "Graphic.h"

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/CursorManager";
constexpr int kLoopMarkerLine = 43;
constexpr int kFadeOutMarkerLine = 44;
} // namespace

CursorManager::~CursorManager()
{
    Application* application = Application::Singleton::Peek();
    if (application && application->GetCursorManager() == this)
        application->SetCursorManager(nullptr);
    // Taken out before they are deleted: their destructors must not find themselves here.
    std::vector<std::pair<int, std::unique_ptr<Graphic>>> templates;
    templates.swap(m_templates);
}

CursorManager* CursorManager::Current()
{
    const Application* application = Application::Singleton::Peek();
    return application ? application->GetCursorManager() : nullptr;
}

int CursorManager::RegisterCursor(const Graphic* cursor)
{
    if (!cursor)
        return 0;
    if (!cursor->FindMarker("Loop"))
        AssertFailed(kSourceFile, kLoopMarkerLine, "Marker 'Loop' not found in cursor");
    if (!cursor->FindMarker("FadeOut"))
        AssertFailed(kSourceFile, kFadeOutMarkerLine, "Marker 'FadeOut' not found in cursor");
    const int id = m_nextId++;
    std::unique_ptr<Actor> clone(cursor->Clone());
    std::unique_ptr<Graphic> graphic(DynamicCast<Graphic>(clone.get()));
    if (graphic)
        clone.release();
    m_templates.emplace_back(id, std::move(graphic));
    return id;
}

void CursorManager::UnregisterCursor(int id)
{
    if (id == 0)
        return;
    for (auto it = m_templates.begin(); it != m_templates.end(); ++it) {
        if (it->first == id) {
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

} // namespace Vell
