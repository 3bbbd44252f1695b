#include "Geyser.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Geyser)

Geyser::Geyser()
{
    // "Max" shows the eruption at its height, so the designer sees how far it reaches.
    TakeLook(*this, kItemsScene, "Geyser", "Max");
    SetDirection(m_direction);
}

void Geyser::RegisterProperties()
{
    AddProperty("Enabled", &Geyser::GetEnabled, &Geyser::SetEnabled);
    AddProperty("Direction", &Geyser::GetDirection, &Geyser::SetDirection);
    AddProperty("InitialDelay", &Geyser::GetInitialDelay, &Geyser::SetInitialDelay);
    AddProperty("IdleTime", &Geyser::GetIdleTime, &Geyser::SetIdleTime);
    AddProperty("EruptionTime", &Geyser::GetEruptionTime, &Geyser::SetEruptionTime);
}

void Geyser::SetDirection(float degrees)
{
    m_direction = degrees;
    TurnLook(*this, m_direction - 90.0f);
}
