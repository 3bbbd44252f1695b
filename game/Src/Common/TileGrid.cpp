/*
 * Holds a grid of width by height cells, each with four 16-bit tile codes and one terrain byte,
 * and keeps the two in step. Terrain values act as corners: ComputeCellCodes turns the four
 * corners around a cell into that cell's codes, one per tileset present. FillTerrain and Retile
 * edit the terrain and recompute the affected cells, and RegenerateMissingTiles mends codes whose
 * pieces are gone. Write and Read use a text form: a header line, one line of hexadecimal codes
 * per cell, then one terrain value per line.
 */
#include "TileGrid.h"

#include "Diagnostics.h"
#include "GameRandom.h"
#include "LineScanner.h"
#include "Stream.h"
#include "StreamLineReader.h"
#include "Strings.h"
#include "Tilesets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <utility>

namespace {

// The source name and source lines passed to Panic and AssertFailed, one per kind of failure, so
// that each report names the check that failed.
constexpr const char* kSourceFile = "TileGrid";
constexpr int kSizeLine = 211;
constexpr int kBoundsLine = 220;
constexpr int kHeaderLine = 241;
constexpr int kHeaderSizeLine = 243;
constexpr int kHeaderScaleLine = 245;
constexpr int kHeaderOffsetLine = 247;
constexpr int kCodesEndLine = 253;
constexpr int kCodeLine = 258;
constexpr int kTerrainEndLine = 266;
constexpr int kTerrainLine = 271;

// ChunkWriter's buffer size: writes reach the stream in pieces of up to 64 KiB.
constexpr std::size_t kWriteChunk = 64 * 1024;

// Backs the bounds checks of the accessors; a false condition is an assertion failure reported
// under kBoundsLine.
void Require(bool condition)
{
    if (!condition)
        Vell::AssertFailed(kSourceFile, kBoundsLine);
}

// The header writes the scale with six decimals: a smaller one would be saved as 0.000000, which
// no grid can be read back from.
constexpr float kSmallestScale = 0.000001f;

bool IsUsableScale(float scale)
{
    // Rejects NaN, infinities, zero and negative values; 0.0000004 fails, while 0.000001 passes.
    return std::isfinite(scale) && scale >= kSmallestScale;
}

// The line as a message quotes it: long lines cut short.
std::string Quoted(std::string_view line)
{
    constexpr std::size_t kLongest = 120;
    // A 200-byte line is shown as its first 120 bytes followed by "...".
    if (line.size() <= kLongest)
        return "\"" + std::string(line) + "\"";
    return "\"" + std::string(line.substr(0, kLongest)) + "...\"";
}

// The line ends in the stream before the position, as the line reader counts them (CR LF
// once). Only messages need it: it reads the stream from its start.
int CountLinesBefore(Vell::Stream& stream, int position)
{
    // Rewinds to the stream's start and leaves the stream where reading stopped. A CR always ends
    // a line, and an LF ends one only when it does not follow a CR, so "a\r\nb\n" counts two
    // lines.
    stream.Seek(0, Vell::Stream::Begin);
    int lines = 0;
    bool afterCr = false;
    char buffer[4096];
    // Reads in pieces of up to 4096 bytes until the position is reached or the stream runs dry.
    for (int left = position; left > 0;) {
        const int got = stream.Read(buffer, std::min(left, static_cast<int>(sizeof buffer)), true);
        if (got <= 0)
            break;
        for (int i = 0; i < got; ++i) {
            if ((buffer[i] == '\n' && !afterCr) || buffer[i] == '\r')
                ++lines;
            afterCr = buffer[i] == '\r';
        }
        left -= got;
    }
    return lines;
}

// Names the lines of a grid text in messages by their number in the whole stream (the level
// file), and the file.
class LineNamer {
public:
    // m_start is the stream position at which the grid text begins, taken at construction. The
    // source name is held by reference, so the string must outlive the namer.
    LineNamer(Vell::Stream& stream, const std::string& sourceName)
        : m_stream(stream), m_start(stream.GetPosition()), m_sourceName(sourceName)
    {
    }
    // "line 5", or "line 5 of <source>", for the line of the grid text counted from 1.
    std::string Where(int line)
    {
        const int number = CountLinesBefore(m_stream, m_start) + line;
        if (m_sourceName.empty())
            return Vell::Sprintf("line %d", number);
        return Vell::Sprintf("line %d of %s", number, m_sourceName.c_str());
    }
    [[noreturn]] void Error(int sourceLine, const char* what, int line, std::string_view text)
    {
        Vell::Panic(kSourceFile, sourceLine,
                    Vell::Sprintf("%s at %s (%s)", what, Where(line).c_str(), Quoted(text).c_str()));
    }

private:
    Vell::Stream& m_stream;
    int m_start;
    const std::string& m_sourceName;
};

// Appends the hexadecimal digits of a 16-bit value, upper case, without leading zeros.
char* PutHex(char* out, unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The digit count comes from the value's size: 0x030F has three digits and is written "30F",
    // and zero is written "0". The digits are then filled from the last one backwards.
    const int count = value >= 0x1000 ? 4 : value >= 0x100 ? 3 : value >= 0x10 ? 2 : 1;
    for (int i = count - 1; i >= 0; --i) {
        out[i] = kDigits[value & 15];
        value >>= 4;
    }
    return out + count;
}

// The text goes out in large pieces.
class ChunkWriter {
public:
    // Uses one buffer of kWriteChunk bytes; m_used counts the bytes written into it and not yet
    // flushed.
    explicit ChunkWriter(Vell::Stream& stream) : m_stream(stream) { m_buffer.resize(kWriteChunk); }
    ~ChunkWriter()
    {
        // When unwinding, the buffered bytes are dropped rather than letting a stream failure
        // escape the destructor.
        if (!std::uncaught_exceptions())
            Flush();
    }
    // Room for up to 64 bytes.
    char* Room()
    {
        // Flushes when fewer than 64 bytes are free, so a caller may write up to 64 bytes at the
        // returned pointer.
        if (m_used + 64 > m_buffer.size())
            Flush();
        return m_buffer.data() + m_used;
    }
    // Takes the pointer just past the last byte written into Room's space, which must be no more
    // than 64 bytes from Room's start.
    void Commit(char* end) { m_used = static_cast<std::size_t>(end - m_buffer.data()); }
    void Flush()
    {
        if (m_used)
            m_stream.Write(m_buffer.data(), static_cast<int>(m_used));
        m_used = 0;
    }

private:
    Vell::Stream& m_stream;
    std::string m_buffer;
    std::size_t m_used = 0;
};

} // namespace

