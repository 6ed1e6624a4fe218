// A sprite's own sequence takes no slot of the sequence table: the sprite holds it as a root.
#include "runner/sequences/sprite_sequence_reader.h"

#include <cstdint>

#include "runner/assets/sprite_sequence_hook.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gc.h"
#include "runner/sequences/sequence.h"

CSequence* SpriteSequence_Read(const GameDataFile& file, uint32_t at, float* xOrigin, float* yOrigin) {
    const GameDataChunk* holder = nullptr;
    for (const GameDataChunk& c : file.Chunks())
        if (at >= c.offset && at < c.End()) holder = &c;
    if (!holder) return nullptr;
    auto* sequence = new CSequence();
    GC_AddRoot(sequence);
    sequence->fromGameData = true;
    sequence->LoadFromRecord(file, *holder, at);
    *xOrigin = sequence->xorigin;
    *yOrigin = sequence->yorigin;
    return sequence;
}

namespace {

void Release(CSequence* sequence) { GC_RemoveRoot(sequence); }

[[maybe_unused]] const bool g_installed = [] {
    SpriteSequence_Install({SpriteSequence_Read, Release});
    return true;
}();

}  // namespace
