/*
 * Returns the next line of a stream that has content, skipping comments and lines shorter than two
 * characters.
 */
#include "DataFileLines.h"

#include "GameUtils.h"
#include "Stream.h"

bool ReadDataFileLine(Vell::Stream& stream, std::string& line)
{
    while (!stream.IsEof()) {
        line = ReadLine(stream);
        if (line.size() >= 2 && !(line[0] == '/' && line[1] == '/'))
            return true;
    }
    return false;
}
