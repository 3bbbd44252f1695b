/*
 * Checks bone indices, grows the table on demand and blends a point through the weighted bones'
 * skin transforms.
 */
#include "BoneTable.h"

#include "Diagnostics.h"
#include "Strings.h"

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/Skinning";
constexpr int kZeroIndexLine = 24;
constexpr int kIndexRangeLine = 31;
} // namespace

void BoneTable::CheckIndex(int index)
{
    if (index < 0 || index > MaxIndex)
        Panic(kSourceFile, kIndexRangeLine, Sprintf("Bone index %d is out of range 0..%d", index, MaxIndex));
}

BoneState& BoneTable::GetBone(int index)
{
    if (index == 0)
        AssertFailed(kSourceFile, kZeroIndexLine, "Attempt to obtain bone with zero index");
    CheckIndex(index);
    if (index >= GetCount())
        m_states.resize(static_cast<std::size_t>(index) + 1);
    return m_states[static_cast<std::size_t>(index)];
}

Vector2 BoneTable::Skin(const Vector2& point, const SkinningWeights& weights) const
{
    Vector2 result(0.0f, 0.0f);
    float total = 0.0f;
    for (const SkinningWeights::Pair& pair : weights.Pairs) {
        // Pairs naming bone 0, a negative index or an entry the table lacks are skipped and add no
        // weight.
        if (pair.Bone <= 0 || pair.Bone >= GetCount())
            continue;
        result += m_states[static_cast<std::size_t>(pair.Bone)].SkinTransform.TransformPoint(point) * pair.Weight;
        total += pair.Weight;
    }
    if (total < 0.0f)
        return point;
    // Example: one bone with weight 0.25 gives 0.25 × moved point + 0.75 × point, while weights 1
    // and 1 give the average of the two moved points.
    if (total < 1.0f)
        return result + point * (1.0f - total);
    return result / total;
}

} // namespace Vell
