/*
 * Wraps the pointer, sound and random calls of the cola station, so its objects use the same press
 * test and the same effect volume.
 */
#include "game/drinks_side_stations/cola_station.h"

#include "game/base/builtins.h"

namespace {
int32_t v_vol1 = -1, v_id = -1;
const VhlVariableLink kVariables[] = {{"vol1", &v_vol1}, {"id", &v_id}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

namespace cola {
bool PressedOn(QBObjectBase* self, int i) {
    // The button test comes first, so a device that did not go down this step costs no position
    // lookup.
    if (!game::CallBool(b_pressed, self, self, {i, 1})) return false;
    // Passing the instance's `id` limits the test to this one instance, not to others of its
    // object.
    return game::CallBool(b_position_meeting, self, self,
                          {game::CallReal(b_mouse_x, self, self, {i}), game::CallReal(b_mouse_y, self, self, {i}),
                           game::Value(self, v_id)});
}

void Sound(QBObjectBase* self, double sound, double priority, double factor, double pitch) {
    game::Call(b_audio_play_sound, self, self, {sound, priority, false, game::GReal(v_vol1) * factor, 0, pitch});
}

double Random(QBObjectBase* self, double lo, double hi) { return game::CallReal(b_random_range, self, self, {lo, hi}); }

// `ms` is the length of the fade to the new gain; 0 sets it at once.
void Gain(QBObjectBase* self, double sound, double gain, double ms) {
    game::Call(b_audio_sound_gain, self, self, {sound, gain, ms});
}
}  // namespace cola
