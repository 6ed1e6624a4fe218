// obj_flag_txt: the greeting across the bottom of the language room. Its Create gives the eight
// language fonts their drop shadow for the rest of the game; each flag press shows the greeting of
// the new language with a bounce and restarts the wait (Alarm 1) for the continue button.
#include <algorithm>

#include "content/texts.h"
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/drop_shadow.h"
#include "game/menus_settings_language/flag_languages.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/shell/language_fonts.h"

namespace {
int32_t v_f = -1, v_y_height = -1, v_txt = -1, v_font = -1, v_txt_y = -1, v_txt_y_was = -1, v_txt_xscale = -1;
int32_t v_mode = -1, v_visible = -1, v_height = -1, v_lang = -1, v_depth = -1, v_y2 = -1;
const VhlVariableLink kVariables[] = {{"f", &v_f},         {"y_height", &v_y_height},     {"txt", &v_txt},
                                      {"font", &v_font},   {"txt_y", &v_txt_y},           {"txt_y_was", &v_txt_y_was},
                                      {"txt_xscale", &v_txt_xscale}, {"mode", &v_mode},   {"visible", &v_visible},
                                      {"height", &v_height}, {"lang", &v_lang},           {"depth", &v_depth},
                                      {"y2", &v_y2}};
using namespace game::builtins;

constexpr const char* kShadowStruct = "vhl_Script____struct___23@vhl_Object_obj_flag_txt_Create_0";
constexpr double kShadowFonts[] = {asset::fnt_arabic,  asset::fnt_latin,   asset::fnt_turkish,  asset::fnt_hindi,
                                   asset::fnt_russian, asset::fnt_chinese, asset::fnt_japanese, asset::fnt_korean};

using game::self_values::R;
}  // namespace

GAME_EVENT(vhl_Object_obj_flag_txt_Create_0) {
    VHL_TRACE("vhl_Object_obj_flag_txt_Create_0");
    for (double f : kShadowFonts) {
        vhl::SetReal(self, v_f, f);
        Menus_DropShadow(self, other, *game::Num(f), kShadowStruct, {10, 4, 4, 0.75});
    }
    vhl::SetReal(self, v_y_height, 0);
    const double height = game::GReal(v_height);
    if (game::Gt(height, 780))
        vhl::SetReal(self, v_y_height, R(self, v_y_height) + game::CallReal(b_round, self, other, {(height - 780) * 0.2}));
}

GAME_EVENT(vhl_Object_obj_flag_txt_Other_10) {
    VHL_TRACE("vhl_Object_obj_flag_txt_Other_10");
    (void)other;
    if (!game::Gt(R(self, v_visible), 0.5)) vhl::SetReal(self, v_visible, 1);
    // 15 higher than the layout's 735: at twice its size the line's descenders would pass the bottom
    // of a 780-high view.
    vhl::SetReal(self, v_txt_y, 720);
    game::SetAlarm(self, 0, 1);
    vhl::SetReal(self, v_txt_xscale, 2);
    const double lang = game::GReal(v_lang);
    for (int n = 0; n <= 13; ++n) {
        if (!game::Eq(lang, n)) continue;
        vhl::SetString(self, v_txt, std::string(text::flag_greeting[size_t(n)]).c_str());
        vhl::SetReal(self, v_font, kLanguageFont[n]);
        vhl::SetReal(self, v_txt_y, R(self, v_txt_y) + kGreetingRaise[n]);
        if (n == 13) vhl::SetReal(self, v_txt_xscale, 1.8);
    }
    vhl::SetReal(self, v_txt_y_was, R(self, v_txt_y));
    vhl::SetReal(self, v_mode, 1);
}

// The bounce, a step at a time: up 20 while widening, then back.
GAME_EVENT(vhl_Object_obj_flag_txt_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_flag_txt_Alarm_0");
    (void)other;
    game::SetAlarm(self, 0, 1);
    const double mode = R(self, v_mode), was = R(self, v_txt_y_was);
    if (game::Eq(mode, 1)) {
        vhl::SetReal(self, v_txt_y, R(self, v_txt_y) - 4);
        vhl::SetReal(self, v_txt_xscale, R(self, v_txt_xscale) + 0.05);
        if (game::Eq(R(self, v_txt_y), was - 20)) vhl::SetReal(self, v_mode, 2);
    } else if (game::Eq(mode, 2)) {
        vhl::SetReal(self, v_txt_y, R(self, v_txt_y) + 4);
        vhl::SetReal(self, v_txt_xscale, R(self, v_txt_xscale) - 0.05);
        if (game::Eq(R(self, v_txt_y), was)) {
            vhl::SetReal(self, v_mode, 0);
            game::SetAlarm(self, 0, -1);
        }
    }
}

GAME_EVENT(vhl_Object_obj_flag_txt_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_flag_txt_Alarm_1");
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_flag_next})) return;
    game::Call(b_instance_create_depth, self, other, {1335, 750, R(self, v_depth) - 1, asset::obj_flag_next});
}

GAME_EVENT(vhl_Object_obj_flag_txt_Draw_0) {
    VHL_TRACE("vhl_Object_obj_flag_txt_Draw_0");
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    // Never lower than the line's whole height fits above the view's bottom: the Arabic face's line
    // reaches far below its letters, whose dots a 780-high view would cut.
    const LocalValue txt = game::Value(self, v_txt);
    const double half = game::CallReal(b_string_height, self, other, {txt});
    const double y = std::min(R(self, v_txt_y) + R(self, v_y_height), game::GReal(v_y2) - half);
    game::Call(b_draw_text_transformed, self, other, {800, y, txt, R(self, v_txt_xscale), 2, 0});
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_flag_txt_Create_0), VHL_FN(vhl_Object_obj_flag_txt_Other_10),
    VHL_FN(vhl_Object_obj_flag_txt_Alarm_0),  VHL_FN(vhl_Object_obj_flag_txt_Alarm_1),
    VHL_FN(vhl_Object_obj_flag_txt_Draw_0),
    MENUS_DROP_SHADOW_ROW(kShadowStruct)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
