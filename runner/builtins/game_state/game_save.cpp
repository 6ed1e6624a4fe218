// Saving the whole game into a buffer or a save-area file, and the one queued load the frame loop
// carries out at the start of its next step.
#include "runner/builtins/game_state/game_state.h"

#include <string>

#include "runner/builtins/game_state/game_state_sections.h"
#include "runner/core/base/console.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/debug/event_messages.h"
#include "runner/core/engine_exception.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/files/save_area.h"
#include "runner/core/variable_access.h"
#include "runner/draw/camera_manager.h"
#include "runner/input/virtual_key_table.h"
#include "runner/shell/game_end_cleanups.h"
#include "runner/shell/main_loop.h"

namespace {

constexpr int kSaveBufferStart = 131072;

// The queued load: a buffer index of the table (looked up when the load runs, so a buffer destroyed
// meanwhile is never read) and the buffer this area made for it, destroyed after the load.
struct QueuedLoad {
    int32_t buffer = -1;
    int32_t destroyAfter = -1;
};
QueuedLoad g_queued;

void WriteGame(IBuffer* buffer) {
    GameState_WriteHeader(buffer);
    Variable_SaveGlobals(buffer);
    CameraManager::WriteToBuffer(buffer);
    GameState_WriteRooms(buffer);
    IO_SaveVirtualKeys(buffer);
    Debug_AddEventMessage(kEventMessageGame, "Save game");
}

bool Queue(int32_t buffer) {
    if (g_queued.buffer >= 0) {
        Console_Printf("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    if (!Buffer_Lookup(buffer)) {
        Console_Printf("WARNING: No buffer available for %d\n", buffer);
        return false;
    }
    g_queued.buffer = buffer;
    Debug_AddEventMessage(kEventMessageGame, "Load game");
    return true;
}

// Each section only after the ones before it were read; what was read stays applied.
bool ReadGame(IBuffer* buffer) {
    int32_t currentRoom = -1;
    if (!GameState_ReadHeader(buffer, &currentRoom)) {
        Console_Printf("WARNING: Game load failed, the data is not a saved game\n");
        return false;
    }
    if (!Variable_LoadGlobals(buffer) || !CameraManager::ReadFromBuffer(buffer)) return false;
    if (!GameState_ReadRooms(buffer, currentRoom)) return false;
    if (!IO_LoadVirtualKeys(buffer)) {
        Console_Printf("Game load: the virtual keys of this save could not be read\n");
        return false;
    }
    return true;
}

// The save area first, then the game's own files.
std::string LoadPath(const char* name, std::string* tried) {
    const std::string save = SaveArea_SavePathQuiet(name);
    *tried = save.empty() ? std::string(name) : save;
    if (!save.empty() && LoadSave_FileExists(save.c_str())) return save;
    const std::string read = SaveArea_ReadPath(name);
    if (!read.empty() && LoadSave_FileExists(read.c_str())) return read;
    return std::string();
}

[[maybe_unused]] const bool g_stepHookInstalled =
    Run_RegisterHooks([](MainLoopHooks& hooks) { hooks.performQueuedLoad = [] { Run_PerformQueuedLoad(); }; });
// A load still queued when the game ends is not the next game's.
[[maybe_unused]] const bool g_endInstalled = GameEndCleanups_Register(GameLoad_Forget);

}  // namespace

void GameSave_ToFile(const char* fileName) {
    Buffer_Standard buffer(kSaveBufferStart, eBuffer_Grow, 1);
    WriteGame(&buffer);
    if (!LoadSave_WriteSaveFile(fileName, buffer.m_pData, buffer.m_Position))
        Console_Printf("WARNING: Game save failed, %s could not be written\n", fileName ? fileName : "(null)");
}

bool GameSave_ToBuffer(int32_t bufferIndex) {
    IBuffer* buffer = Buffer_Lookup(bufferIndex);
    if (!buffer) return false;
    WriteGame(buffer);
    return true;
}

void GameLoad_FromFile(const char* fileName) {
    if (!fileName) {
        Console_Printf("WARNING: Game load failed, null filename passed\n");
        return;
    }
    std::string tried;
    const std::string path = LoadPath(fileName, &tried);
    int32_t size = 0;
    char* bytes = path.empty() ? nullptr : LoadSave_ReadFile(path.c_str(), &size);
    if (!bytes) {
        Console_Printf("WARNING: Game load failed, %s not found\n", path.empty() ? tried.c_str() : path.c_str());
        return;
    }
    const int32_t buffer = Buffer_CreateFromData(bytes, size, true, eBuffer_Grow, 1);
    if (buffer < 0) {
        VH_FREE(bytes);
        Console_Printf("WARNING: No buffer available for %d\n", buffer);
        return;
    }
    // A refused request's buffer goes at once: the queued load keeps its own.
    if (Queue(buffer))
        g_queued.destroyAfter = buffer;
    else
        Buffer_Destroy(buffer);
}

bool GameLoad_FromBuffer(int32_t bufferIndex) { return Queue(bufferIndex); }

bool Run_PerformQueuedLoad() {
    if (g_queued.buffer < 0) return false;
    const QueuedLoad load = g_queued;
    g_queued = QueuedLoad();
    IBuffer* buffer = Buffer_Lookup(load.buffer);
    bool read = false;
    if (!buffer) {
        Console_Printf("WARNING: Game load failed, buffer %d was destroyed before the load\n", load.buffer);
    } else {
        if (buffer->m_Position != 0) buffer->Rewind();
        // A section that raises (the globals of another game) stops the load, not the game.
        try {
            read = ReadGame(buffer);
        } catch (const QBVHLException& e) {
            Console_Printf("WARNING: Game load stopped: %s", Exception_UncaughtValueText(&e.Value()).c_str());
        }
    }
    if (load.destroyAfter >= 0) Buffer_Destroy(load.destroyAfter);
    return read;
}

void GameLoad_Forget() {
    if (g_queued.destroyAfter >= 0) Buffer_Destroy(g_queued.destroyAfter);
    g_queued = QueuedLoad();
}
