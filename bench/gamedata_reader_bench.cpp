// Reading a game data file: opening the block (outer check and chunk list) and reading every object
// and room record of a file the size of a small game.
#include <benchmark/benchmark.h>

#include "runner/core/gamedata/gamedata_objects.h"
#include "runner/shell/gamedata/gamedata_rooms.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"

namespace {
// The bytes are built on the first call and kept for the life of the process, so both benchmarks
// read the same file.
const std::vector<uint8_t>& gameFile() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<std::string> names;
        // All names are in place before any pointer to their text is taken; adding one later could
        // move the strings and leave those pointers dangling.
        for (int i = 0; i < 1000; ++i) names.push_back("obj_" + std::to_string(i));
        std::vector<std::optional<ObjectRecord>> objects(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            ObjectRecord o;
            o.name = names[i].c_str();
            // The third numbers are distinct across the file: object 2 gets 6, 7 and 8, and object
            // 999 ends at 2999.
            o.events = {{0, 0, int32_t(3 * i)}, {3, 0, int32_t(3 * i + 1)}, {8, 0, int32_t(3 * i + 2)}};
            objects[i] = o;
        }
        std::vector<std::optional<RoomRecord>> rooms(50);
        for (size_t i = 0; i < rooms.size(); ++i) {
            RoomRecord r;
            r.name = names[i].c_str();
            // Fifty rooms of 200 default instances give the room reader 10,000 instance records.
            r.instances.resize(200);
            rooms[i] = r;
        }
        GameDataWriter w;
        // The 17 given to the writers is the same value the readers are given below; change them
        // together.
        GameData_WriteObjects(w.Add(GameData_Tag("OBJT")), objects, 17);
        GameData_WriteRooms(w.Add(GameData_Tag("ROOM")), rooms, 17);
        return w.Finish();
    }();
    return bytes;
}
}  // namespace

static void BM_GameDataOpen(benchmark::State& state) {
    for (auto _ : state) {
        GameDataFile file = GameDataFile::FromBytes(gameFile());
        benchmark::DoNotOptimize(file.Chunks().size());
    }
    // The rate counts the whole file's size for each open, not just the parts that opening looks
    // at.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(gameFile().size()));
}
BENCHMARK(BM_GameDataOpen);

static void BM_GameDataReadObjectsAndRooms(benchmark::State& state) {
    // The file is opened once before the loop, so only the reading of records is timed.
    const GameDataFile file = GameDataFile::FromBytes(gameFile());
    for (auto _ : state) {
        // The lookup result is dereferenced unchecked, which relies on the builder having written
        // both the OBJT and ROOM chunks.
        auto objects = GameData_ReadObjects(file, *file.Find(GameData_Tag("OBJT")), 17);
        auto rooms = GameData_ReadRooms(file, *file.Find(GameData_Tag("ROOM")), 17);
        benchmark::DoNotOptimize(objects.data());
        benchmark::DoNotOptimize(rooms.data());
    }
}
BENCHMARK(BM_GameDataReadObjectsAndRooms);
