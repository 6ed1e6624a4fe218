#pragma once
// The options chunk "OPTN" in its two layouts. The record starts at the option defaults; reading a
// chunk overwrites what the chunk holds and leaves the rest, so a rejected chunk keeps the defaults.
#include <cstdint>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"

// Flag word bits with a meaning of their own (the others are stored only).
enum OptionFlagBit : uint32_t {
    kOptionFullscreen = 0,
    kOptionShowCursor = 4,
    kOptionAltEnterFullscreen = 9,
    kOptionFreezeWhenInactive = 15,
    kOptionErrorsAbort = 21,
    kOptionCollision = 27,
    kOptionNoFileSandbox = 28,
    kOptionCopyOnWriteArrays = 29,
};

// Defaults: show cursor, Alt+Enter, flags 10 to 14, 16, 18 and copy-on-write arrays set.
constexpr uint32_t kOptionDefaultFlags = (1u << 4) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12) |
                                         (1u << 13) | (1u << 14) | (1u << 16) | (1u << 18) | (1u << 29);

struct OptionPair {
    const char* name = nullptr;  // texts point into the loaded block
    const char* value = nullptr;  // the option's text; "" when empty
};

struct OptionsRecord {
    // the chunk had the newer layout (negative first word): flags 24, 25, 27-29 are read
    bool newLayout = true;
    uint32_t flags = kOptionDefaultFlags;  // option bits by their old-layout order; a chunk replaces them
    // a stored number the game options keep as they are (offset 16, or 20 in the old layout)
    int32_t valueA = 100;
    uint32_t windowColour = 0xFFFFFF;    // BGR
    int32_t valueB = 0;                  // as valueA (offset 36, or 56)
    int32_t valueC = 0;                  // as valueA (offset 40, or 84)
    const char* loadingImage = nullptr;  // the loading screen image's name; null: none
    int32_t loadingAlpha = 255;          // the chunk stores 0 or 1
    std::vector<OptionPair> pairs;  // named extra options ("@@SleepMargin", "@@DrawColour", ...)

    bool Flag(uint32_t bit) const { return (flags >> bit) & 1; }
};

constexpr int32_t kOptionsLayoutVersion = 2;

// Reads the chunk into `record`. Returns false, leaving the record untouched, for a new-layout chunk
// whose layout version is not 2. `headerVersion` is the header's format version (the old layout's
// flag 23 is read from version 5). Throws GameDataError when a field or pair lies outside the block.
bool GameData_ReadOptions(const GameDataFile& file, const GameDataChunk& chunk, uint32_t headerVersion,
                          OptionsRecord& record);

// Old-layout payload offset of each flag bit, -1 where the old layout has no field for the bit.
int GameData_OldOptionOffset(uint32_t bit);
