#include "SceneFile.h"

#include "Actor.h"
#include "ActorDiagnostics.h"
#include "Diagnostics.h"
#include "PathUtils.h"
#include "TextArchive.h"

#include <memory>

namespace Vell {

namespace {

// The root object of the file; anything but an actor is fatal.
std::unique_ptr<Actor> ReadRoot(const std::string& path)
{
    std::unique_ptr<Object> object;
    {
        ITextFileArchive archive(path);
        object.reset(Object::CreateFromArchive(archive));
    }
    Actor* root = DynamicCast<Actor>(object.get());
    if (!root)
        AssertFailed(Detail::kUtilsSourceFile, Detail::kNotAnActorLine);
    object.release();
    return std::unique_ptr<Actor>(root);
}

} // namespace

Actor* LoadActor(const std::string& path)
{
    std::unique_ptr<Actor> root = ReadRoot(path);
    root->SetBasePath(GetDirectory(path));
    root->LoadSources();
    return root.release();
}

Actor* LoadActor(const std::string& directory, const std::string& name)
{
    return LoadActor(JoinPath(directory, name));
}

void LoadActorInto(Actor& target, const std::string& path)
{
    // The whole tree, Sources included, is read apart from the target and moved over only once
    // everything has read: a damaged file or Source leaves the target as it was.
    std::unique_ptr<Actor> root(LoadActor(path));
    target.Assign(*root);
    target.TakeChildren(*root);
    target.SetBasePath(GetDirectory(path));
}

void LoadActorInto(Actor& target, const std::string& directory, const std::string& name)
{
    LoadActorInto(target, JoinPath(directory, name));
}

} // namespace Vell
