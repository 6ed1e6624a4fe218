#include "runner/draw/effects/effects_wiring.h"

#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/draw/effects/effects_manager.h"
#include "runner/shell/asset_chunk_readers.h"
#include "runner/shell/effect_hooks.h"

namespace {

// The shell runs the effects through its hooks (game start, each step, room changes, game end) and
// reads the "FEDS" chunk's effect descriptions through the chunk readers.
bool Install() {
    EffectHooks hooks;
    hooks.init = EffectsManager::Init;
    hooks.step = [] { EffectsManager::Step(nullptr); };
    hooks.roomHook = [](const char* name) { EffectsManager::CallRoomHook(name, nullptr, false); };
    hooks.clear = EffectsManager::Clear;
    EffectHooks_Install(hooks);
    AssetChunkReader reader;
    reader.tag = GameData_Tag("FEDS");
    reader.read = EffectsManager::LoadChunk;
    AssetChunkReaders_Register(reader);
    return true;
}

const bool g_installed = Install();

}  // namespace

bool Effects_Wiring() { return g_installed; }
