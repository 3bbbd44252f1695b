#include "GameClassTable.h"

#include "ClassRegistry.h"
#include "GameObject.h"
#include "Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

// Test that each game class is registered under its row's exact name, with the row's registry
// base, concrete, created by name as an object of itself, with its own properties in order and
// typed as the row says, none of them read-only or load-only.
TEST(GameClassRegistry, EveryRowMatchesItsClassDescription)
{
    for (const GameClassRow& row : GameClassRows::All()) {
        SCOPED_TRACE(row.name);
        const Vell::ClassInfo* description = Vell::ClassRegistry::Find(row.name);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->GetName(), row.name);
        ASSERT_NE(description->GetBase(), nullptr);
        EXPECT_EQ(description->GetBase()->GetName(), row.base);
        EXPECT_FALSE(description->IsAbstract());
        EXPECT_TRUE(description->GetMetadata().empty());
        EXPECT_TRUE(description->GetCollections(true).empty());
        EXPECT_TRUE(description->GetLoadOnlyProperties(true).empty());
        EXPECT_TRUE(description->IsKindOf(&GameObject::GetStaticClassInfo()));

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
