/*
 * Implements the shared text readers, the direction and random helpers, actor replacement and two
 * bounds computations. Both bounds functions walk the actor tree recursively, carrying a matrix
 * that maps each actor into the target space. Each runs twice: first counting only drawing
 * graphics, then, if that pass gave an empty box, every active graphic. Local bounds start from
 * identity at the actor; world bounds start from its ancestors' combined transforms.
 */
#include "GameUtils.h"

#include "Actor.h"
#include "Diagnostics.h"
#include "DistortionMesh.h"
#include "Graphic.h"
#include "Image.h"
#include "MathUtils.h"
#include "Matrix32.h"
#include "MeshPoint.h"
#include "Movie.h"
#include "NineGrid.h"
#include "PointObject.h"
#include "Random.h"
#include "Stream.h"
#include "Text.h"

#include <cstdint>

const std::string LandscapeElementsFolder = "Data\\LandscapeElements";

namespace {

constexpr const char* kSourceFile = "GameUtils";
constexpr int kReplaceActorLine = 95;

// Only these five types count as drawing; any other graphic enters the bounds in the second pass
// only.
bool IsDrawingGraphic(const Vell::Actor& actor)
{
    return Vell::DynamicCast<Vell::Image>(&actor) || Vell::DynamicCast<Vell::Text>(&actor)
        || Vell::DynamicCast<Vell::Movie>(&actor) || Vell::DynamicCast<Vell::DistortionMesh>(&actor)
        || Vell::DynamicCast<Vell::NineGrid>(&actor);
}

// The four corners of the rectangle from 0 to size are mapped, so a rotated graphic adds the box
// around its rotated rectangle.
void IncludeCorners(Vell::Aabb2& bounds, const Vell::Graphic& graphic, const Vell::Matrix32& m)
{
    const Vell::Vector2& size = graphic.GetSize();
    bounds.Include(m.TransformPoint(Vell::Vector2(0.0f, 0.0f)));
    bounds.Include(m.TransformPoint(Vell::Vector2(size.X, 0.0f)));
    bounds.Include(m.TransformPoint(Vell::Vector2(size.X, size.Y)));
    bounds.Include(m.TransformPoint(Vell::Vector2(0.0f, size.Y)));
}

Vell::Matrix32 LocalTransformOf(const Vell::Actor& actor)
{
    Vell::Matrix32 local;
    // The transform is computed from the actor's properties; the getter is not const only
    // because some actors cache it.
    const_cast<Vell::Actor&>(actor).GetLocalTransform(local);
    return local;
}

void AddOwnBounds(Vell::Aabb2& bounds, const Vell::Actor& actor, const Vell::Matrix32& m, bool visibleOnly)
{
    const auto* graphic = Vell::DynamicCast<Vell::Graphic>(&actor);
    // An inactive actor adds nothing itself, but its children are still visited.
    if (graphic && actor.IsActive() && (!visibleOnly || IsDrawingGraphic(actor)))
        IncludeCorners(bounds, *graphic, m);
    if (!visibleOnly && actor.IsActive() && Vell::DynamicCast<Vell::PointObject>(&actor))
        bounds.Include(m.TransformPoint(Vell::Vector2(0.0f, 0.0f)));
    if (Vell::DynamicCast<Vell::DistortionMesh>(&actor))
        return; // the mesh points are the mesh's own, not parts of the tree
    const Vell::ActorCollection& children = actor.GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i) {
        const Vell::Actor& child = *children.GetAt(i);
        // The child's local transform is applied before m, so m always maps the current actor into
        // the starting actor's coordinates.
        AddOwnBounds(bounds, child, LocalTransformOf(child).Multiply(m), visibleOnly);
    }
}