TileCode MakeTileCode(int tileset, int mask)
{
    // No piece gives code 0. One piece gives variant 0 without drawing a random number. With more,
    // a random variant is drawn: three pieces and a draw of 7 give variant 1.
    const int count = GetPieceCount(tileset, mask);
    if (count == 0)
        return 0;
    const int variant = count < 2 ? 0 : GameRand() % count;
    return MakeTileCodeOf(tileset, variant, mask);
}

TileGrid::TileGrid(int width, int height, std::uint8_t tileset) : m_width(width), m_height(height)
{
    // CodesFromCorners reads terrain up to column width-2 and row height-2, which needs two or
    // more cells each way.
    if (width < 2 || height < 2)
        Vell::AssertFailed(kSourceFile, kSizeLine, "Invalid tileset size (must be at least 2 in each dimension)");
    if (static_cast<long long>(width) * height > MaxCells)
        Vell::AssertFailed(kSourceFile, kSizeLine,
                           Vell::Sprintf("Tile grid of %d x %d cells is too large", width, height));
    const std::size_t cells = CellCount();
    // The arrays are zero-filled, so slots 1 to 3 of each cell start empty.
    m_codes = std::make_unique<TileCode[]>(cells * 4);
    m_terrain = std::make_unique<std::uint8_t[]>(cells);
    // Each cell starts as one full-mask piece of the tileset, variant 0: tileset 3 gives 0x030F in
    // slot 0, and every terrain byte becomes 3.
    const TileCode base = MakeTileCodeOf(tileset, 0, 15);
    for (std::size_t i = 0; i < cells; ++i)
        m_codes[i * 4] = base;
    std::memset(m_terrain.get(), tileset, cells);
}

