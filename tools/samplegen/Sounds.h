// The sample project's short sounds: the six creature-sound banks under Data/Sound and the files
// the presets of Data/Sound/Presets.txt name, synthesised and written as 16-bit mono WAV.
#pragma once

#include <filesystem>

namespace SampleGen {

// Writes every sound below the project directory; returns the number of files.
int WriteSounds(const std::filesystem::path& projectDirectory);

} // namespace SampleGen
