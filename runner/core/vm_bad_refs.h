#pragma once
// The interpreter's bad-reference tolerance: while on, reads of undefined or unset targets give
// undefined, writes to them go nowhere and a bad callv target yields nothing, instead of errors.
// Switched by debug_event ("VMBadRefsIgnore" / "VMBadRefsCrash") and by a debugger. Main thread.
bool VM_BadRefsIgnored();
void VM_SetBadRefsIgnored(bool on);