void AddWorldBounds(Vell::Aabb2& bounds, const Vell::Actor& actor, const Vell::Matrix32& parentSpace, bool visibleOnly)
{
    const Vell::Matrix32 local = LocalTransformOf(actor).Multiply(parentSpace);
    const auto* graphic = Vell::DynamicCast<Vell::Graphic>(&actor);
    if (graphic && actor.IsActive()) {
        if (const auto* mesh = Vell::DynamicCast<Vell::DistortionMesh>(&actor)) {
            const int rows = mesh->GetGridRows();
            const int columns = mesh->GetGridColumns();
            const Vell::BoneTable* bones = actor.GetParent() ? &actor.GetParent()->GetBoneStates() : nullptr;
            // The four corner points of the grid stand for the mesh, transformed with the parent's
            // bone states; the mesh's children are not visited.
            const int corners[4][2] = {{0, 0}, {rows, 0}, {rows, columns}, {0, columns}};
            for (const auto& corner : corners) {
                if (const Vell::MeshPoint* point = mesh->GetPoint(corner[0], corner[1]))
                    bounds.Include(point->GetTransformedPosition(local, mesh->GetSize(), bones));
            }
            return;
        }
        if (!visibleOnly || IsDrawingGraphic(actor))
            IncludeCorners(bounds, *graphic, local);
    }
    const Vell::ActorCollection& children = actor.GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        AddWorldBounds(bounds, *children.GetAt(i), local, visibleOnly);
}

} // namespace

std::string ReadLine(Vell::Stream& stream)
{
    std::string line;
    std::uint8_t byte = 0;
    while (stream.ReadByte(byte)) {
        if (byte == '\n')
            break;
        // For the bytes a, b, CR, LF, c, the first call gives "ab" and the next call starts at c.
        if (byte == '\r') {
            std::uint8_t next = 0;
            // Peek: only an LF right after the CR belongs to this line end.
            if (stream.Read(&next, 1, false) == 1 && next == '\n')
                stream.Read(&next, 1, true);
            break;
        }
        line.push_back(static_cast<char>(byte));
    }
    return line;
}

bool ReadToken(const char*& cursor, std::string& out)
{
    out.clear();
    while (*cursor && IsTextSpace(*cursor))
        ++cursor;
    const char* start = cursor;
    while (*cursor && !IsTextSpace(*cursor))
        ++cursor;
    // For "  abc def" the token is abc, and the cursor stops at the blank before def.
    out.assign(start, cursor);
    return !out.empty();
}

Vell::Vector2 DirectionFromDegrees(float degrees)
{
    float cosine = 0.0f;
    // The factor is pi/180, so 90 degrees gives about (0, 1). FastSinCos returns the sine and
    // writes the cosine.
    const float sine = Vell::FastSinCos(static_cast<float>(degrees * 0.017453292519943295), cosine, true);
    return Vell::Vector2(cosine, sine);
}

float RandomFloat(float a, float b)
{
    return a + Vell::Random(0) * (b - a);
}

void ReplaceActor(Vell::Actor& actor, Vell::Actor& replacement)
{
    Vell::Actor* parent = actor.GetParent();
    if (!parent)
        Vell::AssertFailed(kSourceFile, kReplaceActorLine);
    Vell::ActorCollection& siblings = parent->GetChildren();
    // The index is taken before removal so the replacement goes back into the same slot.
    // Properties and children move before it is inserted.
    const std::uint32_t index = siblings.IndexOf(&actor);
    siblings.RemoveAt(index);
    replacement.Assign(actor);
    replacement.TakeChildren(actor);
    siblings.InsertAt(index, &replacement, false);
}

Vell::Aabb2 GetActorBounds(const Vell::Actor& actor)
{
    // The visibleOnly pass comes first; the second pass returns its box even when it is empty.
    for (const bool visibleOnly : {true, false}) {
        Vell::Aabb2 bounds = Vell::Aabb2::MakeEmpty();
        AddOwnBounds(bounds, actor, Vell::Matrix32::Identity(), visibleOnly);
        if (!bounds.IsEmpty() || !visibleOnly)
            return bounds;
    }
    return Vell::Aabb2::MakeEmpty();
}

Vell::Aabb2 GetActorWorldBounds(const Vell::Actor& actor)
{
    Vell::Matrix32 parentSpace = Vell::Matrix32::Identity();
    // Walking up, each ancestor's transform is applied after those below it, so parentSpace maps
    // the parent's coordinates into the root's.
    for (const Vell::Actor* ancestor = actor.GetParent(); ancestor; ancestor = ancestor->GetParent())
        parentSpace = parentSpace.Multiply(LocalTransformOf(*ancestor));
    for (const bool visibleOnly : {true, false}) {
        Vell::Aabb2 bounds = Vell::Aabb2::MakeEmpty();
        AddWorldBounds(bounds, actor, parentSpace, visibleOnly);
        if (!bounds.IsEmpty() || !visibleOnly)
            return bounds;
    }
    return Vell::Aabb2::MakeEmpty();
}
