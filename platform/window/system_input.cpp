/*
 * Asks SDL for its modifier state and the global mouse position on each call and keeps nothing
 * between calls.
 */
#include "platform/window/system_input.h"

#include <SDL2/SDL.h>

#include "platform/window/messages.h"

void Platform_ShiftKeysDown(bool* left, bool* right) {
    const SDL_Keymod mod = SDL_GetModState();
    *left = (mod & KMOD_LSHIFT) != 0;
    *right = (mod & KMOD_RSHIFT) != 0;
}

void Platform_CursorScreenPosition(int* x, int* y) {
    *x = *y = 0;
    if (Platform_VideoReady()) SDL_GetGlobalMouseState(x, y);
}
