#pragma once
// The game data's table of translated strings: for each language its name, a second name and one
// string per entry key, all pointing into the loaded file (null for offset 0). The runner loads the
// table and selects the first language; nothing reads it afterwards.
#include <cstdint>

class GameDataFile;
struct GameDataChunk;

// One language.
struct LanguageRecord {
    const char* name = nullptr;        // into the game data
    const char* secondName = nullptr;  // into the game data
    const char** strings = nullptr;  // entryCount, in key order
};

// The tables (part of the asset area's state). The arrays are the memory manager's.
struct LanguageTables {
    int32_t languageCount = 0;  // entries of languages
    int32_t entryCount = 0;     // keys, and strings per language
    const char** keys = nullptr;  // entryCount
    LanguageRecord* languages = nullptr;  // languageCount
    int32_t current = -1;  // -1 while empty, 0 once a table is loaded
};

const LanguageTables& Language_Tables();
// Before the chunks and at shutdown: empty tables (the arrays are freed).
void Language_Init();
void Language_Finalise();
// "LANG": u32 (not read), u32 L, u32 E, E key offsets, then per language its name, second name and
// E string offsets. L or E of 0 or below gives empty tables; a table or text that does not fit the
// file prints a console line and gives empty tables.
void Language_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk);
