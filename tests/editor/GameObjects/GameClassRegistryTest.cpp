#include "GameClassTable.h"

#include "ClassRegistry.h"
#include "GameObject.h"
#include "Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

// Test that each class of the table is registered under its row's exact name, with the row's
// registry base, concrete, created by name as an object of itself, with its own properties in
// order and typed as the row says, none of them read-only or load-only, and no metadata or
// collections of its own. Game classes are GameObjects with nothing but properties; the graphic
// classes are actors that inherit their engine bases' collections.
TEST(GameClassRegistry, EveryRowMatchesItsClassDescription)
{
    for (const GameClassRow& row : GameClassRows::All()) {
        SCOPED_TRACE(row.name);
        const bool game = row.kind == ClassKind::Game;
        const Vell::ClassInfo* description = Vell::ClassRegistry::Find(row.name);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->GetName(), row.name);
        ASSERT_NE(description->GetBase(), nullptr);
        EXPECT_EQ(description->GetBase()->GetName(), row.base);
        EXPECT_FALSE(description->IsAbstract());
        EXPECT_TRUE(description->GetMetadata().empty());
        EXPECT_TRUE(description->GetCollections(game).empty());
        EXPECT_TRUE(description->GetLoadOnlyProperties(game).empty());
        EXPECT_EQ(description->IsKindOf(&GameObject::GetStaticClassInfo()), game);
        if (!game) {
            EXPECT_TRUE(description->IsKindOf(Vell::ClassRegistry::Find("Vell::Actor")));
        }

        const std::vector<Vell::PropertyInfo*> properties = description->GetProperties(false);
        ASSERT_EQ(properties.size(), row.ownProperties.size());
        for (std::size_t i = 0; i < properties.size(); ++i) {
            EXPECT_EQ(properties[i]->GetName(), row.ownProperties[i].name) << "property " << i;
            EXPECT_EQ(std::type_index(properties[i]->GetType()), row.ownProperties[i].type) << properties[i]->GetName();
            EXPECT_EQ(properties[i]->GetFlags(), 0) << properties[i]->GetName();
            EXPECT_EQ(properties[i]->GetOwner(), description) << properties[i]->GetName();
        }

        std::unique_ptr<Vell::Object> object(description->CreateInstance());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClassInfo(), description);
    }
}

// Test the totals of the table: 63 game classes with 74 properties of their own, of which all
// but the four bases (59) can be placed, and the 6 graphic classes of levels.
TEST(GameClassRegistry, TheTableHoldsEveryClassOfTheLevelModel)
{
    const std::set<std::string> bases = {"GameObject", "Creature", "ProgressChainElement", "Fruit"};
    int games = 0, graphics = 0, placeable = 0;
    std::size_t gameProperties = 0;
    for (const GameClassRow& row : GameClassRows::All()) {
        if (row.kind == ClassKind::LevelGraphic) {
            ++graphics;
            continue;
        }
        ++games;
        gameProperties += row.ownProperties.size();
        placeable += bases.count(row.name) == 0;
    }
    EXPECT_EQ(games, 63);
    EXPECT_EQ(gameProperties, 74u);
    EXPECT_EQ(placeable, 59);
    EXPECT_EQ(graphics, 6);
    EXPECT_EQ(GameClassRows::All().size(), 69u);
}

// Test that no game class is registered without a row, so the tables cover the whole registry.
TEST(GameClassRegistry, EveryRegisteredGameClassHasARow)
{
    std::set<std::string> rows;
    for (const GameClassRow& row : GameClassRows::All())
        EXPECT_TRUE(rows.insert(row.name).second) << "second row for " << row.name;
    Vell::ClassRegistry::ForEach([&](Vell::ClassInfo* description) {
        if (description->IsKindOf(&GameObject::GetStaticClassInfo())) {
            EXPECT_TRUE(rows.count(description->GetName())) << "no row for " << description->GetName();
        }
    });
}

// Test that names are compared exactly: a differently cased name finds nothing.
TEST(GameClassRegistry, NamesAreCaseSensitive)
{
    EXPECT_NE(Vell::ClassRegistry::Find("GameObject"), nullptr);
    EXPECT_EQ(Vell::ClassRegistry::Find("gameobject"), nullptr);
    EXPECT_EQ(Vell::ClassRegistry::Find("Gameobject"), nullptr);
}
