// Set up once before the first input, by libFuzzer and by the replaying main alike: no display or
// sound card is touched, and an error never tries a message box. A box is a helper process on
// Linux: one per damaged input starved targets to a run a second, and the game's data switches
// the report dialogs back on, so the process-wide switch is the one turned off here.
#include <cstdlib>

// Weak: a target built on the platform layer alone has no message boxes to switch off.
void Win32_SetMessageBoxesShown(bool shown) __attribute__((weak));

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (Win32_SetMessageBoxesShown) Win32_SetMessageBoxesShown(false);
    return 0;
}
