/*
 * Loads translated strings from the "LANG" chunk into the shared asset state. Registration hands
 * the init, load and finalise functions to the chunk readers; a load drops the old tables, checks
 * the counts and sizes, and only then allocates and fills the arrays. Language_Init frees the
 * arrays but not the texts, which are pointers into the game data.
 */
#include "runner/assets/language_tables.h"

#include "runner/assets/assets_state.h"
#include "runner/assets/load_report.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/memory_manager.h"
#include "runner/shell/asset_chunk_readers.h"

namespace {

[[maybe_unused]] const bool g_readerInstalled =
    AssetChunkReaders_Register({GameData_Tag("LANG"), Language_Init, Language_LoadChunk, Language_Finalise, nullptr});

const char** NewTexts(int32_t count) { return static_cast<const char**>(VH_ALLOC(sizeof(const char*) * uint64_t(count))); }

// Fills the tables from the chunk (L and E already checked to be above 0).
void Read(const GameDataChunkReader& reader, int32_t languages, int32_t entries) {
    LanguageTables& tables = Assets_State().languages;
    const GameDataFile& file = reader.File();
    const uint64_t at = reader.Chunk().offset;
    const uint64_t e = uint64_t(entries), l = uint64_t(languages);
    // Each count alone must fit the chunk, so the product below cannot wrap.
    reader.Require(0, 12 + 4 * e, "language keys");
    reader.Require(0, 12 + 4 * e + l * 8, "language list");
    // With L = 2 and E = 3 this asks for 12 + 12 + 2 * 5 * 4 = 64 bytes.
    reader.Require(0, 12 + 4 * e + l * (e + 2) * 4, "language table");
    tables.keys = NewTexts(entries);
    tables.languages = static_cast<LanguageRecord*>(VH_ALLOC(sizeof(LanguageRecord) * l));
    tables.languageCount = languages;
    tables.entryCount = entries;
    for (uint64_t k = 0; k < e; ++k) tables.keys[k] = file.String(file.U32(at + 12 + 4 * k));
    for (uint64_t i = 0; i < l; ++i) {
        // Language blocks follow the keys, each E + 2 offsets long: with E = 3, block 1 starts at
        // 12 + 12 + 20 = 44 bytes into the chunk.
        const uint64_t base = at + 12 + 4 * e + i * (e + 2) * 4;
        LanguageRecord& language = tables.languages[i];
        language.name = file.String(file.U32(base));
        language.secondName = file.String(file.U32(base + 4));
        language.strings = NewTexts(entries);
        for (uint64_t k = 0; k < e; ++k) language.strings[k] = file.String(file.U32(base + 8 + 4 * k));
    }
    tables.current = 0;
}

}  // namespace

const LanguageTables& Language_Tables() { return Assets_State().languages; }

void Language_Init() {
    LanguageTables& tables = Assets_State().languages;
    for (int32_t i = 0; tables.languages && i < tables.languageCount; ++i)
        VH_FREE(tables.languages[i].strings);
    VH_FREE(tables.languages);
    VH_FREE(tables.keys);
    // Resets the freed pointers and both counts, so a repeated call has no languages to walk.
    tables = LanguageTables{};
}

void Language_Finalise() { Language_Init(); }

void Language_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    // A second chunk replaces the earlier tables instead of leaking their arrays.
    Language_Init();
    try {
        const GameDataChunkReader reader(file, chunk);
        reader.Require(0, 12, "language table header");
        const int32_t languages = reader.I32(4), entries = reader.I32(8);
        // The counts are signed, so this must come before Read widens them to uint64_t, where a
        // negative one would turn huge.
        if (languages <= 0 || entries <= 0) return;
        Read(reader, languages, entries);
    } catch (const GameDataError& e) {
        Language_Init();
        Assets_ReportBadData("LANG", "language table", e, "no languages loaded");
    }
}
