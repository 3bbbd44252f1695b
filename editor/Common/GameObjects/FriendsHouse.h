// FriendsHouse: the house where the avatar brings the friends it has rescued; an element of the
// level's chain of progress. Unlike other objects it saves the game when triggered by default.
#pragma once

#include "ProgressChainElement.h"

#include <cstdint>
#include <string>

class FriendsHouse : public Vell::RTTIClass<FriendsHouse, ProgressChainElement> {
public:
    FriendsHouse();

    static void RegisterProperties();

    std::int32_t GetCount() const { return m_count; }
    void SetCount(std::int32_t count) { m_count = count; }
    bool GetTakeAllFriends() const { return m_takeAllFriends; }
    void SetTakeAllFriends(bool takeAll) { m_takeAllFriends = takeAll; }
    // The Name of the bubble wall that the house opens.
    const std::string& GetBubbleWallName() const { return m_bubbleWallName; }
    void SetBubbleWallName(const std::string& name) { m_bubbleWallName = name; }

private:
    std::int32_t m_count = 1;
    bool m_takeAllFriends = false;
    std::string m_bubbleWallName;
};
