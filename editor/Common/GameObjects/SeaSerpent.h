// SeaSerpent: a creature whose look is a chain laid out from the object's position: the head
// ("SeaSerpent" of the characters scene), PartsCount body parts ("SeaSerpentPart", each playing
// from frame 0) and the tail ("SeaSerpentTail"), head in front. The chain runs away from the
// direction of Rotation; the size shows in the scale of the parts and in their spacing, never in
// the scale of the container, which stays 1 (scale 1 for a Radius of 0.77).
//
// PartsCount is kept exactly as set and written back unchanged, whatever its value; the look
// shows at most MaxShownParts body parts, so that a damaged or hostile count cannot exhaust
// memory, and says so in the log.
#pragma once

#include "Creature.h"

#include <cstdint>

class SeaSerpent : public Vell::RTTIClass<SeaSerpent, Creature> {
public:
    static constexpr std::int32_t MaxShownParts = 1024;

    SeaSerpent();

    static void RegisterProperties();

    // Creature's scaling, then the container back to scale 1 and the chain laid out again.
    void SetRadius(float radius) override;

    float GetRotation() const { return m_rotation; }
    // Stores the angle (degrees) and lays the chain out again.
    void SetRotation(float degrees);
    std::int32_t GetPartsCount() const { return m_partsCount; }
    // Rebuilds head, body parts (none for a count of 0 or less) and tail unless the chain was
    // built for this count already, then lays them out.
    void SetPartsCount(std::int32_t count);
    // Places every graphic of the chain, head first: the head on the object's position, the
    // first body part 64 x s world units behind it, every further piece 97.28 x s further, each
    // at scale s = Radius / reference radius and turned by Rotation + 180.
    void LayoutParts();

private:
    float m_rotation = 0.0f;
    std::int32_t m_partsCount = 0;
    // Whether the chain has been built for m_partsCount yet: the first SetPartsCount always
    // builds.
    bool m_built = false;
};
