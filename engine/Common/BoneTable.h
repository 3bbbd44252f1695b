// Vell::BoneTable: the bone states an actor holds for the graphics and points below it.
//
// The Vell::Bone actors among an actor's children write their pose into their parent's table on
// every update; skinned children read it (Skin) when they compute their transforms. Entry 0 is
// never used: index 0 names no bone. The table only grows, up to MaxIndex + 1 entries: bone
// indices come from files, and an index beyond any real skeleton must not claim memory for a
// table of that length.
#pragma once

#include "Matrix32.h"
#include "SkinningWeights.h"
#include "Vector2.h"

#include <vector>

namespace Vell {

struct BoneState {
    float Angle = 0.0f; // degrees
    float Length = 0.0f;
    Vector2 Origin{0.0f, 0.0f};
    Vector2 End{0.0f, 0.0f};
    // Carries a point of the bones' reference pose to where the bone holds it now.
    Matrix32 SkinTransform = Matrix32::Identity();
};

class BoneTable {
public:
    // The largest bone index a table holds.
    static constexpr int MaxIndex = 65535;

    // The entry of the index, grown into the table with default states when needed. Index 0 is
    // the fatal assertion "Attempt to obtain bone with zero index"; an index outside 1..MaxIndex
    // is refused with CheckIndex's panic.
    BoneState& GetBone(int index);

    // Panics (source "Common/Skinning") with "Bone index <index> is out of range 0..65535" unless
    // 0 <= index <= MaxIndex. Bones check their indices with it as they are set, so that a file
    // naming an impossible bone is refused while it is read.
    static void CheckIndex(int index);

    // The point moved by its weighted bones: each pair with a bone inside the table contributes
    // weight x (point through the bone's skin transform). A total weight below 0 leaves the point
    // as it is; below 1 the missing weight keeps that share of the point in place; from 1 on the
    // sum is divided by the total.
    Vector2 Skin(const Vector2& point, const SkinningWeights& weights) const;

    int GetCount() const { return static_cast<int>(m_states.size()); }

private:
    std::vector<BoneState> m_states;
};

} // namespace Vell
