#include "LevelFile.h"

#include "Diagnostics.h"
#include "GameObjectCollection.h"
#include "Graphic.h"
#include "Layer.h"
#include "Scene.h"
#include "Stream.h"
#include "Strings.h"
#include "TextArchive.h"

namespace {

constexpr char kSourceFile[] = "editor/Common/LevelFile";
constexpr int kMissingContainersLine = 1;
constexpr int kNoMainLayerLine = 2;
constexpr float kLevelUnitsPerWorldUnit = 1.0f / 256.0f;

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
        Vell::Panic(kSourceFile, kMissingContainersLine,
                    Vell::Sprintf("%s: the level graphics section has %u containers for %u layers", sourceName.c_str(),
                                  containers, static_cast<unsigned>(layers.size())));
    bool hasMain = false;
    for (const auto& layer : layers)
        hasMain = hasMain || layer->Main;
    if (!hasMain)
        Vell::Panic(kSourceFile, kNoMainLayerLine, sourceName + ": the level has no main layer");

    objects.ReadFromArchive(archive);

    content.Layers = std::move(layers);
    content.Graphics = std::move(graphics);
}
