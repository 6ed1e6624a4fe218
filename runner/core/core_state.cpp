/*
 * Binding g_Core makes the record unless an earlier Core_State() call did.
 */
#include "runner/core/core_state.h"

CoreState& g_Core = Core_State();