TileGrid::~TileGrid() = default;

TileCode* TileGrid::GetCodes(int x, int y)
{
    Require(x >= 0 && x < m_width && y >= 0 && y < m_height);
    // A cell's four slots lie together at index (y * width + x) * 4, rows one after another.
    return m_codes.get() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
}

const TileCode* TileGrid::GetCodes(int x, int y) const
{
    // Shares the non-const version's bounds check.
    return const_cast<TileGrid*>(this)->GetCodes(x, y);
}

std::uint8_t TileGrid::GetTerrain(int x, int y) const
{
    Require(x >= 0 && x < m_width && y >= 0 && y < m_height);
    return m_terrain[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

TileCode* TileGrid::GetCodeRow(int y)
{
    // Rows are contiguous, so the row's width * 4 codes follow this pointer.
    return GetCodes(0, y);
}

std::uint8_t* TileGrid::GetTerrainRow(int y)
{
    // Only rows 0 to height-2 are accepted, the rows of terrain that CodesFromCorners reads.
    Require(y >= 0 && y <= m_height - 2);
    return m_terrain.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
}

void TileGrid::CopyBlock(const TileGrid& source, int sourceX, int sourceY, int width, int height, int targetX,
                         int targetY)
{
    // Offsets are summed in long long so that a huge width cannot wrap past the bounds checks.
    Require(sourceX >= 0 && sourceY >= 0 && targetX >= 0 && targetY >= 0 && width >= 0 && height >= 0);
    Require(static_cast<long long>(sourceX) + width <= source.m_width &&
            static_cast<long long>(sourceY) + height <= source.m_height);
    Require(static_cast<long long>(targetX) + width <= m_width && static_cast<long long>(targetY) + height <= m_height);
    const auto w = static_cast<std::size_t>(width);
    // Copies row by row because the two grids' rows can differ in width.
    for (int row = 0; row < height; ++row) {
        const std::size_t from = static_cast<std::size_t>(sourceY + row) * static_cast<std::size_t>(source.m_width) +
                                 static_cast<std::size_t>(sourceX);
        const std::size_t to =
            static_cast<std::size_t>(targetY + row) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(targetX);
        std::memmove(m_codes.get() + to * 4, source.m_codes.get() + from * 4, w * 4 * sizeof(TileCode));
        std::memmove(m_terrain.get() + to, source.m_terrain.get() + from, w);
    }
}

void TileGrid::FillTerrain(int x0, int y0, int x1, int y1, std::uint8_t value, bool retile)
{
    // Filling is limited to columns 0 to width-2 and rows 0 to height-2, as in GetTerrainRow.
    Require(x1 >= x0 && y1 >= y0 && x0 >= 0 && y0 >= 0 && x1 < m_width - 1 && y1 < m_height - 1);
    for (int y = y0; y <= y1; ++y)
        std::memset(GetTerrainRow(y) + x0, value, static_cast<std::size_t>(x1 - x0 + 1));
    // A terrain value at column x is a corner of cells x and x+1, so filling columns 2 to 4
    // retiles cells 2 to 5.
    if (retile)
        Retile(x0, y0, x1 + 1, y1 + 1);
}

CellCodes TileGrid::CodesFromCorners(int x, int y) const
{
    // Cell (x, y) takes the terrain at columns x-1 and x and rows y-1 and y, clamped to the
    // terrain's range. Cell (0, 0) therefore reads terrain (0, 0) for all four corners, and the
    // last column's cells read column width-2 twice.
    const int left = std::max(x - 1, 0);
    const int right = std::min(x, m_width - 2);
    const int top = std::max(y - 1, 0);
    const int bottom = std::min(y, m_height - 2);
    const std::uint8_t* topRow = m_terrain.get() + static_cast<std::size_t>(top) * static_cast<std::size_t>(m_width);
    const std::uint8_t* bottomRow = m_terrain.get() + static_cast<std::size_t>(bottom) * static_cast<std::size_t>(m_width);
    return ComputeCellCodes(topRow[left], topRow[right], bottomRow[left], bottomRow[right]);
}

void TileGrid::Retile(int x0, int y0, int x1, int y1)
{
    // The bounds are inclusive on both ends.
    Require(x1 >= x0 && y1 >= y0 && x0 >= 0 && y0 >= 0 && x1 < m_width && y1 < m_height);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const CellCodes codes = CodesFromCorners(x, y);
            // Overwrites all of the cell's slots, emptying those the new codes do not fill.
            std::memcpy(GetCodes(x, y), codes.data(), sizeof codes);
        }
    }
}

