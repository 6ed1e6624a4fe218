// obj_board: the results board's set-up. It works out what the board shows (the next day's length,
// the sandwich price, the progress), fits itself to the view, makes the buttons around it, arms its
// show and music timers, and unlocks the beggar and the thief on their days with a save each.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/board/board_layout.h"
#include "game/board/board_notice.h"
#include "game/board/board_scripts.h"
#include "game/day_clock_end_pause/outline_text.h"
#include "game/day_clock_end_pause/prize_label.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_next_day_time = -1, v_san_price = -1, v_font = -1, v_fnt_num = -1, v_progress = -1, v_board_alpha = -1,
        v_draw_wifi = -1, v_x = -1, v_y = -1, v_image_xscale = -1, v_image_yscale = -1, v_depth = -1;
// The slots of this group that are used here are reached on the globals. Here x1 and x2 are the
// view's sides, while the board's Draw reads variables of the same names on the instance as label
// places.
int32_t v_time = -1, v_day = -1, v_rated = -1, v_thisisos = -1, v_lang = -1, v_width = -1, v_height = -1, v_x1 = -1,
        v_x2 = -1, v_xx1 = -1, v_xx2 = -1, v_y1 = -1, v_y2 = -1, v_wh_ratio = -1, v_up_debs = -1, v_up_heater = -1,
        v_up_dont = -1, v_up_bg = -1, v_up_thief = -1, v_up_sh7ad = -1, v_thief_day = -1, v_sh7ad_day = -1,
        v_upgrades = -1;
const VhlVariableLink kVariables[] = {
    {"next_day_time", &v_next_day_time}, {"san_price", &v_san_price}, {"font", &v_font},
    {"fnt_num", &v_fnt_num},             {"progress", &v_progress},   {"board_alpha", &v_board_alpha},
    {"draw_wifi", &v_draw_wifi},         {"x", &v_x},                 {"y", &v_y},
    {"image_xscale", &v_image_xscale},   {"image_yscale", &v_image_yscale}, {"depth", &v_depth},
    {"time", &v_time},                   {"day", &v_day},             {"rated", &v_rated},
    {"thisisos", &v_thisisos},           {"lang", &v_lang},           {"width", &v_width},
    {"height", &v_height},               {"x1", &v_x1},               {"x2", &v_x2},
    {"xx1", &v_xx1},                     {"xx2", &v_xx2},             {"y1", &v_y1},
    {"y2", &v_y2},                       {"wh_ratio", &v_wh_ratio},   {"up_debs", &v_up_debs},
    {"up_heater", &v_up_heater},         {"up_dont", &v_up_dont},     {"up_bg", &v_up_bg},
    {"up_thief", &v_up_thief},           {"up_sh7ad", &v_up_sh7ad},   {"thief_day", &v_thief_day},
    {"sh7ad_day", &v_sh7ad_day},         {"upgrades", &v_upgrades}};
using namespace game::builtins;

// The struct literals the set-up builds: the font shadows and the buttons' starting scale.
constexpr const char* kShadow = "vhl_Script____struct___20@vhl_Object_obj_board_Create_0";
constexpr const char* kShadowNoOutline = "vhl_Script____struct___21@vhl_Object_obj_board_Create_0";
constexpr const char* kScaleStart = "vhl_Script____struct___22@vhl_Object_obj_board_Create_0";
// Runs with the struct under construction as self, so the members land on the struct and not on
// the board.
void ShadowMembers(QBObjectBase* self) {
    game::SetMember(self, "dropShadowEnable", *game::Num(1).get());
    game::SetMember(self, "dropShadowSoftness", *game::Num(10).get());
    game::SetMember(self, "dropShadowOffsetX", *game::Num(3).get());
    game::SetMember(self, "dropShadowOffsetY", *game::Num(3).get());
    game::SetMember(self, "dropShadowAlpha", *game::Num(0.4).get());
}
RValue* Shadow(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    ShadowMembers(self);
    return result;
}
// The separate values font gets the same shadow but has its outline switched off explicitly.
RValue* ShadowNoOutline(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    game::SetMember(self, "outlineEnable", *game::Num(0).get());
    ShadowMembers(self);
    return result;
}
RValue* ScaleStart(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    // Argument 0 is the board's x scale. The struct goes along with instance_create_depth, which
    // puts its members on the new instance before its Create runs, where GlowSetUp reads
    // scale_start.
    game::SetMember(self, "scale_start", vhl::Arg(argc, args, 0));
    return result;
}

