#pragma once
// Trimming by a set of strings (arrays of strings from game code).
#include <cstdint>

struct RValueArray;

// Byte offset after the leading run of set strings: at each step the set is tried in array order
// and the first match is stepped over. -1 when an element is not a string. Empty set strings are
// ignored (they would match without moving).
int64_t String_TrimStartSet(const char* text, const RValueArray* set);
// Byte length left once trailing set strings are taken off the end the same way; -1 as above.
int64_t String_TrimEndSet(const char* text, const RValueArray* set);
