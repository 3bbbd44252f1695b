// Base paths, sources (scene files shown by an actor) and the copying of actors.
#include "Actor.h"

#include "ActorDiagnostics.h"
#include "BundleSystem.h"
#include "Diagnostics.h"
#include "PathUtils.h"
#include "SceneFile.h"
#include "Strings.h"

#include <memory>
#include <set>

namespace Vell {

namespace {

// The resolved paths of the scene files being loaded through sources right now.
std::set<std::string>& SourcesBeingLoaded()
{
    // A function-local static shared by every actor, so nested loads of different actors see each
    // other's paths.
    static std::set<std::string> paths;
    return paths;
}

// Holds a path in the loading set for the duration of its load, also when reading a damaged file
// throws under a read guard: a path left behind would make every later load of it "cyclic".
class SourceLoadScope {
public:
    explicit SourceLoadScope(const std::string& path) : m_path(path) { SourcesBeingLoaded().insert(m_path); }
    ~SourceLoadScope() { SourcesBeingLoaded().erase(m_path); }
    SourceLoadScope(const SourceLoadScope&) = delete;
    SourceLoadScope& operator=(const SourceLoadScope&) = delete;

private:
    std::string m_path;
};

} // namespace

//-----------------------------------------------------------------------------
// Base paths
//-----------------------------------------------------------------------------
std::string Actor::GetBasePath() const
{
    // The nearest actor up the parent chain that has its own base path wins. For example, a child
    // without one under a parent set to "scenes/menu" gets "scenes/menu", and the result is empty
    // when no ancestor has one.
    for (const Actor* actor = this; actor; actor = actor->m_parent)
        if (actor->m_basePath)
            return *actor->m_basePath;
    return std::string();
}

void Actor::SetBasePath(const std::string& path)
{
    AssignOptionalString(m_basePath, path);
    OnBasePathChanged();
}

std::string Actor::ResolvePath(const std::string& path) const
{
    // Empty and '#' paths come back unchanged. A leading slash or backslash ignores the base:
    // "/ui/a.scn" becomes NormalizePath("ui/a.scn"), while "b.scn" under base "scenes" becomes
    // JoinPath("scenes", "b.scn").
    if (path.empty() || path[0] == '#')
        return path;
    if (path[0] == '/' || path[0] == '\\')
        return NormalizePath(path.substr(1));
    return JoinPath(GetBasePath(), path);
}

//-----------------------------------------------------------------------------
// Sources
//-----------------------------------------------------------------------------
void Actor::SetSource(const std::string& source)
{
    // Setting the same text again does not mark the source changed, so UpdateSource does not
    // reload it.
    if (source == GetSource())
        return;
    AssignOptionalString(m_source, source);
    m_sourceChanged = true;
}

bool Actor::IsSourceUpToDate() const
{
    return !m_sourceChanged;
}

void Actor::UpdateSource()
{
    // The flag is cleared before loading, so each change triggers one reload.
    if (!m_sourceChanged)
        return;
    m_sourceChanged = false;
    LoadSources();
}

void Actor::LoadSources()
{
    // A sourced actor's whole subtree comes from its file, so its children are not descended into.
    // Without a source, the walk goes down to find sourced descendants.
    if (!GetSource().empty()) {
        LoadSource();
        return;
    }
    for (std::uint32_t i = 0; i < m_children.GetCount(); ++i)
        if (Actor* child = m_children.GetAt(i))
            child->LoadSources();
}

void Actor::LoadSource()
{
    if (!m_container || GetSource().empty())
        return;
    // Children and markers are cleared before the existence check, so a missing file leaves the
    // actor empty.
    m_children.Resize(0);
    m_markers.Resize(0);
    const std::string path = ResolvePath(GetSource());
    // A load that reaches LoadSource for a path still in the set, while that path's file is being
    // read, panics instead of recursing.
    if (SourcesBeingLoaded().count(path))
        Panic(Detail::kActorSourceFile, Detail::kCyclicSourceLine,
              Sprintf("Cyclic dependency of scenes has detected: %s", path.c_str()));
    if (!BundleSystem::Instance()->FileExists(path, 1))
        return;
    std::unique_ptr<Actor> root;
    {
        // The scope ends right after reading, so OnSourceLoaded and the taking of children run
        // with the path already out of the set.
        SourceLoadScope scope(path);
        root.reset(LoadActor(path));
    }
    OnSourceLoaded(root.get());
    // The root keeps ownership of nothing it hands over: markers are copied, children are moved,
    // and the emptied root is destroyed at the end of the function.
    m_markers.CopyFrom(root->m_markers);
    TakeChildren(*root);
}

void Actor::UnloadSources()
{
    if (!GetSource().empty()) {
        m_children.Resize(0);
        m_markers.Resize(0);
        return;
    }
    for (std::uint32_t i = 0; i < m_children.GetCount(); ++i)
        if (Actor* child = m_children.GetAt(i))
            child->UnloadSources();
}

void Actor::TakeChildren(Actor& from)
{
    if (&from == this)
        return;
    // Emptying first detaches the old children through the remove hook. The second Resize then
    // leaves count slots that start out null.
    m_children.Resize(0);
    const std::uint32_t count = from.m_children.GetCount();
    m_children.Resize(count);
    const std::string fromBasePath = from.GetBasePath();
    const bool rebase = GetBasePath() != fromBasePath;
    // Walking from the end makes each RemoveAt take the last entry, so no index shifts. The remove
    // hook clears the child's parent before SetAt inserts it here, which the insert hook's
    // one-parent assertion requires.
    for (std::uint32_t n = count; n-- > 0;) {
        Actor* child = from.m_children.RemoveAt(n);
        if (!child)
            continue;
        // A moved child keeps resolving relative paths as it did under the root. For example, with
        // the root's base "a" and this actor's base "b", each child gets base "a".
        if (rebase)
            child->SetBasePath(fromBasePath);
        m_children.SetAt(n, child, false);
    }
}

//-----------------------------------------------------------------------------
// Copies
//-----------------------------------------------------------------------------
Actor* Actor::Clone() const
{
    // The new object stays owned by the pointer until the copy is done, so a class whose instance
    // is not an actor is destroyed and null is returned.
    std::unique_ptr<Object> object(GetClassInfo()->CreateInstance());
    Actor* clone = DynamicCast<Actor>(object.get());
    if (!clone)
        return nullptr;
    clone->CopyFrom(*this);
    object.release();
    return clone;
}

void Actor::CopyFrom(const Actor& from)
{
    Assign(from);
    m_children.CopyFrom(from.m_children);
    // The resolved base path becomes the copy's own, so it resolves paths the same way even
    // without the source's parent chain.
    AssignOptionalString(m_basePath, from.GetBasePath());
    OnBasePathChanged();
}

void Actor::Assign(const Actor& from)
{
    const ClassInfo* thisClass = GetClassInfo();
    const ClassInfo* fromClass = from.GetClassInfo();
    // Assignment is allowed when either class derives from the other.
    if (!thisClass->IsKindOf(fromClass) && !fromClass->IsKindOf(thisClass))
        AssertFailed(Detail::kActorSourceFile, Detail::kCantAssignLine,
                     Sprintf("Can't assign %s to %s", fromClass->GetName().c_str(), thisClass->GetName().c_str()));
    if (&from == this)
        return;
    for (const PropertyInfo* property : thisClass->GetProperties(true)) {
        // The same description on both sides: a name that a class of one chain registered anew
        // would belong to a class the other object does not have.
        if (property->IsReadOnly() || fromClass->FindProperty(property->GetName(), true) != property)
            continue;
        property->Copy(from, *this);
    }
    // State outside the property table is copied field by field. Copying m_sourceChanged means
    // that a copy of an actor with a pending source reloads it on UpdateSource.
    m_container = from.m_container;
    m_animators.Assign(from.m_animators);
    m_markers.CopyFrom(from.m_markers);
    m_time = from.m_time;
    m_playing = from.m_playing;
    m_lastFrame = from.m_lastFrame;
    m_attributes = from.m_attributes;
    m_sourceChanged = from.m_sourceChanged;
    AssignOptionalString(m_basePath, from.GetBasePath());
    OnBasePathChanged();
}

} // namespace Vell
