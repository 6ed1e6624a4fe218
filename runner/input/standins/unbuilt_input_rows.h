#pragma once
// The gesture settings built-ins (after the interaction rows) and the "Gamepad.." category, each
// registered in its place as not available until the touch gestures and the gamepads are built.
void GestureFunctions_RegisterUnavailable();
void GamepadFunctions_RegisterUnavailable();