CellCodes TileGrid::ComputeCellCodes(std::uint8_t leftTop, std::uint8_t rightTop, std::uint8_t leftBottom,
                                     std::uint8_t rightBottom)
{
    // Slots left unfilled stay zero.
    CellCodes codes{};
    std::size_t used = 0;
    const auto put = [&](TileCode code) {
        // A zero code, meaning the tileset has no piece for the mask, takes no slot.
        if (code != 0 && used < codes.size())
            codes[used++] = code;
    };
    // Two single-corner pieces in random order: the first drawn goes to the slot the coin names.
    const auto putPair = [&](int tileset, int firstMask, int secondMask) {
        // Both codes are drawn before the coin picks their order, so the random draws happen in
        // the same sequence either way.
        const int h = GameRand() & 1;
        const TileCode first = MakeTileCode(tileset, firstMask);
        const TileCode second = MakeTileCode(tileset, secondMask);
        put(h ? second : first);
        put(h ? first : second);
    };
    const int count = GetTilesetCount();
    // Tilesets are visited in GetTilesetCount order, and each one on any corner adds at most one
    // code, until the slots are full.
    for (int i = 0; i < count && used < codes.size(); ++i) {
        const int t = GetTileset(i).Index;
        // For example, corners 2, 2, 5, 2 with tileset 2 give mask 1|2|8 = 11 ("InLB") for tileset
        // 2 and mask 4 ("OutLB") for tileset 5.
        const int mask = (leftTop == t ? CornerLeftTop : 0) | (rightTop == t ? CornerRightTop : 0) |
                         (leftBottom == t ? CornerLeftBottom : 0) | (rightBottom == t ? CornerRightBottom : 0);
        if (mask == 0)
            continue;
        // A diagonal mask, 6 or 9, whose tileset has no piece of its own falls back to two
        // single-corner pieces.
        if (mask == (CornerRightTop | CornerLeftBottom) && GetPieceCount(t, mask) == 0)
            putPair(t, CornerLeftBottom, CornerRightTop);
        else if (mask == (CornerLeftTop | CornerRightBottom) && GetPieceCount(t, mask) == 0)
            putPair(t, CornerLeftTop, CornerRightBottom);
        else
            put(MakeTileCode(t, mask));
    }
    return codes;
}

