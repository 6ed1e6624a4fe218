#pragma once
// debug_event ("ResourceCounts" prints the structure-table counts; "BreakOnError", "VMBadRefsIgnore"
// and "VMBadRefsCrash" switch the error dialog's and the interpreter's flags), show_debug_message,
// show_debug_message_ext, show_debug_log, show_debug_overlay, is_debug_overlay_open.
void DebugFunctions_Register();