using game::self_values::R;
using game::self_values::Set;

// "m:ss" of a length in seconds.
LocalValue DayLength(QBObjectBase* self, QBObjectBase* other, double seconds) {
    // For 125 seconds m is 2 and s is 5, and the padding zero below makes it "2:05".
    const double m = game::CallReal(b_floor, self, other, {seconds / 60});
    const double s = seconds - m * 60;
    const std::string text = NumberText(self, "", *game::Num(m).get()) + ":" +
                             NumberText(self, game::Lt(s, 10) ? "0" : "", *game::Num(s).get());
    return game::Text(text.c_str());
}

// The additions come first, then the division, then the bg factor. With both additions 84 becomes
// 144, up_dont at 1 makes it 16, and up_bg at 2 makes it 24.
double SandwichPrice(QBObjectBase* self, QBObjectBase* other) {
    double price = 84;
    if (game::Gt(game::GReal(v_up_debs), -1)) price += 24;
    if (game::Gt(game::GReal(v_up_heater), -1)) price += 36;
    const double dont = game::GReal(v_up_dont);
    // An up_dont outside 0 to 2 leaves the price undivided.
    if (game::Eq(dont, 0)) price /= 12;
    else if (game::Eq(dont, 1)) price /= 9;
    else if (game::Eq(dont, 2)) price /= 6;
    const double bg = game::GReal(v_up_bg);
    // Rounding waits until after the factor, or the result would shift: 84 / 9 * 1.5 is 14, but
    // rounding 9.33 to 9 first would give 13.5. An up_bg outside 0 to 2 skips the rounding too.
    if (game::Eq(bg, 0)) price = game::CallReal(b_round, self, other, {price});
    else if (game::Eq(bg, 1)) price = game::CallReal(b_round, self, other, {price * 1.25});
    else if (game::Eq(bg, 2)) price = game::CallReal(b_round, self, other, {price * 1.5});
    return price;
}

