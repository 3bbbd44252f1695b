// What a game class of the level model builds on: the game object bases, the collection, the
// scene cache with the functions that build looks, and the enumerations of property values.
#pragma once

#include "Creature.h"
#include "Fruit.h"
#include "GameObject.h"
#include "GameObjectCollection.h"
#include "GamePropertyEnums.h"
#include "ProgressChainElement.h"
#include "SceneCache.h"
