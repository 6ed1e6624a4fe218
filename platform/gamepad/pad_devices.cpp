#include "platform/gamepad/pad_devices.h"

#include <SDL2/SDL.h>

bool PadDevices_Start() {
    // The step updates the pads itself (PadDevices_Update); SDL's event pump would poll the
    // devices a second time each frame. Hot-plug is still found by that one update.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    if (PadDevices_Started()) return true;
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
}

bool PadDevices_Started() { return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; }

std::vector<PadDeviceInfo> PadDevices_List() {
    std::vector<PadDeviceInfo> list;
    if (!PadDevices_Started()) return list;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        PadDeviceInfo info;
        info.id = SDL_JoystickGetDeviceInstanceID(i);
        if (info.id < 0) continue;
        const SDL_GameControllerType type = SDL_GameControllerTypeForIndex(i);
        info.xbox = SDL_IsGameController(i) &&
                    (type == SDL_CONTROLLER_TYPE_XBOX360 || type == SDL_CONTROLLER_TYPE_XBOXONE);
        info.vendor = SDL_JoystickGetDeviceVendor(i);
        info.product = SDL_JoystickGetDeviceProduct(i);
        const char* name = SDL_JoystickNameForIndex(i);
        info.name = name ? name : "";
        list.push_back(info);
    }
    return list;
}

namespace {
// With no controller attached the update only looks for new ones, a system call on each device
// monitor every frame: a few looks a second find a plugged-in pad as soon as a player would notice.
constexpr Uint64 kLookForPadsMs = 100;
Uint64 g_lastLook = 0;
}  // namespace

void PadDevices_Update() {
    if (!PadDevices_Started()) return;
    if (SDL_NumJoysticks() == 0) {
        const Uint64 now = SDL_GetTicks64();
        if (g_lastLook != 0 && now - g_lastLook < kLookForPadsMs) return;
        g_lastLook = now;
    }
    SDL_JoystickUpdate();
}

int PadDevices_IndexOf(int32_t id) {
    if (!PadDevices_Started()) return -1;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}
