#pragma once
// The "Gamepad.." built-ins: connection, descriptions, values by control code or raw index,
// thresholds, dead zones, vibration, options and controller mappings.
// Registers the built-ins, then loads the mapping database.
void Gamepad_RegisterBuiltins();
// At runner finalisation: the mapping database goes.
void Gamepad_FreeBuiltins();
