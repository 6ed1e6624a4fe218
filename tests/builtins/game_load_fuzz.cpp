// Arbitrary bytes as a saved game, loaded as game_load_buffer queues it and the next game step reads
// it, then one game step on what was loaded. The game is a small one of three rooms (one persistent)
// with a controller, placed instances, views and a background layer. A damaged save fails its
// load step with a console line and the game plays on: nothing is read outside the buffer, no
// saved index or handle reaches a table it is outside of, and a load that succeeds leaves only live
// instances in the room, each with an id the game handed out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runner/builtins/game_state/game_state.h"
#include "runner/core/base/console.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/instance.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_access.h"
#include "runner/layers/gamedata_layers.h"
#include "runner/shell/chunk_dispatch.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/object_event_lists.h"
#include "runner/shell/room.h"
#include "runner/shell/room_run.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"
#include "runner/core/core_state.h"
#include "tests/support/saved_game_rooms.h"

namespace {

// The saved-game rooms (saved_game_rooms.h); the controller has no events.
std::vector<uint8_t> Game() {
    GameDataWriter w;
    vhtest::WriteSavedGameRooms(w, "game_load_fuzz", {}, false);
    return w.Finish();
}

// The game loaded as the runner loads it, its first room started.
bool Start() {
    if (BuiltinVar_Count() == 0) BuiltinVar_InitTable();
    Run_SetRunning(true);
    Runner_LoadedGame().data = GameDataFile::FromBytes(Game());
    Runner_GetHeaderInformation(Runner_LoadedGame());
    if (!GameData_ProcessChunks(Runner_LoadedGame())) std::abort();
    // After the chunks, which switch dialogs back on: a damaged save's report would otherwise try a
    // message box (a helper process) on every run and starve the fuzzer.
    Core_State().errors.showDialogs = false;
    Error_SetVariableTablesExist(false);  // reports are recorded, not thrown
    Object_BuildEventLists();
    Run_StartRoom(0, true);
    // The rooms go before the game's data at exit: their layer names point into it.
    std::atexit([] {
        Run_FreeLiveRooms();
        Room_FreeAll();
    });
    return true;
}

// A load that succeeds brings back instances as they were saved: none destroyed, none on a list
// other than the room's own, each id one the game could have handed out.
void CheckLoadedRoom() {
    constexpr uint32_t kNotLive = INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DESTROY_DONE | INSTANCE_FLAG_ROLLBACK_DESTROYED |
                                  INSTANCE_FLAG_DESTROY_OWED | INSTANCE_FLAG_IN_DEACTIVATED_LIST;
    const CRoom* room = Room_Current();
    if (!room) std::abort();
    for (const CInstance* i : room->active)
        if ((i->instanceFlags & kNotLive) || i->id < TARGET_FIRST_INSTANCE_ID || i->id > Room_LastInstanceId())
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    static const bool started = Start();
    (void)started;
    void* copy = VH_ALLOC(size ? size : 1);
    if (size) std::memcpy(copy, data, size);
    const int32_t buffer = Buffer_CreateFromData(copy, int(size), true, eBuffer_Grow, 1);
    if (!GameLoad_FromBuffer(buffer)) std::abort();
    if (Run_PerformQueuedLoad()) CheckLoadedRoom();
    Buffer_Destroy(buffer);
    Run_Update();
    return 0;
}
