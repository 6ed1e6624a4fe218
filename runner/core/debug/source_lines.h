#pragma once
// Bytecode offsets to source lines: a unit's line table maps offsets to code-point positions in its
// source text, and "#line FILE N" directives in the text renumber the lines after them. Main thread
// only.
#include <cstdint>

struct CodeLineEntry {
    int32_t offset;    // bytecode offset
    int32_t position;  // code points from the start of the source text
};

// A unit's line table, in increasing offset order (inside the debug file).
struct CodeLineTable {
    const CodeLineEntry* entries = nullptr;
    int32_t count = 0;
};

// The last entry whose offset is not above offset; null without a table or when the first is above.
const CodeLineEntry* Code_FindLineEntry(const CodeLineTable* table, int32_t offset);
// The text of the line holding the entry's position ("<unknown source line>" for null); one static
// 256-byte buffer that the next call overwrites.
const char* Code_GetSourceLineText(const CodeLineEntry* entry, const char* source);
// The entry's line as the directives number it, -1 for null or a position outside the text. When
// file is given and a directive named one, *file receives a copy (String_Duplicate) the caller frees
// (else it is left alone).
int32_t Code_MapSourceLine(const CodeLineEntry* entry, const char* source, char** file);
// Forgets the directive tables cached per text (the texts go with their game).
void Code_ClearSourceLineCache();
