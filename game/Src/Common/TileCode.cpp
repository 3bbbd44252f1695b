/*
 * Gives the name of each corner mask's piece by indexing a table with the mask; masks outside the
 * table give null.
 */
#include "TileCode.h"

const char* PieceName(int mask)
{
    static const char* const kNames[TileMaskCount] = {
        nullptr, "OutLT", "OutRT", "Top",           "OutLB", "Left",  "SlashForward", "InRB",
        "OutRB", "SlashBackward", "Right", "InLB", "Bottom", "InRT", "InLT",         "Base",
    };
    return mask >= 0 && mask < TileMaskCount ? kNames[mask] : nullptr;
}
