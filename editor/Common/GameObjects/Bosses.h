// The bosses of the game: one class per boss, each showing its character from the game's scenes.
// Three of them carry settings of their own: the path the swimmer follows, whether the scout is
// the level's last, and the two messages of Dr. Urchin.
#pragma once

#include "GameObject.h"

#include <string>

class BossFighter : public Vell::RTTIClass<BossFighter, GameObject> {
public:
    BossFighter();
};

class BossSwimmer : public Vell::RTTIClass<BossSwimmer, GameObject> {
public:
    BossSwimmer();

    static void RegisterProperties();

    // The name of the first path vertex of the swimmer's path.
    const std::string& GetPathVertex() const { return m_pathVertex; }
    void SetPathVertex(const std::string& name) { m_pathVertex = name; }

private:
    std::string m_pathVertex;
};

class BossSeahorse : public Vell::RTTIClass<BossSeahorse, GameObject> {
public:
    BossSeahorse();
};

class BossScout : public Vell::RTTIClass<BossScout, GameObject> {
public:
    BossScout();

    static void RegisterProperties();

    bool GetFinal() const { return m_final; }
    void SetFinal(bool final) { m_final = final; }

private:
    bool m_final = false;
};

// Shown from its marker "Show", where the helper is visible.
class BossStealth : public Vell::RTTIClass<BossStealth, GameObject> {
public:
    BossStealth();
};

class BossFreezer : public Vell::RTTIClass<BossFreezer, GameObject> {
public:
    BossFreezer();
};

class BossSonar : public Vell::RTTIClass<BossSonar, GameObject> {
public:
    BossSonar();
};

// Shown by the demo of the turtles' scene.
class BossDefenders : public Vell::RTTIClass<BossDefenders, GameObject> {
public:
    BossDefenders();
};

// Shown by the demo of Dr. Urchin's scene.
class BossDrUrchin : public Vell::RTTIClass<BossDrUrchin, GameObject> {
public:
    BossDrUrchin();

    static void RegisterProperties();

    const std::string& GetWeakenMessage() const { return m_weakenMessage; }
    void SetWeakenMessage(const std::string& message) { m_weakenMessage = message; }
    const std::string& GetVulnerableMessage() const { return m_vulnerableMessage; }
    void SetVulnerableMessage(const std::string& message) { m_vulnerableMessage = message; }

private:
    std::string m_weakenMessage;
    std::string m_vulnerableMessage;
};
