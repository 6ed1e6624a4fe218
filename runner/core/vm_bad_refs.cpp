#include "runner/core/vm_bad_refs.h"

namespace {
bool g_ignore = false;
}  // namespace

bool VM_BadRefsIgnored() { return g_ignore; }
void VM_SetBadRefsIgnored(bool on) { g_ignore = on; }