bool TileGrid::RegenerateMissingTiles()
{
    bool changed = false;
    // (tileset, mask) -> codes removed, for the report.
    std::map<std::pair<int, int>, int> removed;
    const std::size_t cells = CellCount();
    for (std::size_t cell = 0; cell < cells; ++cell) {
        TileCode* codes = m_codes.get() + cell * 4;
        for (int slot = 0; slot < 4; ++slot) {
            const TileCode code = codes[slot];
            const int tileset = TileCodeTileset(code);
            const int mask = TileCodeMask(code);
            // Codes of tileset 0, of mask 0 or of a tileset not found are left as they are.
            if (tileset == 0 || mask == 0 || !FindTileset(tileset))
                continue;
            const int count = GetPieceCount(tileset, mask);
            if (count == 0) {
                ++removed[{tileset, mask}];
                // Shifts the later codes forward: with slots A B C D and B missing, the cell
                // becomes A C D 0.
                std::memmove(codes + slot, codes + slot + 1, static_cast<std::size_t>(3 - slot) * sizeof(TileCode));
                codes[3] = 0;
                // Looks again at the same slot, which now holds the next code.
                --slot;
                changed = true;
            } else if (TileCodeVariant(code) >= count) {
                codes[slot] = MakeTileCode(tileset, mask);
                changed = true;
            }
        }
    }
    // Gives one warning per tileset and mask pair, in map order (by tileset, then mask), with the
    // number of codes removed.
    for (const auto& [key, number] : removed)
        Vell::LogWarning(Vell::Sprintf("Removed %d tiles of tileset %s (index %d): it has no \"%s\" piece\n", number,
                                       FindTileset(key.first)->Name.c_str(), key.first, PieceName(key.second)));
    return changed;
}

void TileGrid::Write(Vell::Stream& stream) const
{
    // %f writes six decimals, which is where kSmallestScale comes from.
    stream.WriteString(Vell::Sprintf("%d x %d x %f (ofs %d x %d)\n", m_width, m_height,
                                     static_cast<double>(m_tileScale), m_cellOffset.X, m_cellOffset.Y));
    ChunkWriter out(stream);
    const std::size_t cells = CellCount();
    for (std::size_t cell = 0; cell < cells; ++cell) {
        // One cell line needs at most four four-digit codes, three spaces and a newline, 20 bytes
        // in all, within Room's 64.
        char* p = out.Room();
        const TileCode* codes = m_codes.get() + cell * 4;
        bool first = true;
        for (int slot = 0; slot < 4; ++slot) {
            // Codes of tileset 0 are not written, and reading fills slots from the first. A cell
            // holding 0x0000 then 0x030F therefore reads back with 0x030F in slot 0, and a cell
            // with no codes gives an empty line.
            if (TileCodeTileset(codes[slot]) == 0)
                continue;
            if (!first)
                *p++ = ' ';
            first = false;
            p = PutHex(p, codes[slot]);
        }
        *p++ = '\n';
        out.Commit(p);
    }
    // The terrain values follow all the code lines, one byte per line, with at most two digits
    // each.
    for (std::size_t i = 0; i < cells; ++i) {
        char* p = PutHex(out.Room(), m_terrain[i]);
        *p++ = '\n';
        out.Commit(p);
    }
}

