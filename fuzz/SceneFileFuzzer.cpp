// libFuzzer target: scene files of the engine's registered classes, with their Sources, read
// through the bundle system from a mounted scratch directory.
//
// The input is up to four files separated by lines "%%": the first becomes "scenes/main.scene",
// the others "scenes/1.scene" to "scenes/3.scene", which Sources (and the fixed files below) can
// name. Loading ends in an actor tree or a Vell::ReadError; the tree, Sources loaded, must then
// round-trip through the text archive writer (ArchiveFuzzing.h).
#include "Actor.h"
#include "ArchiveFuzzing.h"
#include "BundleSystem.h"
#include "EngineClasses.h"
#include "FuzzSupport.h"
#include "SceneFile.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kExtraFiles = 3;

// Fixed files that Sources can reach: a panel with a marker and a child that has a Source of
// its own, relative to the panel's directory.
const char* const kPanel = R"("Vell::Scene" {
    Name "panel"
    Actors [
        "Vell::Image" { Name "icon" TexturePath "icon.png" }
        "Vell::Scene" { Name "inner" Source "nested/inner.scene" }
    ]
    Markers [ "Vell::Marker" { Name "start" Frame 0 } ]
}
)";
const char* const kInner = R"("Vell::Scene" {
    Name "inner root"
    Actors [ "Vell::Text" { Name "label" Text "inner" } ]
}
)";

const FuzzSupport::ScratchDirectory& Data()
{
    static FuzzSupport::ScratchDirectory directory("scenes");
    static const bool ready = [] {
        Vell::RegisterEngineClasses();
        directory.Put("scenes/panel.scene", kPanel);
        directory.Put("scenes/nested/inner.scene", kInner);
        Vell::BundleSystem::Instance()->Mount(directory.Path());
        return true;
    }();
    (void)ready;
    return directory;
}

std::vector<std::string> SplitFiles(const std::string& input)
{
    std::vector<std::string> files;
    std::size_t start = 0;
    while (files.size() < kExtraFiles) {
        const std::size_t separator = input.find("\n%%\n", start);
        if (separator == std::string::npos)
            break;
        files.push_back(input.substr(start, separator - start));
        start = separator + 4;
    }
    files.push_back(input.substr(start));
    return files;
}

std::string ExtraName(int index)
{
    return "scenes/" + std::to_string(index) + ".scene";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzSupport::ScratchDirectory& directory = Data();
    const std::vector<std::string> files = SplitFiles(std::string(reinterpret_cast<const char*>(data), size));
    directory.Put("scenes/main.scene", files[0]);
    for (int i = 1; i <= kExtraFiles; ++i) {
        if (i < static_cast<int>(files.size()))
            directory.Put(ExtraName(i), files[static_cast<std::size_t>(i)]);
        else
            directory.Remove(ExtraName(i));
    }

    ArchiveFuzzing::Objects tree;
    {
        Vell::ReadGuard guard;
        try {
            tree.emplace_back(Vell::LoadActor("scenes/main.scene"));
        } catch (const Vell::ReadError& error) {
            FuzzSupport::NoteRefused(error);
            return 0;
        }
    }
    ArchiveFuzzing::CheckRoundTrip(tree, ArchiveFuzzing::ReadText, ArchiveFuzzing::WriteText);
    tree.clear();
    Vell::Actor::FlushDeferredDeletes();
    return 0;
}
