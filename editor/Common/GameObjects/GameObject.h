// GameObject: the base of every placeable object of a level.
//
// A game object is data with a look: its persisted properties (Position, Name, Goal, GoalTarget,
// Target, SaveOnTrigger and those of its class) and one visual, a graphic copied from the game's
// scenes (SceneCache.h). No game logic runs in the editor.
//
// Units: Position is in level units; the level view and the actor tree work in world units,
// world = level x 256 (exact both ways, a power of two).
//
// Ownership and placement: the object owns its visual. While the object is shown, the visual is
// a child of the parent scene (the GameObjects scene of the level's main layer), inserted at
// index 0 so that the object placed or re-attached last is drawn over the others and hit first.
// The owner (the level window) is set and cleared by GameObjectCollection's hooks. An object
// must be taken out of its parent scene (SetParentScene(nullptr)) before it is destroyed.
//
// Every game class derives through Vell::RTTIClass and registers with VELL_REGISTER_CLASS in its
// source file; all of them, the bases included, can be created by their registered name.
#pragma once

#include "Object.h"
#include "Vector2.h"

#include <string>

class EditorWindow;

namespace Vell {
class Graphic;
class Scene;
} // namespace Vell

class GameObject : public Vell::RTTIClass<GameObject, Vell::Object> {
public:
    GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    // Fatal (assertion) while the object still has a parent scene; deletes the visual.
    ~GameObject() override;

    static void RegisterProperties();

    // Called once by the placement tool on an object it has just created by class name; never on
    // objects read from a file, pasted or cloned.
    virtual void InitNew();
    virtual void SetSelected(bool selected);
    // Position x 256.
    virtual Vell::Vector2 GetWorldPosition() const;
    // SetPosition with the point divided by 256.
    virtual void SetWorldPosition(const Vell::Vector2& world);
    // Runs after every SetPosition and when the object enters or leaves a collection.
    virtual void OnPlacementChanged();

    // Replaces the look; the object takes ownership of graphic (may be null) and deletes the old
    // one. A visual shown in a parent scene is swapped in place: the new one goes in front.
    void SetVisual(Vell::Graphic* graphic);
    Vell::Graphic* GetVisual() const { return m_visual; }
    // Moves the visual from the old parent scene to the new one (either may be null).
    void SetParentScene(Vell::Scene* scene);
    Vell::Scene* GetParentScene() const { return m_parentScene; }
    // The point in the coordinates of the root of the visual's tree; false without a visual.
    bool HitTest(const Vell::Vector2& point) const;

    EditorWindow* GetOwner() const { return m_owner; }
    void SetOwner(EditorWindow* owner) { m_owner = owner; }
    bool IsSelected() const { return m_selected; }

    // Goal is "[icon]text" or plain text. Splits it: "[clear]" and text without a leading '[' or
    // a closing ']' come back whole as text with an empty icon.
    void GetGoalParts(std::string& text, std::string& icon) const;
    // Joins them: an icon that is blank after trimming ' ' leaves just the text; otherwise the
    // untrimmed icon goes inside the brackets.
    void SetGoalParts(const std::string& text, const std::string& icon);

    // ---- Persisted properties ----------------------------------------------------------------
    const Vell::Vector2& GetPosition() const { return m_position; }
    // Stores, moves the visual to position x 256 world units, then OnPlacementChanged (also
    // without a visual).
    void SetPosition(const Vell::Vector2& position);
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetGoal() const { return m_goal; }
    void SetGoal(const std::string& goal) { m_goal = goal; }
    const std::string& GetGoalTarget() const { return m_goalTarget; }
    void SetGoalTarget(const std::string& target) { m_goalTarget = target; }
    const std::string& GetTarget() const { return m_target; }
    void SetTarget(const std::string& target) { m_target = target; }
    bool GetSaveOnTrigger() const { return m_saveOnTrigger; }
    void SetSaveOnTrigger(bool save) { m_saveOnTrigger = save; }

private:
    // Puts the visual in front of the parent scene's children when both exist.
    void ShowVisual();
    // Takes the visual out of the parent scene's children when both exist.
    void HideVisual();

    EditorWindow* m_owner = nullptr;
    Vell::Scene* m_parentScene = nullptr;
    Vell::Graphic* m_visual = nullptr;
    Vell::Vector2 m_position{0.0f, 0.0f};
    bool m_selected = false;
    std::string m_name;
    std::string m_goal;
    std::string m_goalTarget;
    std::string m_target;
    bool m_saveOnTrigger = false;
};
