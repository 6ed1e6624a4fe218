#pragma once
// The overlay's file installs its hooks into the device's frame, the input passes and the
// character handler from its static initialiser; naming this links that file.
bool DebugOverlay_Wiring();
