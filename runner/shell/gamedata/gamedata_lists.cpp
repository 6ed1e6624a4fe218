/*
 * Turns counted chunk lists into vectors: ids as signed numbers, text offsets as pointers into the
 * block, and script records as entries. Scripts go through the shared record-list reader, and a
 * record without a name fails the load.
 */
#include "runner/shell/gamedata/gamedata_lists.h"

std::vector<int32_t> GameData_ReadIdList(const GameDataFile& file, const GameDataChunk& chunk) {
    const std::vector<uint32_t> raw = GameDataChunkReader(file, chunk).CountedList(0, "id list");
    return std::vector<int32_t>(raw.begin(), raw.end());
}

std::vector<const char*> GameData_ReadStringList(const GameDataFile& file, const GameDataChunk& chunk) {
    std::vector<const char*> texts;
    for (uint32_t offset : GameDataChunkReader(file, chunk).CountedList(0, "string list"))
        texts.push_back(file.String(offset));
    return texts;
}

std::vector<ScriptChunkEntry> GameData_ReadScripts(const GameDataFile& file, const GameDataChunk& chunk) {
    const auto records = GameData_ReadRecordList<ScriptChunkEntry>(
        file, chunk, "script list", [&file](uint32_t offset, GameDataBudget&) {
            file.Require(offset, 8, "script record");
            const char* name = file.String(file.U32(offset));
            if (!name || !*name) GameData_Fail("Game data: a script at %u has no name\n", offset);
            ScriptChunkEntry e;
            e.present = true;
            e.name = name;
            e.codeIndex = file.I32(offset + 4);
            return e;
        });
    // An empty slot stays a default-constructed entry instead of being left out, so entry i is
    // still slot i: record offsets 40, 0, 60 give three entries.
    std::vector<ScriptChunkEntry> entries(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i]) entries[i] = *records[i];
    return entries;
}
