// Feeds arbitrary bytes to the curve reader as the chunk walk runs it, then samples and evaluates
// every channel it made. Bad input must leave empty slots, never a read outside the block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_chunk.h"
#include "runner/sequences/anim_curve_manager.h"
#include "runner/shell/asset_chunk_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    // Sequences, tracks, keys and curves are collected objects: the tables only drop their roots.
    // Without a collection after each input every run's objects stayed, and the fuzzer's memory
    // grew by gigabytes in minutes.
    static const bool collector = (GC_InitGlobals(), GC_SetThreadedFreeing(false), true);
    (void)collector;
    static void (*volatile reader)(const GameDataFile&, const GameDataChunk&) = GameData_LoadAnimCurves;
    (void)reader;  // links the reader, which registers itself
    try {
        const GameDataFile file = GameDataFile::FromBytes(std::vector<uint8_t>(data, data + size));
        AnimCurveManager::Clear();
        for (const GameDataChunk& c : file.Chunks())
            if (c.tag == GameData_Tag("ACRV") && c.size) GameData_LoadAnimCurves(file, c);
        for (int32_t i = 0; i < AnimCurveManager::Capacity(); ++i) {
            CAnimCurve* curve = AnimCurveManager::GetCurve(i);
            if (!curve) continue;
            if (const char* name = curve->name.Get()) (void)std::strlen(name);
            for (CAnimCurveChannel* ch : curve->channels)
                if (ch) (void)ch->Evaluate(0.5f);
        }
        AnimCurveManager::Clear();
    } catch (const GameDataError&) {
        AnimCurveManager::Clear();
    }
    GC_CollectAll();
    GC_CollectAll();
    return 0;
}
