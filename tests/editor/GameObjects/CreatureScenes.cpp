/*
 * Builds actor text in the level format, with tab indents and CRLF line ends, from small pieces: a
 * bare actor, a 64 by 64 image with a centered pivot, a scene holding children, and images
 * carrying a marker or a rotation animator. Scoped writes the assembled characters scene into the
 * test data root on construction and calls LookScenes::Write when destroyed.
 */
#include "CreatureScenes.h"

#include "LookScenesFixture.h"
#include "ObjectsTestSupport.h"
#include "SceneCache.h"

#include <string>
#include <utility>
#include <vector>

namespace CreatureScenes {

std::string PlainActor(const std::string& name) { return "\"Vell::Actor\" {\r\n\tName \"" + name + "\"\r\n}\r\n"; }

std::string Image(const std::string& name, const std::string& inner)
{
    // The inner text lands after HitTestMethod and before the closing brace, so callers pass whole
    // field lines.
    return "\"Vell::Image\" {\r\n\tName \"" + name
           + "\"\r\n\tSize [ 64.00000 64.00000 ]\r\n\tPivot [ 0.50000 0.50000 ]\r\n\tHitTestMethod 0\r\n" + inner
           + "}\r\n";
}

std::string Container(const std::string& name, const std::string& children)
{
    return "\"Vell::Scene\" {\r\n\tName \"" + name + "\"\r\n\tActors [\r\n" + children + "\t]\r\n" + "}\r\n";
}

namespace {

std::string WithMarker(const std::string& name, const std::string& marker, int frame)
{
    return Image(name, "\tMarkers [\r\n\"Vell::Marker\" {\r\n\tName \"" + marker + "\"\r\n\tFrame "
                           + std::to_string(frame) + "\r\n}\r\n\t]\r\n");
}

std::string AnimatedPart(const std::string& name)
{
    // The part is a scene whose one child, Scales, animates Rotation from 30 at frame 0 to 60 at
    // frame 10.
    return Container(name, Image("Scales", "\tAnimators [\r\n"
                                           "\"Vell::TypedAnimator<float>\" {\r\n"
                                           "\tProperty \"Rotation@Vell::Graphic\"\r\n"
                                           "\tFrames [ 0 10 ]\r\n"
                                           "\tAttributes [ 0 0 ]\r\n"
                                           "\tKeys [ 30.00000 60.00000 ]\r\n"
                                           "}\r\n"
                                           "\t]\r\n"));
}

std::string CharactersText(const std::map<std::string, std::string>& replaced)
{
    // These names get a shaped actor instead of a plain image: Crab holds a Question image, three
    // images carry a named marker at a frame, and SeaSerpentPart holds an animated child.
    const std::map<std::string, std::string> special{
        {"Crab", Container("Crab", Image("Question"))},
        {"Puffer2", WithMarker("Puffer2", "Attack", 3)},
        {"Chomper", WithMarker("Chomper", "Editor", 4)},
        {"DragonFish", WithMarker("DragonFish", "Normal", 5)},
        {"SeaSerpentPart", AnimatedPart("SeaSerpentPart")},
    };
    std::string children;
    for (const std::string& name : LookScenes::ActorsOf("Data\\characters.scene")) {
        // A caller's replacement wins over the special text, and any other name falls back to a
        // plain image, so the scene has one actor per name from ActorsOf, in its order.
        if (const auto found = replaced.find(name); found != replaced.end())
            children += found->second;
        else if (const auto own = special.find(name); own != special.end())
            children += own->second;
        else
            children += Image(name);
    }
    return Container("root", children);
}

} // namespace

Scoped::Scoped(const std::map<std::string, std::string>& replaced)
{
    ObjectsTest::DataRoot::Get().Put("Data/characters.scene", CharactersText(replaced));
    // Cleared after the write, so a scene cached earlier is not reused in place of the new text.
    ClearSceneCache();
}

Scoped::~Scoped() { LookScenes::Write(); }

} // namespace CreatureScenes
