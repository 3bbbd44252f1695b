#include "LevelFile.h"

#include "Diagnostics.h"
#include "FileStream.h"
#include "GameObjectCollection.h"
#include "GameUtils.h"
#include "Graphic.h"
#include "Layer.h"
#include "ReadGuard.h"
#include "Scene.h"
#include "Stream.h"
#include "Strings.h"
#include "TextArchive.h"

#include <cctype>

namespace {

constexpr char kSourceFile[] = "editor/Common/LevelFile";
constexpr float kLevelUnitsPerWorldUnit = 1.0f / 256.0f;
constexpr float kWorldUnitsPerLevelUnit = 256.0f;

// What is said of the level, naming the file when the caller gave its name.
std::string AboutTheFile(const std::string& sourceName, const std::string& what)
{
    return sourceName.empty() ? what : sourceName + ": " + what;
}

// The name of what is read: sourceName, or else the path of the file being read.
std::string FileNameOf(Vell::Stream& stream, const std::string& sourceName)
{
    if (!sourceName.empty())
        return sourceName;
    const auto* file = dynamic_cast<const Vell::FileStream*>(&stream);
    return file ? file->GetPath() : std::string();
}

// A refusal of the level as a whole.
[[noreturn]] void Refuse(int sourceLine, const std::string& sourceName, const std::string& what)
{
    Vell::Panic(kSourceFile, sourceLine, AboutTheFile(sourceName, what));
}

// Whether the message names a line of the data ("line 12", "on line 12").
bool NamesALine(const std::string& message)
{
    for (std::size_t at = message.find("line "); at != std::string::npos; at = message.find("line ", at + 1)) {
        if (at + 5 < message.size() && std::isdigit(static_cast<unsigned char>(message[at + 5])))
            return true;
    }
    return false;
}

// The copy of a layer's level graphics as the file holds it.
std::unique_ptr<Vell::Actor> CopyForFile(const Layer& layer)
{
    std::unique_ptr<Vell::Actor> copy(layer.GetLevelGraphics()->Clone());
    copy->UnloadSources();
    for (Vell::Actor* child : copy->GetChildren()) {
        if (auto* graphic = Vell::DynamicCast<Vell::Graphic>(child))
            graphic->SetPosition(graphic->GetPosition() * kLevelUnitsPerWorldUnit);
    }
    return copy;
}

// Actor::LoadSources, with a Source that fails named in the error: the reader's own message says
// only what was wrong inside the file it read.
void LoadSourcesNamed(Vell::Actor& actor, const std::string& sourceName)
{
    if (actor.GetSource().empty()) {
        for (Vell::Actor* child : actor.GetChildren())
            if (child)
                LoadSourcesNamed(*child, sourceName);
        return;
    }
    try {
        actor.LoadSource();
    } catch (const Vell::ReadError& error) {
        const std::string graphic = actor.GetName().empty() ? "a level graphic" : "\"" + actor.GetName() + "\"";
        Refuse(__LINE__, sourceName,
               Vell::Sprintf("the Source \"%s\" of %s cannot be loaded: %s", actor.GetSource().c_str(),
                             graphic.c_str(), error.Message().c_str()));
    }
}

} // namespace

void WriteLevel(Vell::Stream& stream, const std::vector<Layer*>& layers, const GameObjectCollection& objects)
{
    Vell::OTextArchive archive(stream, Vell::OTextArchive::CrLf);

    Vell::Scene graphics;
    graphics.SetName("LayerGraphics");
    for (const Layer* layer : layers)
        graphics.GetChildren().Add(CopyForFile(*layer).release());
    graphics.Write(archive);

    archive.BeginCollection(!layers.empty());
    for (Layer* layer : layers) {
        archive.BeginItem();
        layer->Save(stream);
        archive.EndItem();
    }
    archive.EndCollection();

    objects.WriteToArchive(archive);
}

void ReadLevel(Vell::Stream& stream, const std::string& sourceName, LevelContent& content,
               GameObjectCollection& objects)
{
    Vell::ITextArchive archive(stream, sourceName);

    auto graphics = std::make_unique<Vell::Scene>();
    graphics->Read(archive);

    std::vector<std::unique_ptr<Layer>> layers;
    archive.BeginCollection();
    while (!archive.IsEndOfCollection()) {
        archive.BeginItem();
        auto layer = std::make_unique<Layer>();
        layer->Load(stream, sourceName);
        layers.push_back(std::move(layer));
        archive.EndItem();
    }
    archive.EndCollection();

    const std::uint32_t containers = graphics->GetChildren().GetCount();
    if (containers < layers.size())
        Refuse(__LINE__, sourceName,
               Vell::Sprintf("the level graphics section has %u containers for %u layers", containers,
                             static_cast<unsigned>(layers.size())));
    // Containers beyond the last layer belong to no layer: the level opens without their
    // graphics and saving leaves them out, so the designer is told once it has opened. No caller
    // wraps a warning as it wraps an error, so it names the file even when the errors do not.
    if (containers > layers.size())
        content.Warnings.push_back(AboutTheFile(
            FileNameOf(stream, sourceName),
            Vell::Sprintf("the level graphics section has %u containers for %u layers; the graphics of the last %u "
                          "belong to no layer and are left out when the level is saved\n",
                          containers, static_cast<unsigned>(layers.size()),
                          containers - static_cast<unsigned>(layers.size()))));
    bool hasMain = false;
    for (const auto& layer : layers)
        hasMain = hasMain || layer->Main;
    if (!hasMain)
        Refuse(__LINE__, sourceName, "the level has no main layer");

    objects.ReadFromArchive(archive);

    content.Layers = std::move(layers);
    content.Graphics = std::move(graphics);
}

std::string LocateReadError(const Vell::ReadError& error, Vell::Stream& stream)
{
    if (NamesALine(error.Message()))
        return error.Message();
    return "line " + std::to_string(Vell::Lexer(stream).GetLineNumber()) + ": " + error.Describe();
}

void InstallLevelGraphics(LevelContent& content, const std::string& sourceName)
{
    for (std::size_t i = 0; i < content.Layers.size(); ++i) {
        Vell::Scene* graphics = content.Layers[i]->GetLevelGraphics();
        graphics->TakeChildren(*content.Graphics->GetChildren().GetAt(static_cast<std::uint32_t>(i)));
        for (Vell::Actor* child : graphics->GetChildren()) {
            if (auto* graphic = Vell::DynamicCast<Vell::Graphic>(child))
                graphic->SetPosition(graphic->GetPosition() * kWorldUnitsPerLevelUnit);
            // Placed graphics resolve their files against the landscape elements' folder; the same
            // base path brings their looks back.
            child->SetBasePath(LandscapeElementsFolder);
            LoadSourcesNamed(*child, sourceName);
            child->PlayFromFrame(0);
        }
    }
}
