/*
 * Keeps up to four open game controllers in one table indexed by user and turns their SDL readings
 * into the button word, trigger range and stick directions of XboxPadState. A rescan closes
 * detached pads and then fills the lowest empty entries. Nothing else here opens a pad, so reads
 * and rumble find none before the first rescan. A read that finds its pad detached also empties
 * the entry, and a later rescan can fill it again.
 */
#include "platform/gamepad/xbox_pads.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/gamepad/pad_devices.h"

namespace {
// Null marks a free index. A non-null entry is an open controller owned by this table, and Close
// is what gives it back to SDL.
SDL_GameController* g_users[kXboxUsers] = {};

// Compares instance ids, which stay with one attachment; without this check a rescan would give a
// pad that is already open a second index.
bool Held(int32_t id) {
    for (SDL_GameController* c : g_users)
        if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return true;
    return false;
}

void Close(int user) {
    if (g_users[user]) SDL_GameControllerClose(g_users[user]);
    g_users[user] = nullptr;
}

// SDL's y axes point down; -32768 turned up has no positive twin and stays at the end of the range.
int16_t Up(Sint16 v) { return int16_t(std::min(-int32_t(v), 32767)); }
// SDL's triggers run 0..32767.
uint8_t Trigger(Sint16 v) { return uint8_t(std::clamp(int32_t(v), 0, 32767) >> 7); }

constexpr struct {
    SDL_GameControllerButton button;
    int bit;  // in XboxPadState::buttons
} kButtonBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 0},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 2},     {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 3},
    {SDL_CONTROLLER_BUTTON_START, 4},         {SDL_CONTROLLER_BUTTON_BACK, 5},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 6},     {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 7},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 8},  {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 9},
    {SDL_CONTROLLER_BUTTON_A, 12},            {SDL_CONTROLLER_BUTTON_B, 13},
    {SDL_CONTROLLER_BUTTON_X, 14},            {SDL_CONTROLLER_BUTTON_Y, 15},
};
}  // namespace

void XboxPads_Rescan() {
    // Detached pads go first, so that their indices are free for the pads found below.
    for (int u = 0; u < kXboxUsers; ++u)
        if (g_users[u] && !SDL_GameControllerGetAttached(g_users[u])) Close(u);
    for (const PadDeviceInfo& d : PadDevices_List()) {
        if (!d.xbox || Held(d.id)) continue;
        int user = 0;
        while (user < kXboxUsers && g_users[user]) ++user;
        if (user == kXboxUsers) return;
        const int index = PadDevices_IndexOf(d.id);
        // A failed open stores null, so the index stays free for the next pad in the list.
        if (index >= 0) g_users[user] = SDL_GameControllerOpen(index);
    }
}

bool XboxPads_Read(int user, XboxPadState* out) {
    if (user < 0 || user >= kXboxUsers || !g_users[user]) return false;
    SDL_GameController* c = g_users[user];
    if (!SDL_GameControllerGetAttached(c)) {
        Close(user);
        return false;
    }
    XboxPadState s;
    // Each held button sets one bit: A alone gives 1 << 12, or 0x1000.
    for (const auto& b : kButtonBits)
        if (SDL_GameControllerGetButton(c, b.button)) s.buttons = uint16_t(s.buttons | (1u << b.bit));
    // Dropping 7 bits maps 0..32767 to 0..255: 16384 gives 128 and 32767 gives 255.
    s.leftTrigger = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    s.rightTrigger = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    s.leftX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    s.leftY = Up(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    s.rightX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    s.rightY = Up(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
    *out = s;
    return true;
}

void XboxPads_Rumble(int user, uint16_t low, uint16_t high) {
    // Duration 0: no end of its own, as the motors keep the last speeds they were sent.
    if (user >= 0 && user < kXboxUsers && g_users[user]) SDL_GameControllerRumble(g_users[user], low, high, 0);
}

void XboxPads_CloseAll() {
    for (int u = 0; u < kXboxUsers; ++u) Close(u);
}
