/*
 * Reads and sets one process-wide flag, without any locking.
 */
#include "runner/core/vm_bad_refs.h"

#include "runner/core/core_state.h"

bool VM_BadRefsIgnored() { return g_Core.badRefsIgnored; }
void VM_SetBadRefsIgnored(bool on) { g_Core.badRefsIgnored = on; }
