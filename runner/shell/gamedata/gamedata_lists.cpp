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
