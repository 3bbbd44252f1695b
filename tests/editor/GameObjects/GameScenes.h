// The game's scene files, written small for the tests: every actor that the looks of the game
// classes take, with the markers, containers and timelines the looks rely on, each a 64 x 64
// image centred on its position and hit on its rectangle (no texture needed) unless said
// otherwise. A global test environment writes them under the mounted data root before the first
// test, so that every game class can be created by name anywhere in the test binary.
//
//     "Data\characters.scene"   the creatures and the other characters; "Crab" holds the image
//                               "Question"; "Puffer2" has the marker "Attack", "Chomper"
//                               "Editor", "DragonFish" "Normal"; "SeaSerpentPart" holds an image
//                               whose Rotation its timeline animates (30 at frame 0); "Eel" has
//                               the scale (2, 0.5)
//     "Data\items.scene"        the items and mechanisms; "CoralBarb" holds a deeper "CoralBarb";
//                               "Geyser" has the marker "Max", "Exit" "Idle", "Coin" "Stand"
//     "Data\effects.scene"      "DefaultLight" and "OcclusionCircle"
//     the two demo scenes       "Demo"
#pragma once

#include <map>
#include <string>

namespace GameScenes {

// The text of the test characters scene; an actor named in replaced is written as the text given
// there (a whole object of the archive, any class) instead of its usual self.
std::string CharactersText(const std::map<std::string, std::string>& replaced = {});

// While it lives, "Data\characters.scene" holds CharactersText(replaced) and the scene cache
// starts empty; afterwards the usual file is back and the cache empty again.
class ReplacedCharacters {
public:
    explicit ReplacedCharacters(const std::map<std::string, std::string>& replaced);
    ~ReplacedCharacters();
    ReplacedCharacters(const ReplacedCharacters&) = delete;
    ReplacedCharacters& operator=(const ReplacedCharacters&) = delete;
};

// Actors of the archive for replacing a look: one that is no graphic, a 64 x 64 image, and a
// scene holding the given actors.
std::string PlainActor(const std::string& name);
std::string Image(const std::string& name, const std::string& inner = "");
std::string Container(const std::string& name, const std::string& children);

} // namespace GameScenes
