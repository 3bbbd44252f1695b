// AreaTrigger: a rectangle of the level that triggers when the avatar enters it; Size is in level
// units. A disabled trigger is tinted orange so that the designer sees it is off.
#pragma once

#include "GameObject.h"
#include "Vector2.h"

#include <cstdint>

class AreaTrigger : public Vell::RTTIClass<AreaTrigger, GameObject> {
public:
    static constexpr std::uint32_t kDisabledTint = 0xFFFEA700u;

    AreaTrigger();

    static void RegisterProperties();

    bool GetEnabled() const { return m_enabled; }
    // Stores and tints the look white when true, kDisabledTint when false.
    void SetEnabled(bool enabled);
    const Vell::Vector2& GetSize() const { return m_size; }
    // Stores and sizes the look to Size x 256 world units.
    void SetSize(const Vell::Vector2& size);
    std::int32_t GetSecretAreaScore() const { return m_secretAreaScore; }
    void SetSecretAreaScore(std::int32_t score) { m_secretAreaScore = score; }

private:
    bool m_enabled = true;
    Vell::Vector2 m_size{3.0f, 3.0f};
    std::int32_t m_secretAreaScore = 0;
};
