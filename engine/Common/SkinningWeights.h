// Vell::SkinningWeights: up to four bones, each with a weight, that deform a skinned graphic or
// point through its parent's bone table (Vell::BoneTable).
//
// Bone index 0 names no bone; weights whose first index is 0 mean "not skinned" everywhere.
// Archive form: one single-line list of eight items, index and weight alternating
// ([ 1 0.50000 0 0.00000 0 0.00000 0 0.00000 ]).
#pragma once

#include "PropertyInfo.h"

#include <cstdint>
#include <cstring>

namespace Vell {

struct SkinningWeights {
    struct Pair {
        std::int32_t Bone;
        float Weight;
    };

    Pair Pairs[4] = {{0, 0.0f}, {0, 0.0f}, {0, 0.0f}, {0, 0.0f}};

    bool IsSkinned() const { return Pairs[0].Bone != 0; }
};

static_assert(sizeof(SkinningWeights) == 32);

// Bitwise: two weights are equal when all eight fields hold the same bits.
inline bool operator==(const SkinningWeights& a, const SkinningWeights& b)
{
    return std::memcmp(&a, &b, sizeof(SkinningWeights)) == 0;
}
inline bool operator!=(const SkinningWeights& a, const SkinningWeights& b) { return !(a == b); }

template <>
struct PropertyValue<SkinningWeights> {
    static SkinningWeights Read(IArchive& archive)
    {
        SkinningWeights weights;
        archive.BeginCollection();
        for (SkinningWeights::Pair& pair : weights.Pairs) {
            archive.BeginItem();
            pair.Bone = archive.ReadInt();
            archive.EndItem();
            archive.BeginItem();
            pair.Weight = archive.ReadFloat();
            archive.EndItem();
        }
        archive.EndCollection();
        return weights;
    }
    static void Write(OArchive& archive, const SkinningWeights& weights)
    {
        archive.BeginCollection(false);
        for (const SkinningWeights::Pair& pair : weights.Pairs) {
            archive.BeginItem();
            archive.WriteInt(pair.Bone);
            archive.EndItem();
            archive.BeginItem();
            archive.WriteFloat(pair.Weight);
            archive.EndItem();
        }
        archive.EndCollection();
    }
    static bool Equals(const SkinningWeights& a, const SkinningWeights& b) { return a == b; }
};

} // namespace Vell
