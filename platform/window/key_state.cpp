/*
 * Answers from SDL's current keyboard and modifier state, without touching the message queue.
 */
#include "platform/window/key_state.h"

#include <SDL2/SDL.h>

#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"

// Several scancodes may map to one virtual key; the first held one that matches settles the
// answer.
bool Platform_VirtualKeyDownNow(int vk) {
    if (!Platform_VideoReady()) return false;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (!keys) return false;
    // The table maps scancodes to virtual keys; asking the other way walks it.
    for (int scancode = 0; scancode < count; ++scancode)
        if (keys[scancode] && Platform_VirtualKeyFromScancode(scancode).code == vk) return true;
    return false;
}

bool Platform_NumLockOn() { return Platform_VideoReady() && (SDL_GetModState() & KMOD_NUM) != 0; }

void Platform_SetNumLock(bool on) {
    if (!Platform_VideoReady()) return;
    const SDL_Keymod mods = SDL_GetModState();
    // Changes the NumLock bit alone and keeps the other modifiers. This sets the state SDL
    // reports, not the keyboard's light.
    SDL_SetModState(static_cast<SDL_Keymod>(on ? (mods | KMOD_NUM) : (mods & ~KMOD_NUM)));
}
