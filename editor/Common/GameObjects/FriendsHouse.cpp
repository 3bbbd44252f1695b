#include "FriendsHouse.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(FriendsHouse)

FriendsHouse::FriendsHouse()
{
    // The class's own default: a file stores SaveOnTrigger for a house only when it is false.
    SetSaveOnTrigger(true);
    TakeLook(*this, kItemsScene, "FriendsHouse");
}

void FriendsHouse::RegisterProperties()
{
    AddProperty("Count", &FriendsHouse::GetCount, &FriendsHouse::SetCount);
    AddProperty("TakeAllFriends", &FriendsHouse::GetTakeAllFriends, &FriendsHouse::SetTakeAllFriends);
    AddProperty("BubbleWallName", &FriendsHouse::GetBubbleWallName, &FriendsHouse::SetBubbleWallName);
}
