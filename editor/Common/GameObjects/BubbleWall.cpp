/*
 * Gives the bubble wall the items scene's actor "BubbleWall" as its look.
 */
#include "BubbleWall.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(BubbleWall)

BubbleWall::BubbleWall() { TakeLook(*this, kItemsScene, "BubbleWall"); }
