// obj_save_reset: on the results board beside the gear's click area; a release asks for the number
// 2025 in the player's language and resets the save when it is given. A fullscreen window leaves
// fullscreen for the question (so it can be seen) and returns after any reply.
#include <string>

#include "content/texts.h"
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/menus_settings_language/settings_panel.h"

namespace {
// thisisos, lang and vol1 are read as globals; the gear's own xx, y, yy and image_yscale are read
// through the same ids as this button's.
int32_t v_scale = -1, v_clicked = -1, v_angle = -1, v_alpha = -1, v_showing_question = -1, v_was_full = -1;
int32_t v_msg = -1, v_xx = -1, v_yy = -1, v_y = -1, v_image_xscale = -1, v_image_yscale = -1, v_thisisos = -1;
int32_t v_lang = -1, v_vol1 = -1, v_async_load = -1;
const VhlVariableLink kVariables[] = {
    {"scale", &v_scale},     {"clicked", &v_clicked},   {"angle", &v_angle},
    {"alpha", &v_alpha},     {"showing_question", &v_showing_question}, {"was_full", &v_was_full},
    {"msg", &v_msg},         {"xx", &v_xx},             {"yy", &v_yy},
    {"y", &v_y},             {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
    {"thisisos", &v_thisisos}, {"lang", &v_lang},       {"vol1", &v_vol1},
    {"async_load", &v_async_load}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
// Reads one field of the engine's async_load map. That map holds a reply only while an async event
// runs, so this is for Other_63 alone.
LocalValue Reply(QBObjectBase* self, QBObjectBase* other, const char* key) {
    return game::Call(b_ds_map_find_value, self, other, {game::Value(self, v_async_load), game::Text(key)});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_save_reset_Create_0) {
    VHL_TRACE("vhl_Object_obj_save_reset_Create_0");
    (void)other;
    Set(self, v_scale, 0.5), Set(self, v_clicked, 0), Set(self, v_angle, 360), Set(self, v_alpha, 1);
    Set(self, v_showing_question, 0);
    // No question asked yet: an answer to another button's question is not this one's.
    Set(self, v_msg, -1);
    Set(self, v_image_xscale, 15);
    // Needs a gear whose height is already set; the gear creates this button after setting its own
    // image_yscale.
    Set(self, v_image_yscale, game::ObjReal(asset::obj_settings_gear, v_image_yscale));
}

GAME_EVENT(vhl_Object_obj_save_reset_Step_0) {
    VHL_TRACE("vhl_Object_obj_save_reset_Step_0");
    (void)other;
    double angle = R(self, v_angle) - 0.5;
    // Keeps the angle from 0 up to 360: 0 becomes -0.5 and then 359.5. A full turn takes 720
    // steps.
    if (game::Lt(angle, 0)) angle += 360;
    Set(self, v_angle, angle);
    // Taken from the gear on each step, because the gear's xx moves while the panel slides. The
    // gear draws itself at y + 60 + yy, so this button sits 4 pixels lower.
    Set(self, v_xx, game::ObjReal(asset::obj_settings_gear, v_xx) + 115);
    Set(self, v_yy, game::ObjReal(asset::obj_settings_gear, v_y) + game::ObjReal(asset::obj_settings_gear, v_yy) + 64);
}

GAME_EVENT(vhl_Object_obj_save_reset_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_save_reset_Mouse_4");
    // Mouse_4 is the press, Mouse_7 the release and Mouse_11 the pointer leaving. clicked ties
    // them together: a release counts only after a press that has not been cancelled.
    if (Settings_Transition(self, other) || !game::Eq(R(self, v_clicked), 0)) return;
    if (Settings_BoardHomeHeld(self, other)) return;
    game::Run(vhl_Script_c1, self, other);
    Set(self, v_clicked, 1), Set(self, v_scale, 0.4);
}

GAME_EVENT(vhl_Object_obj_save_reset_Mouse_11) {
    VHL_TRACE("vhl_Object_obj_save_reset_Mouse_11");
    // Leaving with the button held cancels the press, so the release that follows finds clicked at
    // 0 and asks nothing.
    if (!game::Eq(R(self, v_clicked), 1)) return;
    Set(self, v_clicked, 0), Set(self, v_scale, 0.5);
    game::Run(vhl_Script_c3, self, other);
}

GAME_EVENT(vhl_Object_obj_save_reset_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_save_reset_Mouse_7");
    if (!game::Eq(R(self, v_clicked), 1)) return;
    Settings_ReleaseClick(self, other, 1.2);
    Set(self, v_scale, 0.5), Set(self, v_clicked, 0);
    // The button has already sprung back by now, so it can be pressed while a question is up, but
    // a second question is not asked. The flag is cleared in Other_63 by either kind of reply.
    if (!game::Eq(R(self, v_showing_question), 0)) return;
    Set(self, v_showing_question, 1);
    // was_full is not set on this path. Other_63 tests thisisos first, so it does not read the
    // missing value.
    if (!game::Eq(game::GReal(v_thisisos), 0)) {
        game::SetAlarm(self, 0, 1);
    } else if (game::CallBool(b_window_get_fullscreen, self, other)) {
        // Leaving fullscreen is given 10 steps before the question comes up; without a change of
        // window 1 step is enough.
        game::SetAlarm(self, 0, 10);
        Set(self, v_was_full, 1);
        game::Call(b_window_set_fullscreen, self, other, {0});
    } else {
        game::SetAlarm(self, 0, 1);
        // Written for each question, so an earlier fullscreen answer cannot send a windowed game
        // to fullscreen.
        Set(self, v_was_full, 0);
    }
}

GAME_EVENT(vhl_Object_obj_save_reset_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_save_reset_Alarm_0");
    // The question in reading order (the in-window form joins and orders it), English by default.
    const double lang = game::GReal(v_lang);
    std::string_view prompt = text::save_reset_prompt[1];
    // Compares numbers instead of using lang as an index, so a value outside the table leaves the
    // default prompt and does not read past the end.
    for (int n = 0; n < text::kLanguages; ++n)
        if (game::Eq(lang, n)) prompt = text::save_reset_prompt[size_t(n)];
    // Keeps the request's id for Other_63 to match. The prompt is copied into a std::string
    // because a string_view need not end in a null, which c_str provides.
    vhl::Set(self, v_msg,
             *game::Call(b_get_integer_async, self, other, {game::Text(std::string(prompt).c_str()), game::Text("")}));
}

GAME_EVENT(vhl_Object_obj_save_reset_Other_63) {
    VHL_TRACE("vhl_Object_obj_save_reset_Other_63");
    // Replies to other dialogs arrive in this event too; those with another id are ignored.
    if (!game::Eq(*Reply(self, other, "id"), *game::Value(self, v_msg))) return;
    const double vol1 = game::GReal(v_vol1);
    // A status other than 0 means the player confirmed. A confirmed wrong answer plays the other
    // sound and resets nothing, and a cancelled question skips the comparison.
    if (RValue_ToReal(Reply(self, other, "status").get()) != 0) {
        Set(self, v_showing_question, 0);
        if (game::Eq(*Reply(self, other, "value"), *game::Text("2025"))) {
            game::Call(b_audio_play_sound, self, other, {asset::snd_save_done, 1, 0, vol1});
            game::Run(vhl_Script_scr_reset_save, self, other);
        } else {
            game::Call(b_audio_play_sound, self, other, {asset::snd_save_wrong, 1, 0, vol1});
        }
    } else {
        game::Run(vhl_Script_c3, self, other);
        Set(self, v_showing_question, 0);
    }
    // Placed after both branches, so fullscreen comes back whether the answer was right, wrong or
    // cancelled.
    if (game::Eq(game::GReal(v_thisisos), 0) && game::Eq(R(self, v_was_full), 1))
        game::Call(b_window_set_fullscreen, self, other, {1});
}

GAME_EVENT(vhl_Object_obj_save_reset_Draw_0) {
    VHL_TRACE("vhl_Object_obj_save_reset_Draw_0");
    // The art is made at the size it shows (40 across, drawn at 0.9): twice the scale variable.
    const double size = 2 * (R(self, v_scale) * 0.9 + game::ObjReal(asset::obj_settings_gear, v_yy) / 100);
    // At rest the scale of 0.5 gives 0.9, and pressed 0.4 gives 0.72; to that comes twice the
    // gear's yy / 100.
    game::Call(b_draw_sprite_ext, self, other,
               {asset::spr_save_reset, 0, R(self, v_xx), R(self, v_yy), size, size, R(self, v_angle), 16777215,
                R(self, v_alpha)});
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_save_reset_Create_0), VHL_FN(vhl_Object_obj_save_reset_Step_0),
    VHL_FN(vhl_Object_obj_save_reset_Mouse_4),  VHL_FN(vhl_Object_obj_save_reset_Mouse_7),
    VHL_FN(vhl_Object_obj_save_reset_Mouse_11), VHL_FN(vhl_Object_obj_save_reset_Alarm_0),
    VHL_FN(vhl_Object_obj_save_reset_Other_63), VHL_FN(vhl_Object_obj_save_reset_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
