// The characters scene as the creature tests need it, in place of the shared look scenes
// (LookScenesFixture.h) while a test runs: every actor of "Data\characters.scene", each a 64 x 64
// image centred on its position and hit on its rectangle (no texture needed), and besides
//
//     "Crab"             a scene holding the image "Question"
//     "Puffer2"          the marker "Attack" at frame 3, "Chomper" "Editor" at 4, "DragonFish"
//                        "Normal" at 5
//     "SeaSerpentPart"   a scene holding the image "Scales", whose Rotation its timeline animates
//                        from 30 at frame 0 to 60 at frame 10
//
// A test may replace actors by other text (a look that is no graphic, a crab without its
// question mark).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace CreatureScenes {

// Actors of the scene format for replacing a look: one that is no graphic, a 64 x 64 image, and
// a scene holding the given actors.
std::string PlainActor(const std::string& name);
std::string Image(const std::string& name, const std::string& inner = "");
std::string Container(const std::string& name, const std::string& children);

// While it lives, "Data\characters.scene" is the creature tests' version with the replaced
// actors written as the text given for them, and the scene cache starts empty; afterwards the
// shared look scenes are back and the cache is empty again.
class Scoped {
public:
    explicit Scoped(const std::map<std::string, std::string>& replaced = {});
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
};

} // namespace CreatureScenes

// Tests that run with the creature tests' characters scene.
class CreatureSceneTest : public ::testing::Test {
private:
    CreatureScenes::Scoped m_scenes;
};