void TileGrid::Read(Vell::Stream& stream, const std::string& sourceName)
{
    // Created before the line reader, so it records where the grid text starts in the stream.
    LineNamer namer(stream, sourceName);
    StreamLineReader lines(stream);

    // The header: "%d x %d x %f (ofs %d x %d)"; two to four values leave the rest at defaults.
    const std::string header(lines.ReadLine());
    // The header was copied into a string above because ReadLine's view only lasts until the next
    // call, and the error messages below quote the header.
    const int headerLine = lines.GetLineNumber();
    int width = 0;
    int height = 0;
    float scale = 1.0f;
    Vell::IntVector2 offset{0, 0};
    LineScanner scanner(header);
    using Result = LineScanner::Result;
    bool offsetInRange = true;
    // A blank in the pattern matches any run of blanks, so "10x20" and "10  x  20" both read. An
    // out-of-range size still counts as present and is judged by the size check.
    const bool hasSize = scanner.ReadInt(width) != Result::Missing && scanner.Match(" x ") &&
                         scanner.ReadInt(height) != Result::Missing;
    if (!hasSize)
        namer.Error(kHeaderLine, "Read error", headerLine, header);
    // The scale and offset are optional: "64 x 32" stops here and keeps scale 1 and offset (0, 0).
    if (scanner.Match(" x ") && scanner.ReadFloat(scale) != Result::Missing && scanner.Match(" (ofs ")) {
        // An out-of-range X or Y marks the offset as invalid. The offset is also refused when the
        // last cell would pass INT_MAX: an X of INT_MAX-5 with width 10 puts the last cell at
        // INT_MAX+4.
        Result column = scanner.ReadInt(offset.X);
        if (column != Result::Missing && scanner.Match(" x ") && scanner.ReadInt(offset.Y) == Result::OutOfRange)
            offsetInRange = false;
        if (column == Result::OutOfRange)
            offsetInRange = false;
    }
    // The product is taken in long long so that it cannot overflow before the comparison with
    // MaxCells.
    if (width < 2 || height < 2 || static_cast<long long>(width) * height > MaxCells)
        namer.Error(kHeaderSizeLine, "Invalid tile grid size", headerLine, header);
    // An out-of-range scale is infinite and fails this check, as do 0 and NaN.
    if (!IsUsableScale(scale))
        namer.Error(kHeaderScaleLine, "Invalid tile scale", headerLine, header);
    // The layer spans its cells from the offset on: the last one must be a cell coordinate too.
    if (!offsetInRange || static_cast<long long>(offset.X) + width - 1 > INT_MAX ||
        static_cast<long long>(offset.Y) + height - 1 > INT_MAX)
        namer.Error(kHeaderOffsetLine, "Invalid tile grid offset", headerLine, header);

    // A 2 x 2 grid needs at least 11 bytes after the header: four empty code lines, "0\n" three
    // times and a final "0".
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Every cell takes at least one byte of codes and two of terrain (one for the last value):
    // a header that announces more than the text holds is refused before anything is allocated.
    if (lines.GetRemainingBytes() < static_cast<long long>(cells) * 3 - 1)
        Vell::Panic(kSourceFile, kCodesEndLine,
                    Vell::Sprintf("Unexpected end of file: the %d x %d cells of the grid at %s need more lines "
                                  "than follow",
                                  width, height, namer.Where(headerLine).c_str()));

    auto codes = std::make_unique<TileCode[]>(cells * 4);
    auto terrain = std::make_unique<std::uint8_t[]>(cells);
    // At the end of the stream, panics naming the line that would have come next.
    const auto nextLine = [&](int endSourceLine) {
        if (lines.AtEnd())
            Vell::Panic(kSourceFile, endSourceLine,
                        "Unexpected end of file at " + namer.Where(lines.GetLineNumber() + 1));
        return lines.ReadLine();
    };
    for (std::size_t cell = 0; cell < cells; ++cell) {
        const std::string_view line = nextLine(kCodesEndLine);
        LineScanner values(line);
        TileCode* slots = codes.get() + cell * 4;
        // Reads up to four values per line. A missing value ends the cell, leaving the later slots
        // zero, and any text after the fourth value is ignored.
        for (int slot = 0; slot < 4; ++slot) {
            std::uint32_t value = 0;
            const Result result = values.ReadHex(value);
            if (result == Result::Missing)
                break;
            if (result == Result::OutOfRange)
                namer.Error(kCodeLine, "Read error", lines.GetLineNumber(), line);
            // A value of more than 16 bits but within 32 keeps its low 16 bits, so "12345" becomes
            // 0x2345.
            slots[slot] = static_cast<TileCode>(value & 0xFFFFu);
        }
    }
    for (std::size_t i = 0; i < cells; ++i) {
        const std::string_view line = nextLine(kTerrainEndLine);
        LineScanner values(line);
        std::uint32_t value = 0;
        // For example, "100" is 256 and is refused. Text after the value is not checked.
        if (values.ReadHex(value) != Result::Read || value > 255)
            namer.Error(kTerrainLine, "Read error", lines.GetLineNumber(), line);
        terrain[i] = static_cast<std::uint8_t>(value);
    }
    // Moves the stream to the first byte after the last terrain line, where the level file's next
    // reader goes on.
    lines.Finish();

    // The grid is replaced only once every line has been read and checked, so a failure earlier
    // leaves it as it was.
    m_width = width;
    m_height = height;
    SetTileScale(scale);
    m_cellOffset = offset;
    m_codes = std::move(codes);
    m_terrain = std::move(terrain);
}
