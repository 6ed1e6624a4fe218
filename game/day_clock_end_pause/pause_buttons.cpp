/*
 * Holds the movement and release logic that the pause overlay's buttons share. Each button steps
 * its own release through PauseButton_GrowBack, and the one that finishes switches the mode of all
 * three objects at once. While the set moves, the resume button is the leader and its speed is
 * copied to the other two.
 */
#include "game/day_clock_end_pause/pause_buttons.h"

#include "game/day_clock_end_pause/press_button.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_vspeed = -1, v_scale = -1, v_alpha = -1, v_pressed = -1, v_y = -1, v_mode = -1, v_on = -1;
int32_t v_times = -1, v_leaving_room = -1, v_save_settings = -1;
const VhlVariableLink kVariables[] = {
    {"vspeed", &v_vspeed}, {"scale", &v_scale}, {"alpha", &v_alpha},         {"pressed", &v_pressed},
    {"y", &v_y},           {"mode", &v_mode},   {"on", &v_on},               {"times", &v_times},
    {"leaving_room", &v_leaving_room},          {"save_settings", &v_save_settings}};
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

// The `pressed` value of a button let go over itself; 1 is held and 0 idle.
constexpr double kReleased = 2;
constexpr double kFollowers[] = {asset::obj_pause_restart, asset::obj_pause_leave};
constexpr double kControls[] = {asset::obj_settings_exit,  asset::obj_settings_full,  asset::obj_settings_lang,
                                asset::obj_settings_mic,   asset::obj_settings_piano, asset::obj_settings_rjaj,
                                asset::obj_settings_sound};
}  // namespace

void PauseButton_Create(QBObjectBase* self) {
    vhl::SetReal(self, v_vspeed, -125);
    vhl::SetReal(self, v_scale, 1);
    vhl::SetReal(self, v_alpha, 1);
    // At 125 a step the 998 takes just under eight steps: eight would carry the button 2 past its
    // place.
    vhl::SetReal(self, v_y, game::Real(self, v_y) + 998);
    vhl::SetReal(self, v_mode, 0);
}

void PauseButton_SetMode(double mode) {
    for (double object : {double(asset::obj_pause_resume), kFollowers[0], kFollowers[1]})
        game::ObjSetQuiet(int32_t(object), v_mode, *game::Num(mode));
}

bool PauseButton_GrowBack(QBObjectBase* self) {
    // PressButton_GrowBack has to come first because it also advances the scale. A cancelled press
    // (`pressed` 0) thus still grows back, but ends here without sending the set away.
    if (!PressButton_GrowBack(self) || !game::Eq(game::Real(self, v_pressed), kReleased)) return false;
    PauseButton_SetMode(2);
    return true;
}

void PauseButton_Follow(QBObjectBase*& self, QBObjectBase*& other, bool alpha) {
    // The leader is kept apart from `self`, which With takes over for the loop.
    QBObjectBase* lead = self;
    for (double object : kFollowers)
        game::With(self, other, object, [&](QBObjectBase* b) {
            if (alpha) vhl::SetReal(b, v_alpha, game::Real(lead, v_alpha));
            vhl::SetReal(b, v_vspeed, game::Real(lead, v_vspeed));
        });
}

void PauseButton_CloseSettings(QBObjectBase*& self, QBObjectBase*& other) {
    game::With(self, other, asset::obj_settings_gear, [&](QBObjectBase* gear) {
        vhl::SetReal(gear, v_on, 0);
        // The gear's alarm runs one step later, when the values set below are already in place.
        game::SetAlarm(gear, 0, 1);
        vhl::SetReal(gear, v_times, 13);
        vhl::SetReal(gear, v_leaving_room, 1);
        if (game::Eq(game::Real(gear, v_save_settings), 1)) game::Run(vhl_Script_scr_game_save, gear, self);
    });
    // The controls are told separately from the gear, so they are switched off even if no gear
    // exists.
    for (double control : kControls) game::ObjSetQuiet(int32_t(control), v_on, *game::Num(0));
}

void PauseButton_Draw(QBObjectBase* self) { PressButton_Draw(self, 0, game::Real(self, v_alpha)); }
