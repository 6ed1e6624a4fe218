#include "runner/assets/sprite_sequence_hook.h"

namespace {
SpriteSequenceHooks g_hooks{};
}  // namespace

void SpriteSequence_Install(const SpriteSequenceHooks& hooks) { g_hooks = hooks; }

CSequence* SpriteSequence_Load(const GameDataFile& file, uint32_t at, float* xOrigin, float* yOrigin) {
    return g_hooks.load ? g_hooks.load(file, at, xOrigin, yOrigin) : nullptr;
}

void SpriteSequence_Release(CSequence* sequence) {
    if (sequence && g_hooks.release) g_hooks.release(sequence);
}
