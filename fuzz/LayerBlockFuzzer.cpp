// libFuzzer target: the layer blocks of a level file, each with the tile grid text that follows
// it, read one after another from the input as the level loader reads them.
//
// Reading ends in up to eight layers or a Vell::ReadError. The layers read must be written and
// read again to a fixed point: writing them, reading that text and writing again gives the same
// bytes once the first writing has settled what the file held loosely (numbers rounded to five
// decimals). Choosing the main layer and preparing a view over each layer must hold.
#include "Actor.h"
#include "FuzzSupport.h"
#include "Layer.h"
#include "Lexer.h"
#include "MemoryStream.h"
#include "ReadGuard.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMostLayers = 8;

using Layers = std::vector<std::unique_ptr<Layer>>;

// Reads layers until the text ends; false when the reader refused the text.
bool ReadLayers(Vell::Stream& stream, Layers& layers)
{
    Vell::ReadGuard guard;
    try {
        Vell::Lexer lexer(stream);
        while (layers.size() < kMostLayers && !lexer.SkipWhitespace()) {
            auto layer = std::make_unique<Layer>();
            layer->Load(stream, "fuzz.lml");
            layers.push_back(std::move(layer));
        }
    } catch (const Vell::ReadError& error) {
        FuzzSupport::NoteRefused(error);
        return false;
    }
    return true;
}

std::string WriteLayers(const Layers& layers)
{
    Vell::MemoryStream stream;
    for (const auto& layer : layers)
        layer->Save(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
}

// The layers that the text reads into, written again.
std::string Rewrite(const std::string& text)
{
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    Layers layers;
    if (!ReadLayers(stream, layers))
        FuzzSupport::Fail("written layers do not read back");
    return WriteLayers(layers);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Vell::MemoryStream input(data, static_cast<int>(size), 0);
    Layers layers;
    if (ReadLayers(input, layers)) {
        const std::string first = WriteLayers(layers);
        const std::string second = Rewrite(first);
        if (Rewrite(second) != second)
            FuzzSupport::Fail("write, read, write does not settle");

        std::vector<Layer*> plain;
        for (const auto& layer : layers)
            plain.push_back(layer.get());
        EnsureOneMainLayer(plain);
        for (Layer* layer : plain)
            layer->PrepareView(0.0f, 0.0f, 4096.0f, 4096.0f, false);
    }
    layers.clear();
    Vell::Actor::FlushDeferredDeletes();
    return 0;
}
