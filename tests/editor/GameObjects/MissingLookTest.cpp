#include "Creature.h"

#include "GameClassTable.h"
#include "CreatureScenes.h"
#include "ObjectsTestSupport.h"

#include "ClassRegistry.h"
#include "Graphic.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using CreatureScenes::Container;
using CreatureScenes::Image;
using CreatureScenes::PlainActor;

// Test that a creature whose scene supplies no graphic for its look, for a part of a composite
// look or for the crab's question mark is made without it, with a warning naming what is
// missing, and that every setter and the placement hook then work on what is there.
TEST(MissingLooks, ACreatureIsMadeWithoutTheGraphicsItsSceneLacks)
{
    struct Row {
        const char* className;
        std::map<std::string, std::string> replaced;
        const char* warning;
        int pieces; // children of the look; -1: no look at all, 0: a look that is no composite
    };
    const Row rows[] = {
        {"Stem", {{"Stem", PlainActor("Stem")}}, "Actor Stem in scene Data\\characters.scene is not a graphic", -1},
        {"Puffer", {{"Puffer2", PlainActor("Puffer2")}}, "Actor Puffer2 in scene", -1},
        {"Crab", {{"Crab", PlainActor("Crab")}}, "Actor Crab in scene", -1},
        {"Crab", {{"Crab", Image("Crab")}}, "The look of Crab in scene Data\\characters.scene has no graphic \"Question\"", 0},
        {"Crab",
         {{"Crab", Container("Crab", PlainActor("Question"))}},
         "has no graphic \"Question\" among its children",
         0},
        // The question mark must be a direct child.
        {"Crab",
         {{"Crab", Container("Crab", Container("Shell", Image("Question")))}},
         "has no graphic \"Question\"",
         0},
        {"SeaHog", {{"SeaHog", PlainActor("SeaHog")}}, "Actor SeaHog in scene", 2},
        {"SeaSerpent", {{"SeaSerpentPart", PlainActor("SeaSerpentPart")}}, "Actor SeaSerpentPart in scene", 2},
        {"SeaSerpent",
         {{"SeaSerpent", PlainActor("SeaSerpent")}, {"SeaSerpentTail", PlainActor("SeaSerpentTail")}},
         "Actor SeaSerpentTail in scene",
         10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.className) + " without " + row.replaced.begin()->first);
        CreatureScenes::Scoped scenes(row.replaced);
        LogCapture capture;
        const Vell::ClassInfo* description = Vell::ClassRegistry::Find(row.className);
        ASSERT_NE(description, nullptr);
        std::unique_ptr<Vell::Object> object(description->CreateInstance());
        auto* creature = Vell::DynamicCast<Creature>(object.get());
        ASSERT_NE(creature, nullptr);
        EXPECT_NE(capture.log.find(row.warning), std::string::npos) << capture.log;

        if (row.pieces < 0) {
            EXPECT_EQ(creature->GetVisual(), nullptr);
        } else {
            ASSERT_NE(creature->GetVisual(), nullptr);
            if (row.pieces > 0) {
                EXPECT_EQ(creature->GetVisual()->GetChildren().GetCount(), static_cast<std::uint32_t>(row.pieces));
            }
        }

        // Every setter runs on what there is, and the object still reads and writes.
        std::unique_ptr<Vell::Object> defaults(description->CreateInstance());
        for (const Vell::PropertyInfo* property : description->GetProperties(true))
            ASSERT_TRUE(GeneratePropertyValue(*property, *object, *defaults)) << property->GetName();
        Vell::Scene level;
        creature->SetParentScene(&level);
        level.Update(0);
        EXPECT_FALSE(creature->HitTest(Vell::Vector2(-1e6f, -1e6f)));
        creature->SetParentScene(nullptr);
        EXPECT_NE(WriteText(*object).find("\tRadius "), std::string::npos);
    }
}
