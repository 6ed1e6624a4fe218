#pragma once
// The bytecode the loaded game data carries, as the code units read it: one entry per row of the
// code chunk and the game data's string table that push.s indexes. The shell fills both when the
// game has no compiled code; units made for a row then run its bytecode. Main thread only.
#include <cstdint>
#include <vector>

#include "runner/core/debug/source_lines.h"

struct BytecodeEntry {
    const char* name = nullptr;         // the unit's name, in the game data's strings
    const uint8_t* bytecode = nullptr;  // inside the loaded game data
    uint32_t length = 0;                // bytes of bytecode
    uint16_t localsCount = 0;           // local variable slots a frame makes
    uint16_t argumentWord = 0;          // bits 0-12 declared argument count, 13-15 flags
    uint32_t start = 0;                 // byte offset of the first instruction run
    bool refused = false;               // failed the load checks: its units run nothing
    CodeLineTable lines;                // from the debug file (empty without one)
    const char* source = nullptr;       // the source text the lines point into
};

// Installs the rows and the string table; each row's bytecode is checked and a damaged row is
// refused with a load error that names it. Returns the number refused.
int VMCode_SetEntries(std::vector<BytecodeEntry> entries, std::vector<const char*> strings);
void VMCode_Clear();
// Row index, null outside the rows.
const BytecodeEntry* VMCode_Entry(int32_t index);
// Text of string-table index (null outside) and the table's size.
const char* VMCode_String(uint32_t index);
uint32_t VMCode_StringCount();
// The second string table (pushes of type 7): the constant strings of a debugger's expression while
// it runs, installed and removed (null, 0) by its evaluation. Text of index, null outside.
void VMCode_SetEvaluationStrings(const char* const* strings, uint32_t count);
const char* VMCode_EvaluationString(uint32_t index);