void Unlock(QBObjectBase* self, QBObjectBase* other, int32_t level, int32_t day) {
    // A level of -1 marks what is still locked. The day is compared with "at least", so an unlock
    // whose exact day was passed still happens on a later board.
    if (!game::Eq(game::GReal(level), -1) || !game::Ge(game::GReal(v_day), game::GReal(day))) return;
    // The level is set before the save so that the save runs with it in place; being 0 from then
    // on, it also keeps later boards from unlocking and saving again.
    game::SetG(level, 0);
    game::Run(vhl_Script_scr_game_save, self, other);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_board_Create_0) {
    VHL_TRACE("vhl_Object_obj_board_Create_0");
    // Alarm 9 shows the board after 8 steps, and alarm 4, set below to 10, starts the music two
    // steps later.
    game::SetAlarm(self, 9, 8);
    // Stored as finished text, which the Draw event prints as it is.
    vhl::Set(self, v_next_day_time, *DayLength(self, other, game::GReal(v_time)).get());
    Set(self, v_san_price, SandwichPrice(self, other));
    const double os = game::GReal(v_thisisos), day = game::GReal(v_day);
    // This overwrites the global sides, so it has to come before the rate, gear and home buttons,
    // which are placed from them.
    if (game::Eq(os, 2) && game::Gt(game::GReal(v_width), 1600)) {
        game::SetG(v_x1, *game::G(v_xx1).get());
        game::SetG(v_x2, *game::G(v_xx2).get());
    }
    if (game::Eq(game::GReal(v_rated), 0) && game::Gt(day, 2) && !game::Eq(os, 0))
        game::Call(b_instance_create_depth, self, other,
                   {game::GReal(v_x1) + 80, game::GReal(v_y2) - 80, -2, asset::obj_board_rate});
    // A loop still playing from an earlier board is stopped here, otherwise alarm 4 would start a
    // second one over it.
    if (game::CallBool(b_audio_is_playing, self, other, {asset::snd_board_loop}))
        game::Call(b_audio_stop_sound, self, other, {asset::snd_board_loop});
    game::SetAlarm(self, 4, 10);
    // The fit must precede Board_ButtonPlaces and the reading of image_xscale below, which both
    // depend on the scale it sets.
    Board_FitToView(self, other);

    SetTextFont(self, other);
    game::Call(b_font_enable_effects, self, other,
               {game::Value(self, v_font), true, game::NewStruct(kShadow, Shadow, self, {})});
    const int lang = TextLanguage();
    // Language 0, languages 7 to 12 and those from 14 up draw their numbers in fnt_values; 1 to 6
    // and 13 use the text font for both.
    if (lang == 0 || (lang > 6 && lang != 13)) {
        Set(self, v_fnt_num, asset::fnt_values);
        game::Call(b_font_enable_effects, self, other,
                   {game::Value(self, v_fnt_num), true, game::NewStruct(kShadowNoOutline, ShadowNoOutline, self, {})});
    } else {
        vhl::Set(self, v_fnt_num, *game::Value(self, v_font).get());
    }

    game::Run(vhl_Script_scr_check_progress, self, other);
    const double thief = game::GReal(v_up_thief);
    // Added after scr_check_progress has run, and only above 0, so that the -1 of a locked thief
    // does not lower the count.
    if (game::Gt(thief, 0)) game::SetG(v_upgrades, game::GReal(v_upgrades) + thief);

    // A smaller depth is drawn later, so one less than the board's puts play and shop in front of
    // it.
    const double sx = R(self, v_image_xscale), depth = R(self, v_depth) - 1;
    const BoardButtonPlaces at = Board_ButtonPlaces(self);
    game::Call(b_instance_create_depth, self, other,
               {at.playX, at.playY, depth, asset::obj_board_play, game::NewStruct(kScaleStart, ScaleStart, self, {sx})});
    game::Call(b_instance_create_depth, self, other,
               {at.shopX, at.shopY, depth, asset::obj_board_shop, game::NewStruct(kScaleStart, ScaleStart, self, {sx})});
    game::Call(b_instance_create_depth, self, other,
               {game::GReal(v_x1), game::GReal(v_y1) + 10, -4, asset::obj_settings_gear});
    game::Call(b_instance_create_depth, self, other,
               {game::GReal(v_x2) - 82, game::GReal(v_y1) + 63, -4, asset::obj_board_home});

    // User event 0 lays out the labels and values for the board's scale and place, so it runs
    // after the fit and the fonts; a refit calls it again.
    game::Call(b_event_user, self, other, {0});
    Set(self, v_board_alpha, 1);
    Set(self, v_draw_wifi, 0);
    if (game::Eq(day, 2)) game::Run(vhl_Script_scr_unload_ag_welcome, self, other);
    // Same day and thisisos conditions as the rate button, but whether the game is rated does not
    // matter here.
    if (game::Gt(day, 2) && !game::Eq(os, 0)) BoardNotice_SetUp(self);
    // Each unlock checks its own day and saves by itself, so two falling due together save twice.
    // The thief's new level of 0 would add nothing to the upgrades counted above.
    Unlock(self, other, v_up_thief, v_thief_day);
    Unlock(self, other, v_up_sh7ad, v_sh7ad_day);
}

namespace {
// The struct functions are registered beside the Create event because NewStruct is given them by
// name.
const VhlFunction kFunctions[] = {VhlFunction{kShadow, reinterpret_cast<void*>(&Shadow)},
                                  VhlFunction{kShadowNoOutline, reinterpret_cast<void*>(&ShadowNoOutline)},
                                  VhlFunction{kScaleStart, reinterpret_cast<void*>(&ScaleStart)},
                                  VHL_FN(vhl_Object_obj_board_Create_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
