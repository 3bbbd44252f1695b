// The line reading that the game's line-based data files share ("Config.cfg",
// "Data\Sound\Presets.txt").
#pragma once

#include <string>

namespace Vell {
class Stream;
}

// Reads lines (ReadLine) up to the next one that carries content, into line: lines shorter than
// two characters are passed over, and so are comments, which start with "//" in the first column
// (a line that begins with blanks is content). False when the stream ends first.
bool ReadDataFileLine(Vell::Stream& stream, std::string& line);
