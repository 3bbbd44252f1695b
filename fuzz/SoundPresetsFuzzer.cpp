// libFuzzer target: "Data\Sound\Presets.txt", the sound presets, read from memory.
//
// A malformed line is refused with a read error (the fatal report, under a read guard). What was
// read must be well formed: every preset in the table was introduced by a "preset" line, and
// every key and value is one non-empty word without blanks or commas.
#include "FuzzSupport.h"
#include "MemoryStream.h"
#include "ReadGuard.h"
#include "SoundManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool IsWord(const std::string& word)
{
    return !word.empty() && word.find_first_of(" ,") == std::string::npos;
}

void CheckWellFormed(const SoundManager& manager)
{
    for (const std::string& name : manager.PresetNames) {
        if (!IsWord(name))
            FuzzSupport::Fail("a preset name that is no word: \"" + name + "\"");
    }
    for (const auto& [name, preset] : manager.Presets) {
        if (std::find(manager.PresetNames.begin(), manager.PresetNames.end(), name) == manager.PresetNames.end())
            FuzzSupport::Fail("a preset never introduced: \"" + name + "\"");
        for (const auto& [key, values] : preset) {
            if (!IsWord(key) || key == "preset" || values.empty())
                FuzzSupport::Fail("a malformed key in preset \"" + name + "\": \"" + key + "\"");
            for (const std::string& value : values) {
                if (!IsWord(value))
                    FuzzSupport::Fail("a value that is no word: \"" + value + "\"");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SoundManager manager;
    {
        Vell::ReadGuard guard;
        try {
            Vell::MemoryStream stream(data, static_cast<int>(size), 0);
            manager.LoadPresets(stream);
        } catch (const Vell::ReadError& error) {
            FuzzSupport::NoteRefused(error);
        }
    }
    // What was read before a refused line stands, and must be well formed too.
    CheckWellFormed(manager);
    return 0;
}
