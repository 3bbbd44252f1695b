// Comparison, case, trimming, parts, replacing, splitting and searching of 8-bit text.
//
// Text is a sequence of bytes; nothing here interprets bytes above 0x7F (case mapping and trimming
// are ASCII only). Positions are zero-based byte indices and "not found" is -1. A set of bytes is
// given as a C string; its terminating zero is not a member.
#pragma once

#include <string>
#include <vector>

namespace Vell {

// Byte-wise equality up to the terminating zero; false when b is null.
bool StringsEqual(const std::string& a, const char* b);
// Both compared as C strings: bytes after a first zero byte do not count.
bool StringsEqual(const std::string& a, const std::string& b);

// Copies with A-Z lowered (ToLower) or a-z raised (ToUpper); other bytes unchanged.
std::string ToLower(const std::string& text);
std::string ToUpper(const std::string& text);
char ToUpperChar(char c);

// Copy without leading and trailing spaces (0x20 only: tabs and line ends stay).
std::string Trim(const std::string& text);
// Copy from the first byte not in set (empty when every byte is in it; all of text when set is
// null).
std::string TrimLeftChars(const std::string& text, const char* set);
// Copy without the trailing bytes that are in set (empty for a null text; unchanged for a null or
// empty set).
std::string TrimRightChars(const char* text, const char* set);

// At most count bytes from offset; empty when the offset is at or beyond the end, the count is 0
// or the text is null. A negative offset or count gives an empty text too.
std::string Substring(const std::string& text, int offset, int count);
std::string Substring(const char* text, int offset, int count);

// Replaces every occurrence of search, left to right; a replacement is never searched again (so
// replacing "a" by "aa" ends). A null or empty search changes nothing; a null replacement removes.
void ReplaceAll(std::string& text, const char* search, const char* replacement);
void ReplaceAll(std::string& text, const char* search, const std::string& replacement);

// Pieces between separators: empty pieces between separators and before a leading separator
// count, but none follows a trailing separator, and an empty text gives no piece ("a,,b," gives
// "a", "", "b"; ",a" gives "", "a"; "," gives ""). SplitAny separates at any byte of the set.
std::vector<std::string> Split(const std::string& text, char separator);
std::vector<std::string> SplitAny(const std::string& text, const char* separators);

// First position of c, or -1.
int FindChar(const std::string& text, char c);
// First position of a byte that is in set; -1 when there is none or set is null.
int FindFirstOf(const std::string& text, const char* set);
// First position of c in [from, to]; -1 at once when from > to. Positions outside the text are
// not searched.
int FindCharInRange(const std::string& text, char c, int from, int to);
// Last position of c in [to, from], searching backwards from from; -1 at once when from < to.
int FindLastCharInRange(const std::string& text, char c, int from, int to);
// Last position in [to, from] of a byte that is in set; -1 for a null set or when from < to.
int FindLastOfInRange(const std::string& text, const char* set, int from, int to);

} // namespace Vell
