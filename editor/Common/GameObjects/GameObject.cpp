/*
 * Implements the base game object. It owns one visual graphic, keeps it at the level position
 * times 256, and moves it into and out of the parent scene's children. SetVisual and
 * SetParentScene both hide the visual before changing state and show it after, so the scene never
 * keeps a replaced or detached graphic. Goal strings are split and joined in the "[icon]text"
 * form.
 */
#include "GameObject.h"

#include "Diagnostics.h"
#include "Graphic.h"
#include "Scene.h"
#include "StringUtils.h"

VELL_REGISTER_CLASS(GameObject)

namespace {

constexpr const char* kSourceFile = "GameObjects";
constexpr int kDestroyedInSceneLine = 52;

// World units per level unit.
constexpr float kWorldScale = 256.0f;

} // namespace

GameObject::GameObject() = default;

GameObject::~GameObject()
{
    // The scene would keep a dangling child: the editor takes the object out first.
    if (m_parentScene)
        Vell::AssertFailed(kSourceFile, kDestroyedInSceneLine);
    delete m_visual;
}

void GameObject::RegisterProperties()
{
    AddProperty("Position", &GameObject::GetPosition, &GameObject::SetPosition);
    AddProperty("Name", &GameObject::GetName, &GameObject::SetName);
    AddProperty("Goal", &GameObject::GetGoal, &GameObject::SetGoal);
    AddProperty("GoalTarget", &GameObject::GetGoalTarget, &GameObject::SetGoalTarget);
    AddProperty("Target", &GameObject::GetTarget, &GameObject::SetTarget);
    AddProperty("SaveOnTrigger", &GameObject::GetSaveOnTrigger, &GameObject::SetSaveOnTrigger);
}

void GameObject::InitNew() {}

void GameObject::SetSelected(bool selected) { m_selected = selected; }

// For example, level (1.5, -2) becomes world (384, -512).
Vell::Vector2 GameObject::GetWorldPosition() const { return m_position * kWorldScale; }

// Goes through SetPosition, so the visual moves and OnPlacementChanged runs, just as with a direct
// Position edit.
void GameObject::SetWorldPosition(const Vell::Vector2& world) { SetPosition(world / kWorldScale); }

void GameObject::OnPlacementChanged() {}

void GameObject::SetPosition(const Vell::Vector2& position)
{
    m_position = position;
    if (m_visual)
        m_visual->SetPosition(m_position * kWorldScale);
    OnPlacementChanged();
}

void GameObject::SetVisual(Vell::Graphic* graphic)
{
    // This must run before the delete. Otherwise the scene's children would still hold the freed
    // graphic.
    HideVisual();
    delete m_visual;
    m_visual = graphic;
    if (m_visual)
        m_visual->SetPosition(m_position * kWorldScale);
    ShowVisual();
}

void GameObject::SetParentScene(Vell::Scene* scene)
{
    // Hides the visual from the old scene while m_parentScene still points to it. ShowVisual then
    // inserts it into the new scene.
    HideVisual();
    m_parentScene = scene;
    ShowVisual();
}

bool GameObject::HitTest(const Vell::Vector2& point) const
{
    // The short-circuit returns false when there is no visual, without touching the graphic.
    return m_visual && m_visual->HitTestPoint(point);
}

void GameObject::ShowVisual()
{
    if (m_parentScene && m_visual)
        m_parentScene->GetChildren().InsertAt(0, m_visual, false);
}

void GameObject::HideVisual()
{
    if (m_parentScene && m_visual)
        m_parentScene->GetChildren().Remove(m_visual);
}

void GameObject::GetGoalParts(std::string& text, std::string& icon) const
{
    icon.clear();
    text = m_goal;
    // "[clear]" is excluded on purpose, so it comes back as text. "[star]Find it" splits into icon
    // "star" and text "Find it". The text and icon are set before these checks, so every early
    // return leaves the whole goal as text.
    if (m_goal == "[clear]" || m_goal.empty() || m_goal[0] != '[')
        return;
    const std::size_t close = m_goal.find(']');
    // A '[' with no ']', such as "[abc", falls back to the whole goal as text with an empty icon.
    if (close == std::string::npos)
        return;
    // close - 1 is the icon's length. "[]x" gives an empty icon and text "x".
    icon = m_goal.substr(1, close - 1);
    text = m_goal.substr(close + 1);
}

void GameObject::SetGoalParts(const std::string& text, const std::string& icon)
{
    // An icon of "  " leaves just the text. An icon of " a " gives "[ a ]text". The icon "clear"
    // with text "x" gives "[clear]x", which GetGoalParts splits again, because only the exact
    // string "[clear]" is kept whole.
    if (Vell::Trim(icon).empty())
        m_goal = text;
    else
        m_goal = "[" + icon + "]" + text;
}
