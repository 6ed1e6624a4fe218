/*
 * Keeps the installed hook table in the shell state and passes room events on through it, dropping
 * them while that hook is null.
 */
#include "runner/shell/sequence_hooks.h"
#include "runner/shell/shell_state.h"

void SequenceHooks_Install(const SequenceHooks& hooks) { Shell_State().hooks.sequences = hooks; }
const SequenceHooks& SequenceHooks_Get() { return Shell_State().hooks.sequences; }

void Sequences_PerformRoomEvent(CRoom* room, int32_t type, int32_t number) {
    if (Shell_State().hooks.sequences.performRoomEvent) Shell_State().hooks.sequences.performRoomEvent(room, type, number);
}
