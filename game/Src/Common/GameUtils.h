// Small operations shared by the level model and the editor: the line and token readers of the
// game's text files, random floats, directions, the bounds of actor trees, replacing an actor in
// its parent, and the constants every part of the level model shares.
#pragma once

#include "Aabb2.h"
#include "Vector2.h"

#include <string>

namespace Vell {
class Actor;
class Stream;
} // namespace Vell

// The folder of the placeable level graphics, as the project's data names it.
extern const std::string LandscapeElementsFolder;
inline constexpr float Pi = 3.14159274f;
// Level units per world unit: a game object's world position is its level position times 256.
inline constexpr Vell::Vector2 WorldToLevel{0.00390625f, 0.00390625f};

// The characters up to the next line end. LF, CR LF and a lone CR each end a line and are not
// part of it; a lone CR is consumed, the byte after it is not. Empty at the end of the stream.
std::string ReadLine(Vell::Stream& stream);

// White space of the game's text files: the ASCII blanks, whatever the locale says, so that bytes
// above 0x7F are always part of a token. Inline: the readers of large files call it per byte.
inline bool IsTextSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Skips white space, then copies the following run of non-white characters into out; the cursor
// stays after the token. False, with out empty, when the line ends before a token. The token has
// no length limit: out grows to hold it.
bool ReadToken(const char*& cursor, std::string& out);

// (cos a, sin a) of an angle in degrees, from the engine's fast sine and cosine (refined).
Vell::Vector2 DirectionFromDegrees(float degrees);

// a + r * (b - a), r in 0..1 from the engine's random generator 0.
float RandomFloat(float a, float b);

// Puts replacement where actor is in its parent's children (same index, enabled), after it has
// copied actor's properties and taken over its children in order. The actor must have a parent;
// the caller deletes it.
void ReplaceActor(Vell::Actor& actor, Vell::Actor& replacement);

// The area covered by the actor tree in the actor's own coordinates (its own transform not
// applied): the drawing graphics first; when they cover nothing, every graphic and point.
Vell::Aabb2 GetActorBounds(const Vell::Actor& actor);

// The same area in the coordinates of the root of the actor's tree.
Vell::Aabb2 GetActorWorldBounds(const Vell::Actor& actor);
