#include "runner/shell/sequence_hooks.h"

namespace {
SequenceHooks g_hooks;
}

void SequenceHooks_Install(const SequenceHooks& hooks) { g_hooks = hooks; }
const SequenceHooks& SequenceHooks_Get() { return g_hooks; }

void Sequences_PerformRoomEvent(CRoom* room, int32_t type, int32_t number) {
    if (g_hooks.performRoomEvent) g_hooks.performRoomEvent(room, type, number);
}
