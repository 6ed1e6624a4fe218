/*
 * Answers the questions the settings controls ask before they act, and does the sound and movement
 * work they share. The guards look at live instances and their variables at each call, so no state
 * is cached here and the answer holds for that moment only. A slider's press goes through the
 * transition, panel and home button guards before it touches any sound, while the language control
 * asks about the save-reset question on release. The gain and song helpers then serve both the
 * press and the release, and the last function shifts the whole panel when the view moves.
 */
#include "game/menus_settings_language/settings_panel.h"

#include "game/base/builtins.h"

namespace {
int32_t v_clicked = -1, v_showing_question = -1, v_room = -1, v_lang = -1, v_vol1 = -1, v_x = -1, v_y = -1, v_xx = -1;
const VhlVariableLink kVariables[] = {{"x", &v_x}, {"y", &v_y}, {"xx", &v_xx}, {"clicked", &v_clicked},
                                      {"showing_question", &v_showing_question},
                                      {"room", &v_room},
                                      {"lang", &v_lang},
                                      {"vol1", &v_vol1}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

bool Exists(QBObjectBase* self, QBObjectBase* other, double object) {
    return game::CallBool(b_instance_exists, self, other, {object});
}
}  // namespace

bool Settings_Transition(QBObjectBase* self, QBObjectBase* other, bool restart) {
    return Exists(self, other, asset::obj_fade_in) || Exists(self, other, asset::obj_mm_zoom) ||
           (restart && Exists(self, other, asset::obj_restart_fade_in));
}

bool Settings_BoardHomeHeld(QBObjectBase*& self, QBObjectBase*& other) {
    if (!game::Eq(Settings_Room(self), asset::room_board)) return false;
    bool held = false;
    game::With(self, other, asset::obj_board_home, [&](QBObjectBase* h) {
        // Any value but 0 counts as held, and with no home button in the room the answer stays
        // false.
        if (!game::Eq(game::Real(h, v_clicked), 0)) held = true;
    });
    return held;
}

bool Settings_PanelMoving(QBObjectBase*& self, QBObjectBase*& other) {
    bool moving = false;
    game::With(self, other, asset::obj_settings_gear, [&](QBObjectBase* g) {
        // An idle alarm reads -1, so a countdown that has reached 0 still counts as moving.
        if (!game::Eq(game::Alarm(g, 0), -1)) moving = true;
    });
    return moving;
}

bool Settings_QuestionUp(QBObjectBase*& self, QBObjectBase*& other) {
    bool up = false;
    game::With(self, other, asset::obj_save_reset, [&](QBObjectBase* r) {
        if (game::Eq(game::Real(r, v_showing_question), 1)) up = true;
    });
    return up;
}

double Settings_Room(QBObjectBase* self) { return game::Real(self, v_room); }

void Settings_GainMenuSongs(QBObjectBase* self, QBObjectBase* other, double gain, double ms) {
    for (double song : kSettingsMenuSongs)
        if (game::CallBool(b_audio_is_playing, self, other, {song}))
            game::Call(b_audio_sound_gain, self, other, {song, gain, ms});
}

double Settings_MenuSong() {
    // Languages without a song of their own, and numbers out of range, fall through to the English
    // one: 5 gives the German song, 6 the English.
    const double lang = game::GReal(v_lang);
    if (game::Eq(lang, 0)) return asset::snd_mm_song_ar;
    if (game::Eq(lang, 5)) return asset::snd_mm_song_de;
    if (game::Eq(lang, 7)) return asset::snd_mm_song_tr;
    if (game::Eq(lang, 10)) return asset::snd_mm_song_zh;
    return asset::snd_mm_song_en;
}

void Settings_ReleaseClick(QBObjectBase* self, QBObjectBase* other, double pitch) {
    // Taking vol1 as the gain makes the click follow the sound-effects slider.
    game::Call(b_audio_play_sound, self, other, {asset::snd_click_release, 1, 0, game::GReal(v_vol1), 0, pitch});
}

void Settings_FollowView(QBObjectBase*& self, QBObjectBase*& other, double dx, double dy) {
    auto move = [&](QBObjectBase* i) {
        vhl::SetReal(i, v_x, game::Real(i, v_x) + dx);
        vhl::SetReal(i, v_y, game::Real(i, v_y) + dy);
    };
    game::With(self, other, asset::obj_settings_gear, [&](QBObjectBase* gear) {
        move(gear);
        // xx takes the same dx as x, so the distance between them is kept: x 100 and xx 60 with dx
        // 20 become 120 and 80.
        vhl::SetReal(gear, v_xx, game::Real(gear, v_xx) + dx);
    });
    for (double control : kSettingsControls) game::With(self, other, control, move);
    game::With(self, other, asset::obj_save_reset, move);
}
