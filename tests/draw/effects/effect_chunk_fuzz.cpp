// Feeds arbitrary bytes to the "FEDS" reader as the chunk walk runs it: records whose offsets or
// descriptions are bad make no type (with a console line), never a read outside the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/draw/effects/effect_type.h"
#include "runner/draw/effects/effects_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    static const bool collector = (GC_InitGlobals(), GC_SetThreadedFreeing(false), true);
    (void)collector;
    try {
        const GameDataFile file = GameDataFile::FromBytes(std::vector<uint8_t>(data, data + size));
        for (const GameDataChunk& c : file.Chunks())
            if (c.tag == GameData_Tag("FEDS")) EffectsManager::LoadChunk(file, c);
        (void)EffectsManager::GetType("_filter_fuzz");
    } catch (const GameDataError&) {
    }
    EffectsManager::Clear();
    GC_CollectAll();
    return 0;
}
