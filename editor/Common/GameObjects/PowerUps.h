// The power-ups: for each, the plant that grows it and its fruit. None has settings of its own;
// the fruits are Fruits, so the editor can tell them apart from the plants.
#pragma once

#include "Fruit.h"
#include "GameObject.h"

class PlantSpeedBurst : public Vell::RTTIClass<PlantSpeedBurst, GameObject> {
public:
    PlantSpeedBurst();
};

class FruitSpeedBurst : public Vell::RTTIClass<FruitSpeedBurst, Fruit> {
public:
    FruitSpeedBurst();
};

class PlantSuperGlow : public Vell::RTTIClass<PlantSuperGlow, GameObject> {
public:
    PlantSuperGlow();
};

class FruitSuperGlow : public Vell::RTTIClass<FruitSuperGlow, Fruit> {
public:
    FruitSuperGlow();
};

class PlantZoraBlast : public Vell::RTTIClass<PlantZoraBlast, GameObject> {
public:
    PlantZoraBlast();
};

class FruitZoraBlast : public Vell::RTTIClass<FruitZoraBlast, Fruit> {
public:
    FruitZoraBlast();
};

class PlantFortune : public Vell::RTTIClass<PlantFortune, GameObject> {
public:
    PlantFortune();
};

class FruitFortune : public Vell::RTTIClass<FruitFortune, Fruit> {
public:
    FruitFortune();
};

class PlantSticky : public Vell::RTTIClass<PlantSticky, GameObject> {
public:
    PlantSticky();
};

class FruitSticky : public Vell::RTTIClass<FruitSticky, Fruit> {
public:
    FruitSticky();
};
