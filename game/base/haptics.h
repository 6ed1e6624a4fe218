#pragma once
// The one haptics sink of the game: every vibration request goes here. On this platform there is no
// haptics extension, so the sink is inert (calls nothing) while global.thisisos is 0; a listener
// (the headless harness) sees every request.
#include <functional>

using HapticsListener = std::function<void(int argc, double first, double second)>;

// argc 0: the standard pulse; 2: the caller's two numbers.
void Haptics_Request(int argc, double first, double second);
void Haptics_SetListener(HapticsListener listener);
