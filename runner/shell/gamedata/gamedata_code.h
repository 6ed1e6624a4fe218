#pragma once
// The code chunk "CODE" and the two link chunks "FUNC" and "VARI". The entries keep the file's order:
// the runner finds compiled code by row index.
#include <cstdint>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"

// Format versions from this one on use the separate-bytecode code entry and the counted link chunks.
constexpr uint32_t kNewCodeFormatVersion = 15;

struct CodeEntryRecord {
    uint32_t offset = 0;  // the entry's place in the block
    const char* name = nullptr;  // the code unit's name (in the block); null for an empty row
    uint32_t length = 0;  // bytecode length in bytes
    uint16_t localsCount = 0;  // local variable slots the unit needs (new format; else 0)
    uint16_t argumentWord = 0;  // bits 0-12 declared argument count, 13-15 flags
    int32_t bytecodeRelative = 0;  // relative to the field's own position (entry + 12)
    // Bytes into the bytecode where this unit starts: units compiled together share one block.
    uint32_t startOffset = 0;
    uint32_t bytecodeOffset = 0;  // absolute; the bytecode lies inside the block
    const uint8_t* bytecode = nullptr;  // that place in the loaded block; null for an empty row

    uint16_t ArgumentCount() const { return argumentWord & 0x1FFF; }
    uint16_t ArgumentFlags() const { return argumentWord >> 13; }
};

// Reads the code entries in order (a zero offset gives an entry with offset 0 and no name).
std::vector<CodeEntryRecord> GameData_ReadCode(const GameDataFile& file, const GameDataChunk& chunk,
                                               uint32_t formatVersion);

// A name and its chain of occurrences in the loaded data.
struct FunctionLinkRecord {
    const char* name = nullptr;    // the built-in's or script's name, in the block
    uint32_t occurrences = 0;      // uses in the code to patch with the resolved id
    // Block offset of the first use; each use holds the distance to the next.
    uint32_t firstOccurrence = 0;
};

std::vector<FunctionLinkRecord> GameData_ReadFunctions(const GameDataFile& file, const GameDataChunk& chunk,
                                                       uint32_t formatVersion);

// A variable name and its chain of uses, like FunctionLinkRecord.
struct VariableLinkRecord {
    const char* name = nullptr;  // in the block
    int32_t instanceKind = 0;  // new format only
    int32_t variableId = 0;    // new format only
    uint32_t occurrences = 0;      // uses to patch
    uint32_t firstOccurrence = 0;  // block offset of the first; each holds the distance to the next
};

struct VariablesRecord {
    bool tooSmall = false;  // a payload under 32 bytes: the name tables are reset, nothing linked
    uint32_t globalCount = 0;  // new format header
    uint32_t memberCount = 0;  // instance variables named (new format header)
    uint32_t flags = 0;        // the header's flag word, kept as read
    std::vector<VariableLinkRecord> entries;  // in file order; the globals come first
};

VariablesRecord GameData_ReadVariables(const GameDataFile& file, const GameDataChunk& chunk,
                                       uint32_t formatVersion);
