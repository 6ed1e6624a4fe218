/*
 * Turns an SDL scancode into a virtual-key number and its extended flag, without any state. Runs
 * that are consecutive in both numberings are mapped by their offset; the remaining keys go
 * through a switch. Scancodes name physical positions, so the active keyboard layout does not
 * change the result.
 */
#include "platform/window/virtual_keys.h"

#include <SDL2/SDL_scancode.h>

PlatformVirtualKey Platform_VirtualKeyFromScancode(int scancode) {
    const auto s = static_cast<SDL_Scancode>(scancode);
    // D lies 3 after A in both numberings, so it gives 65 + 3 = 68.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return {65 + (s - SDL_SCANCODE_A), false};
    // SDL places 0 after 9, while the virtual keys place it before 1, so 0 has its own case below;
    // the keypad digits are split the same way.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return {49 + (s - SDL_SCANCODE_1), false};
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return {112 + (s - SDL_SCANCODE_F1), false};
    // A separate range because SDL's scancodes jump between F12 and F13, although the virtual keys
    // run on from 123 to 124.
    if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24) return {124 + (s - SDL_SCANCODE_F13), false};
    // Num Lock is not consulted: keypad keys give the digit codes, 97 to 105 here, in either
    // state.
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return {97 + (s - SDL_SCANCODE_KP_1), false};
    switch (s) {
        case SDL_SCANCODE_0: return {48, false};
        case SDL_SCANCODE_KP_0: return {96, false};
        case SDL_SCANCODE_BACKSPACE: return {kVkBackspace, false};
        case SDL_SCANCODE_TAB: return {kVkTab, false};
        case SDL_SCANCODE_RETURN: return {kVkReturn, false};
        case SDL_SCANCODE_KP_ENTER: return {kVkReturn, true};
        case SDL_SCANCODE_LSHIFT: return {kVkShift, false};
        // Neither Shift is marked extended, so this result cannot tell the sides apart;
        // Platform_ShiftKeysDown can.
        case SDL_SCANCODE_RSHIFT: return {kVkShift, false};
        case SDL_SCANCODE_LCTRL: return {kVkControl, false};
        case SDL_SCANCODE_RCTRL: return {kVkControl, true};
        case SDL_SCANCODE_LALT: return {kVkAlt, false};
        case SDL_SCANCODE_RALT: return {kVkAlt, true};
        case SDL_SCANCODE_PAUSE: return {19, false};
        case SDL_SCANCODE_CAPSLOCK: return {20, false};
        case SDL_SCANCODE_ESCAPE: return {kVkEscape, false};
        case SDL_SCANCODE_SPACE: return {32, false};
        case SDL_SCANCODE_PAGEUP: return {33, true};
        case SDL_SCANCODE_PAGEDOWN: return {34, true};
        case SDL_SCANCODE_END: return {35, true};
        case SDL_SCANCODE_HOME: return {36, true};
        case SDL_SCANCODE_LEFT: return {37, true};
        case SDL_SCANCODE_UP: return {38, true};
        case SDL_SCANCODE_RIGHT: return {39, true};
        case SDL_SCANCODE_DOWN: return {40, true};
        case SDL_SCANCODE_PRINTSCREEN: return {44, true};
        case SDL_SCANCODE_INSERT: return {45, true};
        case SDL_SCANCODE_DELETE: return {46, true};
        case SDL_SCANCODE_LGUI: return {91, true};
        case SDL_SCANCODE_RGUI: return {92, true};
        case SDL_SCANCODE_APPLICATION: return {93, true};
        case SDL_SCANCODE_KP_MULTIPLY: return {106, false};
        case SDL_SCANCODE_KP_PLUS: return {107, false};
        case SDL_SCANCODE_KP_MINUS: return {109, false};
        case SDL_SCANCODE_KP_PERIOD: return {110, false};
        // The one keypad operator marked extended; the flag is what separates it from its
        // neighbours' plain entries.
        case SDL_SCANCODE_KP_DIVIDE: return {111, true};
        case SDL_SCANCODE_NUMLOCKCLEAR: return {144, true};
        case SDL_SCANCODE_SCROLLLOCK: return {145, false};
        // The punctuation codes follow the key positions of a US keyboard, whatever character the
        // user's layout prints there.
        case SDL_SCANCODE_SEMICOLON: return {186, false};
        case SDL_SCANCODE_EQUALS: return {187, false};
        case SDL_SCANCODE_COMMA: return {188, false};
        case SDL_SCANCODE_MINUS: return {189, false};
        case SDL_SCANCODE_PERIOD: return {190, false};
        case SDL_SCANCODE_SLASH: return {191, false};
        case SDL_SCANCODE_GRAVE: return {192, false};
        case SDL_SCANCODE_LEFTBRACKET: return {219, false};
        case SDL_SCANCODE_BACKSLASH: return {220, false};
        case SDL_SCANCODE_RIGHTBRACKET: return {221, false};
        case SDL_SCANCODE_APOSTROPHE: return {222, false};
        case SDL_SCANCODE_NONUSBACKSLASH: return {226, false};
        // Also catches values outside the scancodes SDL defines.
        default: return {0, false};
    }
}
