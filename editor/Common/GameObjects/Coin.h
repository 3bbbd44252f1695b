// Coin: a coin to pick up, of one of three sizes. Its look is scaled by the entry of the tuning
// list "CoinScale" for its Size, so designers see coins as large as the game draws them.
#pragma once

#include "GameObject.h"
#include "GamePropertyEnums.h"

#include <vector>

class Coin : public Vell::RTTIClass<Coin, GameObject> {
public:
    Coin();

    static void RegisterProperties();

    // The scale of a coin of the size: the list's entry for it, the last entry for sizes beyond
    // the list, the first for negative sizes (which no level should hold), 0 for an empty list.
    static float ScaleFor(CoinSize size, const std::vector<float>& scales);

    CoinSize GetSize() const { return m_size; }
    // Stores and scales the look by the tuning list's entry for the size.
    void SetSize(CoinSize size);
    bool GetIgnoredBySwimmer() const { return m_ignoredBySwimmer; }
    void SetIgnoredBySwimmer(bool ignored) { m_ignoredBySwimmer = ignored; }

private:
    CoinSize m_size = CoinSize::Small;
    bool m_ignoredBySwimmer = false;
};
