/*
 * Forwards loading and releasing of a sprite's sequence to the pair of functions held in the
 * shared asset state; a later install replaces both.
 */
#include "runner/assets/sprite_sequence_hook.h"

#include "runner/assets/assets_state.h"

void SpriteSequence_Install(const SpriteSequenceHooks& hooks) { Assets_State().lookups.spriteSequences = hooks; }

CSequence* SpriteSequence_Load(const GameDataFile& file, uint32_t at, float* xOrigin, float* yOrigin) {
    const SpriteSequenceHooks& hooks = Assets_State().lookups.spriteSequences;
    return hooks.load ? hooks.load(file, at, xOrigin, yOrigin) : nullptr;
}

void SpriteSequence_Release(CSequence* sequence) {
    const SpriteSequenceHooks& hooks = Assets_State().lookups.spriteSequences;
    // Each hook is tested on its own, so a reader may be installed without a release; a null
    // sequence is ignored.
    if (sequence && hooks.release) hooks.release(sequence);
}
