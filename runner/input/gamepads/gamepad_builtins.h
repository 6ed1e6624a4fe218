#pragma once
// The "Gamepad.." built-ins: connection, descriptions, values by control code or raw index,
// thresholds, dead zones, vibration and options. The mapping rows keep their names, counts and
// places and are not available yet.
void Gamepad_RegisterBuiltins();
