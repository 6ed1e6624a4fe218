// obj_gamestart: the start-up object of the first room. Its Create loads the saved progress (a known
// language lets the other languages' font pages go), fits the view and makes the cursor and the
// window's watcher (obj_screen_fit); Alarm 0 sets the resting draw state once for the whole game;
// Alarms 1 and 2, in the second and third frames, load the common audio group and the logo's pictures,
// and on a first start (global.lang -1) the language choice's sounds; Alarm 3, ten frames in, goes on,
// through the loading room, to the language choice on a first start or to the logo.
#include "game/base/builtins.h"
#include "game/shell/language_font_pages.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_lang = -1, v_loading_to = -1, v_flags_after_goto = -1, v_lag = -1, v_gained_music = -1;
int32_t v_banner_hidden = -1;
const VhlVariableLink kVariables[] = {{"lang", &v_lang},         {"loading_to", &v_loading_to},
                                      {"flags_after_goto", &v_flags_after_goto}, {"lag", &v_lag},
                                      {"gained_music", &v_gained_music}, {"banner_hidden", &v_banner_hidden}};
using namespace game::builtins;
constexpr double kWhite = 16777215, kCentre = 1;
}  // namespace

GAME_EVENT(vhl_Object_obj_gamestart_Create_0) {
    VHL_TRACE("vhl_Object_obj_gamestart_Create_0");
    Shell_LoadSave();
    Shell_LetOtherFontsGo(self, other);
    game::SetG(v_lag, 0);
    game::SetG(v_gained_music, 0);
    game::SetG(v_banner_hidden, 0);
    // Nothing is drawn with depth tests: surfaces made from here on (the application surface as the
    // view resizes it) have no depth buffer.
    game::Call(b_surface_depth_disable, self, other, {true});
    game::Run(vhl_Script_scr_smart_view, self, other);
    game::Call(b_instance_create_depth, self, other, {0, 0, -10000, asset::obj_cursor});
    game::Call(b_instance_create_depth, self, other, {0, 0, 0, asset::obj_screen_fit});
    game::SetAlarm(self, 0, 1);
    game::SetAlarm(self, 1, 2);
    game::SetAlarm(self, 2, 3);
    // The room shows ten frames before it goes on (its Create runs before the first step): the step
    // that leaves a room draws nothing, and the start's first pictures would otherwise lose a frame's
    // time at each of its two room changes.
    game::SetAlarm(self, 3, 11);
}

GAME_EVENT(vhl_Object_obj_gamestart_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_gamestart_Alarm_0");
    game::Call(b_draw_set_colour, self, other, {kWhite});
    game::Call(b_draw_set_halign, self, other, {kCentre});
    game::Call(b_draw_set_valign, self, other, {kCentre});
}

// The loads the way on needs start in the start room's drawn frames, one group file a frame. Started as
// the room was left, they read the files on the game's thread in the step that changes room, which
// draws nothing: its time came on top of the two frame periods the window already goes without a
// new picture there.
GAME_EVENT(vhl_Object_obj_gamestart_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_gamestart_Alarm_1");
    game::Call(b_audio_group_load, self, other, {asset::ag_gameplay});
    // The logo comes next, or after the language choice: the loading rooms on the way keep the group.
    game::Call(b_texturegroup_load, self, other, {"tg_logo"});
}

GAME_EVENT(vhl_Object_obj_gamestart_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_gamestart_Alarm_2");
    if (game::Eq(game::GReal(v_lang), -1)) game::Call(b_audio_group_load, self, other, {asset::ag_flags});
}

GAME_EVENT(vhl_Object_obj_gamestart_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_gamestart_Alarm_3");
    if (game::Eq(game::GReal(v_lang), -1)) {
        game::SetG(v_loading_to, 0);
        game::SetG(v_flags_after_goto, 1);
    } else {
        game::SetG(v_loading_to, 1);
    }
    game::Call(b_room_goto, self, other, {asset::room_loading});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_gamestart_Create_0), VHL_FN(vhl_Object_obj_gamestart_Alarm_0),
                                  VHL_FN(vhl_Object_obj_gamestart_Alarm_1), VHL_FN(vhl_Object_obj_gamestart_Alarm_2),
                                  VHL_FN(vhl_Object_obj_gamestart_Alarm_3)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
