#include "game/drinks_side_stations/cola_station.h"

namespace {
int32_t v_vol1 = -1, v_id = -1;
const VhlVariableLink kVariables[] = {{"vol1", &v_vol1}, {"id", &v_id}};
game::Builtin b_audio_play_sound{"audio_play_sound"};
game::Builtin b_audio_sound_gain{"audio_sound_gain"};
game::Builtin b_random_range{"random_range"};
game::Builtin b_pressed{"device_mouse_check_button_pressed"};
game::Builtin b_mouse_x{"device_mouse_x"};
game::Builtin b_mouse_y{"device_mouse_y"};
game::Builtin b_position_meeting{"position_meeting"};
const VhlVariableLink kBuiltins[] = {b_audio_play_sound.link(), b_audio_sound_gain.link(), b_random_range.link(),
                                     b_pressed.link(),           b_mouse_x.link(),           b_mouse_y.link(),
                                     b_position_meeting.link()};
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), GAME_ROWS(kBuiltins)});
}  // namespace

namespace cola {
bool PressedOn(QBObjectBase* self, int i) {
    if (!game::CallBool(b_pressed, self, self, {i, 1})) return false;
    return game::CallBool(b_position_meeting, self, self,
                          {game::CallReal(b_mouse_x, self, self, {i}), game::CallReal(b_mouse_y, self, self, {i}),
                           game::Value(self, v_id)});
}

void Sound(QBObjectBase* self, double sound, double priority, double factor, double pitch) {
    game::Call(b_audio_play_sound, self, self, {sound, priority, false, game::GReal(v_vol1) * factor, 0, pitch});
}

double Random(QBObjectBase* self, double lo, double hi) { return game::CallReal(b_random_range, self, self, {lo, hi}); }

void Gain(QBObjectBase* self, double sound, double gain, double ms) {
    game::Call(b_audio_sound_gain, self, self, {sound, gain, ms});
}
}  // namespace cola
