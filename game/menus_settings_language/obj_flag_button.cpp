// obj_flag_button: the press area over a flag, knowing its language. A press chooses the language at
// once, pops its flag, sends the flag chosen before back, has the greeting text follow, and plays the
// release click 7 steps and the greeting 12 steps later (a newer press cancels both).
#include <set>
#include <string>

#include "game/base/builtins.h"
#include "game/base/game_report.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/shell/sfx.h"
#include "runner/core/rvalue_string.h"

namespace {
int32_t v_flag = -1, v_lang = -1, v_vol1 = -1, v_image_xscale = -1, v_image_yscale = -1, v_image_speed = -1;
int32_t v_sprite_index = -1, v_step_on = -1, v_y = -1, v_ystart = -1, v_alarm = -1;
const VhlVariableLink kVariables[] = {{"flag", &v_flag},
                                      {"lang", &v_lang},
                                      {"vol1", &v_vol1},
                                      {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale},
                                      {"image_speed", &v_image_speed},
                                      {"sprite_index", &v_sprite_index},
                                      {"step_on", &v_step_on},
                                      {"y", &v_y},
                                      {"ystart", &v_ystart},
                                      {"alarm", &v_alarm}};
using namespace game::builtins;

// Followed by the language number, as in snd_lets_7.
constexpr const char* kGreetingPrefix = "snd_lets_";
}  // namespace

GAME_EVENT(vhl_Object_obj_flag_button_Create_0) {
    VHL_TRACE("vhl_Object_obj_flag_button_Create_0");
    (void)other;
    vhl::SetReal(self, v_image_xscale, 1.4);
    vhl::SetReal(self, v_image_yscale, 1.4);
    vhl::SetReal(self, v_image_speed, 0);
}

// The order matters here: flags first, then the alarms of all buttons cleared, then this button's
// alarms set, and the language stored before the greeting text is told.
GAME_EVENT(vhl_Object_obj_flag_button_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_flag_button_Mouse_4");
    game::Run(vhl_Script_c1, self, other);
    game::Call(b_audio_group_stop_all, self, other, {asset::ag_flags});
    LocalValue flag = game::Value(self, v_flag);
    game::With(self, other, asset::obj_flag, [&](QBObjectBase* f) {
        // Deselecting comes before selecting. Pressing the flag that is already chosen passes
        // through both blocks and ends selected; the other way round it would lose its selection.
        if (game::Eq(game::Real(f, v_sprite_index), asset::spr_flag_selected)) {
            vhl::SetReal(f, v_sprite_index, asset::spr_flag);
            vhl::SetReal(f, v_step_on, 1);
        }
        if (game::Eq(*game::Value(f, v_flag), *flag)) {
            vhl::SetReal(f, v_sprite_index, asset::spr_flag_selected);
            game::SetAlarm(f, 1, 1);
            // These two figures belong to the flag's Alarm 1, which takes off 0.03 and 2.5 a step
            // and must reach scale 1 and the old height together, after seven steps.
            vhl::SetReal(f, v_image_xscale, 1.21);
            vhl::SetReal(f, v_image_yscale, 1.21);
            // Measured from ystart, not y, so pressing again during the pop doesn't push the flag
            // higher each time.
            vhl::SetReal(f, v_y, game::Real(f, v_ystart) - 17.5);
        }
    });
    game::With(self, other, asset::obj_flag_button, [&](QBObjectBase* b) {
        // Setting an alarm to -1 stops it. The loop includes this button too, so its own alarms
        // can only be set afterwards.
        game::SetAlarm(b, 0, -1);
        game::SetAlarm(b, 1, -1);
    });
    game::SetAlarm(self, 0, 7);
    game::SetAlarm(self, 1, 12);
    // Set before the user event below, so code run by that event already sees the new language.
    game::SetG(v_lang, *flag);
    game::With(self, other, asset::obj_flag_txt, [&](QBObjectBase* t) { game::Call(b_event_user, t, other, {0}); });
    game::ObjSet(asset::obj_flag_txt, v_alarm, *game::Num(55), 1);
}

GAME_EVENT(vhl_Object_obj_flag_button_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_flag_button_Alarm_0");
    (void)other;
    // Seven steps after the press is also when the popped flag is back at its normal size.
    Shell_PlaySfx(self, asset::snd_click_release, 0.7);
}

GAME_EVENT(vhl_Object_obj_flag_button_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_flag_button_Alarm_1");
    // Reads the global language rather than this button's `flag`; the two agree unless something
    // else changed the language within the 12 steps.
    LocalValue lang = game::Call(b_string, self, other, {game::G(v_lang)});
    const std::string name = kGreetingPrefix + std::string(RValueString_Text(lang->str));
    // The sound is looked up by its name at run time; asset_get_index gives -1 when no asset has
    // that name.
    const double sound = game::CallReal(b_asset_get_index, self, other, {name.c_str()});
    // A data file without this greeting plays none rather than stopping the room on an error.
    if (game::Eq(sound, -1)) {
        static std::set<std::string> reported;
        // insert reports true only for a name not yet in the set, so each missing greeting is
        // reported once per run, however often its flag is pressed.
        if (reported.insert(name).second) Game_Report("greeting missing", name + ": no such sound, none played");
        return;
    }
    // Priority 2, not looped, with global.vol1 as the gain.
    game::Call(b_audio_play_sound, self, other, {sound, 2, false, game::G(v_vol1)});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_flag_button_Create_0), VHL_FN(vhl_Object_obj_flag_button_Mouse_4),
                                  VHL_FN(vhl_Object_obj_flag_button_Alarm_0), VHL_FN(vhl_Object_obj_flag_button_Alarm_1)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
