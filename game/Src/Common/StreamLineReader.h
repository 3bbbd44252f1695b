// StreamLineReader: the lines of a stream, read in large pieces, for texts of millions of lines
// (the tile grid of a layer). Lines end as ReadLine ends them: at LF, CR LF or a lone CR, none
// of which is part of the line.
//
// The reader looks ahead through the stream without moving it and moves the stream past the
// lines it gave out when it is finished (Finish, or its destructor): the stream then stands at
// the first byte after the last line read, where the next reader of the stream goes on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vell {
class Stream;
}

class StreamLineReader {
public:
    explicit StreamLineReader(Vell::Stream& stream);
    ~StreamLineReader();
    StreamLineReader(const StreamLineReader&) = delete;
    StreamLineReader& operator=(const StreamLineReader&) = delete;

    // True when no byte is left.
    bool AtEnd() { return m_next == m_filled && !Refill(); }
    // The next line, valid until the next call; empty at the end.
    std::string_view ReadLine();
    // The number of the line ReadLine returned last, counted from 1 (0 before the first).
    int GetLineNumber() const { return m_lineNumber; }
    // The bytes not yet given out, from the stream's position on, without reading more: a lower
    // bound of what is left once the stream's size is known (the stream's own count).
    long long GetRemainingBytes();
    // Moves the stream past the lines given out. Nothing more is read afterwards.
    void Finish();

private:
    // Looks further ahead: keeps the bytes not yet given out and appends more. False when the
    // stream has nothing more.
    bool Refill();

    Vell::Stream* m_stream;
    std::vector<char> m_buffer;
    // Given out up to m_next; m_buffer holds m_filled bytes that start at stream position
    // m_bufferStart.
    std::size_t m_next = 0;
    std::size_t m_filled = 0;
    long long m_bufferStart;
    bool m_streamEnded = false;
    bool m_finished = false;
    int m_lineNumber = 0;
};
