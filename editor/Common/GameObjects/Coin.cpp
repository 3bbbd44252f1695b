/*
 * Registers Coin, takes its items-scene look at the marker "Stand" and exposes Size and
 * IgnoredBySwimmer. SetSize scales the look by the config's CoinScale entry, read at each call.
 */
#include "Coin.h"

#include "GameConfig.h"
#include "LookScenes.h"

#include <algorithm>

VELL_REGISTER_CLASS(Coin)

Coin::Coin()
{
    TakeLook(*this, kItemsScene, "Coin", "Stand");
    // Applies the default Small size's scale to the new look.
    SetSize(m_size);
}

void Coin::RegisterProperties()
{
    AddProperty("Size", &Coin::GetSize, &Coin::SetSize);
    AddProperty("IgnoredBySwimmer", &Coin::GetIgnoredBySwimmer, &Coin::SetIgnoredBySwimmer);
}

float Coin::ScaleFor(CoinSize size, const std::vector<float>& scales)
{
    if (scales.empty())
        return 0.0f;
    // A negative size would index before the list.
    const long last = static_cast<long>(scales.size()) - 1;
    // For example, with three entries size 5 clamps to index 2 and size -1 to index 0.
    return scales[static_cast<std::size_t>(std::clamp<long>(static_cast<long>(size), 0, last))];
}

void Coin::SetSize(CoinSize size)
{
    m_size = size;
    ScaleLook(*this, ScaleFor(m_size, g_gameConfig.CoinScale));
}
