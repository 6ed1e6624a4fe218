/*
 * Changes the gain of the sound held in global `music`, or stops it, and does nothing while that
 * global has no value.
 */
#include "game/day_clock_end_pause/music.h"

#include "game/base/builtins.h"

namespace {
int32_t v_music = -1;
const VhlVariableLink kVariables[] = {{"music", &v_music}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

// Also hands the value back through `music`. The test is only that the global has been assigned,
// not that the sound is being heard.
bool Playing(LocalValue* music) {
    *music = game::G(v_music);
    return RValue_Kind(music->get()) != KIND_UNSET && RValue_Kind(music->get()) != KIND_UNDEFINED;
}
}  // namespace

void Music_Gain(QBObjectBase* self, double gain, double ms) {
    LocalValue music;
    if (Playing(&music)) game::Call(b_audio_sound_gain, self, self, {music, gain, ms});
}

void Music_Stop(QBObjectBase* self) {
    LocalValue music;
    if (Playing(&music)) game::Call(b_audio_stop_sound, self, self, {music});
}
