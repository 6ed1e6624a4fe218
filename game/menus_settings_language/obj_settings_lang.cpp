// obj_settings_lang: back to the language choice, which returns to the room it was left from. Held
// back while the save-reset question is up; after leaving it stays inactive until the room changes.
#include "game/base/builtins.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/menus_settings_language/settings_panel.h"
#include "game/menus_settings_language/settings_toggle.h"

namespace {
int32_t v_clicked = -1, v_scale = -1, v_angle = -1, v_x = -1, v_y = -1, v_day = -1, v_flags_after_goto = -1;
// A variable the events below use needs a row here, since kRegistrar gets the slots through this
// table alone.
const VhlVariableLink kVariables[] = {{"clicked", &v_clicked}, {"scale", &v_scale}, {"angle", &v_angle},
                                      {"x", &v_x},             {"y", &v_y},         {"day", &v_day},
                                      {"flags_after_goto", &v_flags_after_goto}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_settings_lang_Create_0) { (void)other, SettingsToggle_Create(self); }
GAME_EVENT(vhl_Object_obj_settings_lang_Step_0) { (void)other, SettingsToggle_Step(self, true); }
GAME_EVENT(vhl_Object_obj_settings_lang_Mouse_4) { SettingsToggle_Press(self, other, true); }
GAME_EVENT(vhl_Object_obj_settings_lang_Mouse_11) { SettingsToggle_Leave(self, other); }

GAME_EVENT(vhl_Object_obj_settings_lang_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_settings_lang_Mouse_7");
    // A release counts only while clicked is 1, so letting go of a press that began elsewhere
    // changes nothing.
    if (!game::Eq(game::Real(self, v_clicked), 1)) return;
    vhl::SetReal(self, v_scale, 1);
    game::Run(vhl_Script_c2, self, other);
    // With the question up, clicked returns to 0 instead of going on to 2: the release leads
    // nowhere, but the control is not locked.
    if (Settings_QuestionUp(self, other)) {
        vhl::SetReal(self, v_clicked, 0);
        return;
    }
    // Set before the fade starts: a second release finds 2, fails the test at the top and cannot
    // start another fade.
    vhl::SetReal(self, v_clicked, 2);
    if (game::Eq(game::GReal(v_day), 1)) game::Run(vhl_Script_scr_unload_ag_welcome, self, other);
    const double room = Settings_Room(self);
    if (game::Eq(room, asset::room_mm)) {
        // The language room's creation code reads this number to preload pictures: 2 loads tg_mm,
        // 3 loads tg_board.
        game::SetG(v_flags_after_goto, 2);
        Settings_GainMenuSongs(self, other, 0, 500);
    }
    if (game::Eq(room, asset::room_board)) {
        game::SetG(v_flags_after_goto, 3);
        // The voice fades to silence over half a second, as the menu songs do in the branch above.
        game::Call(b_audio_sound_gain, self, other, {kSettingsBoardVoice, 0, 500});
    }
    game::Run(vhl_Script_scr_fade_in, self, other, {0});
    game::Call(b_audio_group_load, self, other, {asset::ag_flags});
}

GAME_EVENT(vhl_Object_obj_settings_lang_Draw_0) {
    const double s = game::Real(self, v_scale), a = game::Real(self, v_angle);
    const double x = game::Real(self, v_x), y = game::Real(self, v_y);
    // Two frames of one sprite stand on a diagonal about (x, y) and turn in opposite directions,
    // as the second takes -a. The second is drawn later, so it covers the first where they
    // overlap.
    game::Call(b_draw_sprite_ext, self, other, {asset::spr_settings_lang, 0, x + 15, y - 10, s, s, a, 16777215, 1});
    game::Call(b_draw_sprite_ext, self, other, {asset::spr_settings_lang, 1, x - 15, y + 10, s, s, -a, 16777215, 1});
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_settings_lang_Create_0), VHL_FN(vhl_Object_obj_settings_lang_Step_0),
    VHL_FN(vhl_Object_obj_settings_lang_Mouse_4),  VHL_FN(vhl_Object_obj_settings_lang_Mouse_7),
    VHL_FN(vhl_Object_obj_settings_lang_Mouse_11), VHL_FN(vhl_Object_obj_settings_lang_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
