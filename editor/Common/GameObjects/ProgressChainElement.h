// ProgressChainElement: the base of the objects that make up the level's chain of progress
// (Exit, FriendsHouse). An Order below 1 means the element has no place in the chain yet.
#pragma once

#include "GameObject.h"

#include <cstdint>

class ProgressChainElement : public Vell::RTTIClass<ProgressChainElement, GameObject> {
public:
    ProgressChainElement();

    static void RegisterProperties();

    std::int32_t GetOrder() const { return m_order; }
    void SetOrder(std::int32_t order) { m_order = order; }

private:
    std::int32_t m_order = 0;
};
