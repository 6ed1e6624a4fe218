// Feeds arbitrary bytes to the room layer reader: every room's layer list is loaded into a room
// definition, copied as at room start (decoding tile streams) and freed. Bad records must be
// reported and skipped, never read outside the block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/shell/gamedata/gamedata_rooms.h"
#include "runner/shell/gamedata/gamedata_walk.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/room.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadedGame& game = Runner_LoadedGame();
    try {
        game.data = GameDataFile::FromBytes(std::vector<uint8_t>(data, data + size));
        const GameDataFile& file = *game.data;
        uint32_t version = kGameDataFormatVersion;
        try {
            if (const GameDataPreScan scan = GameData_PreScan(file); scan.header) version = scan.header->version;
        } catch (const GameDataError&) {
        }
        if (const GameDataChunk* rooms = file.Find(GameData_Tag("ROOM"))) {
            for (const auto& record : GameData_ReadRooms(file, *rooms, version)) {
                if (!record) continue;
                CRoom definition, running;
                definition.LoadFromRecord(*record, &file);
                running.CopyFrom(&definition);
            }
        }
    } catch (const GameDataError&) {
    }
    game = LoadedGame{};
    return 0;
}
