/*
 * Opens one controller by its SDL instance id, holds the handle until destruction and copies out
 * the values of SDL's last joystick update; when the open failed, the counts are 0 and reads
 * return false.
 */
#include "platform/gamepad/raw_joystick.h"

#include <SDL2/SDL.h>

#include "platform/gamepad/pad_devices.h"

namespace {
SDL_Joystick* Sdl(void* handle) { return static_cast<SDL_Joystick*>(handle); }
// SDL returns a negative count on error; as 0 it cannot turn into a huge size in Read's size_t
// casts.
int Count(int n) { return n > 0 ? n : 0; }
}  // namespace

RawJoystick::RawJoystick(int32_t id) {
    // SDL opens by device index, which can shift as controllers come and go, so the index is
    // looked up from the id right before the open.
    const int index = PadDevices_IndexOf(id);
    if (index >= 0) handle_ = SDL_JoystickOpen(index);
}

RawJoystick::~RawJoystick() {
    if (handle_) SDL_JoystickClose(Sdl(handle_));
}

bool RawJoystick::Attached() const { return handle_ && SDL_JoystickGetAttached(Sdl(handle_)); }
int RawJoystick::ButtonCount() const { return handle_ ? Count(SDL_JoystickNumButtons(Sdl(handle_))) : 0; }
int RawJoystick::AxisCount() const { return handle_ ? Count(SDL_JoystickNumAxes(Sdl(handle_))) : 0; }
int RawJoystick::HatCount() const { return handle_ ? Count(SDL_JoystickNumHats(Sdl(handle_))) : 0; }

bool RawJoystick::Read(RawJoystickState* out) const {
    if (!Attached()) return false;
    SDL_Joystick* j = Sdl(handle_);
    out->buttons.resize(size_t(ButtonCount()));
    out->axes.resize(size_t(AxisCount()));
    out->hats.resize(size_t(HatCount()));
    for (size_t i = 0; i < out->buttons.size(); ++i) out->buttons[i] = SDL_JoystickGetButton(j, int(i)) ? 1 : 0;
    for (size_t i = 0; i < out->axes.size(); ++i) out->axes[i] = SDL_JoystickGetAxis(j, int(i));
    // SDL's hat bits are the same masks.
    for (size_t i = 0; i < out->hats.size(); ++i) out->hats[i] = SDL_JoystickGetHat(j, int(i)) & 0x0F;
    return true;
}
