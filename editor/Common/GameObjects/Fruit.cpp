/*
 * Registers Fruit by name; its default constructor adds nothing to GameObject.
 */
#include "Fruit.h"

VELL_REGISTER_CLASS(Fruit)

Fruit::Fruit() = default;
