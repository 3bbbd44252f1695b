// Crusher: a moving obstacle that travels Distance (level units; the sign gives the direction)
// along one axis and back. Visual chooses its look (CrusherVisual); a look that must fit the
// walls it moves between limits Distance and is turned to the direction of travel.
//
// Because stored values go through the setters when a level is read, Distance is limited by the
// Visual in force when it is set and again whenever Visual or Horizontal is set afterwards:
// levels rely on that order.
#pragma once

#include "GameObject.h"
#include "GamePropertyEnums.h"

#include <string>

class Crusher : public Vell::RTTIClass<Crusher, GameObject> {
public:
    Crusher();

    static void RegisterProperties();

    // A crusher placed from the Objects pane is a hammer fish; one read from a level without a
    // stored Visual has none.
    void InitNew() override;

    // The direction of travel in degrees: along X when Horizontal (0 for a positive Distance,
    // else 180), along Y otherwise (90 for a positive Distance, else 270).
    float GetOrientationAngle() const;
    // For a Visual of 2 to 13: limits Distance by the look and turns the look to
    // GetOrientationAngle() - 90. Nothing for other values.
    void UpdateOrientation();

    CrusherVisual GetVisual() const { return m_visual; }
    // Stores, rebuilds the look for a value of 0 to 13 (any other keeps the current look), then
    // UpdateOrientation.
    void SetVisual(CrusherVisual visual);
    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool GetHorizontal() const { return m_horizontal; }
    void SetHorizontal(bool horizontal);
    bool GetInitiallyClosed() const { return m_initiallyClosed; }
    void SetInitiallyClosed(bool closed) { m_initiallyClosed = closed; }
    float GetDistance() const { return m_distance; }
    void SetDistance(float distance);
    float GetInitialDelay() const { return m_initialDelay; }
    void SetInitialDelay(float seconds) { m_initialDelay = seconds; }
    float GetForwardDelay() const { return m_forwardDelay; }
    void SetForwardDelay(float seconds) { m_forwardDelay = seconds; }
    float GetBackDelay() const { return m_backDelay; }
    void SetBackDelay(float seconds) { m_backDelay = seconds; }
    float GetForwardSpeed() const { return m_forwardSpeed; }
    void SetForwardSpeed(float speed) { m_forwardSpeed = speed; }
    float GetBackwardSpeed() const { return m_backwardSpeed; }
    void SetBackwardSpeed(float speed) { m_backwardSpeed = speed; }
    const std::string& GetSoundPreset() const { return m_soundPreset; }
    void SetSoundPreset(const std::string& preset) { m_soundPreset = preset; }

private:
    // Replaces the look by the one of the visual; a value without a look keeps the current one.
    void BuildLook(CrusherVisual visual);

    CrusherVisual m_visual = CrusherVisual::None;
    bool m_enabled = true;
    bool m_horizontal = false;
    bool m_initiallyClosed = false;
    float m_distance = 1.0f;
    float m_initialDelay = 0.0f;
    float m_forwardDelay = 1.0f;
    float m_backDelay = 1.0f;
    float m_forwardSpeed = 1.0f;
    float m_backwardSpeed = 1.0f;
    std::string m_soundPreset;
};
