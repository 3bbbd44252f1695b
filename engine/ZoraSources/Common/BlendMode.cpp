/*
 * Looks up each blend mode in one table of blend factors and combine modes, indexed by the mode's
 * integer value. GetBlendFactors and BlendModeToCombineMode both read through EntryOf, so they
 * agree on the fallback for values outside the table. ApplyBlendMode sends only the factor pair to
 * the renderer.
 */
#include "BlendMode.h"

#include "PlatformRenderer.h"
#include "ZoraCommon.h"

#include <iterator>

namespace Vell {

namespace {

struct BlendEntry {
    BlendFactors factors;
    CombineMode combine;
};

// Indexed by BlendMode.
constexpr BlendEntry kBlendTable[] = {
    {{BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha}, CombineMode::Modulate},   // Default
    {{BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha}, CombineMode::Modulate},   // Alpha
    {{BlendFactor::SrcAlpha, BlendFactor::One}, CombineMode::Modulate},           // Add
    {{BlendFactor::DestColor, BlendFactor::InvSrcAlpha}, CombineMode::Modulate},  // Burn
    {{BlendFactor::DestColor, BlendFactor::One}, CombineMode::Modulate},          // Overlay
    {{BlendFactor::DestColor, BlendFactor::Zero}, CombineMode::Modulate},         // Modulate
    {{BlendFactor::DestColor, BlendFactor::SrcColor}, CombineMode::Modulate},     // Modulate2X
    {{BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha}, CombineMode::Silhouette}, // Silhouette
    {{BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha}, CombineMode::Opaque},     // Opaque
};

// With nine entries, valid indices run from 0 to 8. A value of 9 or -1 returns entry 0: SrcAlpha,
// InvSrcAlpha and Modulate.
const BlendEntry& EntryOf(BlendMode mode)
{
    const auto index = static_cast<std::int32_t>(mode);
    // The signed comparison rejects negative values before they can index the array.
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(kBlendTable)))
        return kBlendTable[0];
    return kBlendTable[index];
}

} // namespace

BlendFactors GetBlendFactors(BlendMode mode)
{
    return EntryOf(mode).factors;
}

CombineMode BlendModeToCombineMode(BlendMode mode)
{
    return EntryOf(mode).combine;
}

void ApplyBlendMode(BlendMode mode)
{
    const BlendFactors factors = GetBlendFactors(mode);
    // The combine mode is not sent here; callers take it separately from BlendModeToCombineMode.
    SubsystemBase<PlatformRenderer>::Get()->SetBlendFactors(factors.Source, factors.Destination);
}

} // namespace Vell
