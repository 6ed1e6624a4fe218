// obj_timeout: the end of a working day. The clock makes it when the time is up; it freezes the
// kitchen into a picture under a veil, advances the day and lengthens the next, drops the banner,
// adds the day's coins and saves, flies the coin counter to its place and brings the end-of-day
// coin, from which the other overlays follow. Its banner dances once the leave button says so.
#include <string>

#include "content/texts.h"
#include "game/base/builtins.h"
#include "game/day_clock_end_pause/frozen_kitchen.h"
#include "game/day_clock_end_pause/outline_text.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_paused = -1, v_moved_coin = -1, v_txt_xscale = -1, v_txt_xscale_add = -1, v_dance_count = -1;
int32_t v_font = -1, v_txt = -1, v_mode = -1, v_add = -1, v_x = -1, v_y = -1, v_vspeed = -1, v_speed = -1;
int32_t v_depth = -1, v_visible = -1, v_height = -1, v_thisisos = -1, v_day = -1, v_time = -1, v_coins = -1;
int32_t v_coins_today = -1, v_draw_coins_timeout = -1, v_x_timeout = -1, v_y_timeout = -1, v_spd_coin = -1;
const VhlVariableLink kVariables[] = {
    {"paused", &v_paused},       {"moved_coin", &v_moved_coin},     {"txt_xscale", &v_txt_xscale},
    {"txt_xscale_add", &v_txt_xscale_add}, {"dance_count", &v_dance_count}, {"font", &v_font},
    {"txt", &v_txt},             {"mode", &v_mode},                 {"add", &v_add},
    {"x", &v_x},                 {"y", &v_y},                       {"vspeed", &v_vspeed},
    {"speed", &v_speed},         {"depth", &v_depth},               {"visible", &v_visible},
    {"height", &v_height},       {"thisisos", &v_thisisos},         {"day", &v_day},
    {"time", &v_time},           {"coins", &v_coins},               {"coins_today", &v_coins_today},
    {"draw_coins_timeout", &v_draw_coins_timeout}, {"x_timeout", &v_x_timeout}, {"y_timeout", &v_y_timeout},
    {"spd_coin", &v_spd_coin}};
using namespace game::builtins;

// GameMaker colours hold blue in the high byte and red in the low one, so this is red 0, green
// 130, blue 156: a teal.
constexpr double kOutline = 0x9C8200;
// The point all coin counters fly to.
constexpr double kCounterX = 690, kCounterY = 400;
constexpr double kBannerScale = 2.5;

void Vibrate(QBObjectBase* self, QBObjectBase* other) { game::Run(vhl_Script_scr_vibrate_custom, self, other, {60, 250}); }

// The next day's length: 30 s more after day 1, then less and less the longer the days are.
double NextDayLength(double day, double time) {
    // `day` is the number of the day about to come, so 2 means that day 1 has just ended. Later
    // days are judged by the old length: 176 becomes 180, and 180 becomes 183.
    if (game::Eq(day, 2)) return time + 30;
    if (game::Lt(time, 180)) return time + 4;
    if (game::Lt(time, 240)) return time + 3;
    if (game::Lt(time, 300)) return time + 2;
    return time + 1;
}

void SendCounters(QBObjectBase*& self, QBObjectBase*& other) {
    game::With(self, other, asset::obj_coin_icon, [&](QBObjectBase* coin) {
        vhl::SetReal(coin, v_draw_coins_timeout, 1);
        vhl::SetReal(coin, v_x_timeout, kCounterX);
        vhl::SetReal(coin, v_y_timeout, kCounterY);
        // Start speed and, in Step, acceleration (0.75 of it per step) both scale with the
        // distance, so the flight takes about 50 steps from anywhere. At a distance of 540 the
        // counter starts at 0.5 and gains 0.375 a step.
        const double spd = game::CallReal(b_point_distance, coin, self,
                                          {game::Real(coin, v_x), game::Real(coin, v_y), kCounterX, kCounterY}) /
                           1080;
        vhl::SetReal(coin, v_spd_coin, spd);
        game::Call(b_move_towards_point, coin, self, {kCounterX, kCounterY, spd});
    });
}

void LandCounters(QBObjectBase*& self, QBObjectBase*& other) {
    // The alarms set below belong to obj_timeout and not to the coin, so its pointer is kept
    // apart.
    QBObjectBase* controller = self;
    game::With(self, other, asset::obj_coin_icon, [&](QBObjectBase* coin) {
        const double tx = game::Real(coin, v_x_timeout), ty = game::Real(coin, v_y_timeout);
        const double d =
            game::CallReal(b_point_distance, coin, controller, {game::Real(coin, v_x), game::Real(coin, v_y), tx, ty});
        // Counts as arrived when the next step would reach the point or pass it. At speed 20 and a
        // distance of 18, 18 is less than 21 and the counter snaps into place; a plain test for
        // equality would let it fly past.
        if (!game::Lt(d, game::Real(coin, v_speed) + 1)) return;
        // Ends the check that alarm 3 repeats every step, then leaves 6 steps before the
        // end-of-day coin appears.
        game::SetAlarm(controller, 3, -1);
        game::SetAlarm(controller, 4, 6);
        vhl::SetReal(coin, v_speed, 0);
        Vibrate(coin, controller);
        vhl::SetReal(coin, v_x, tx);
        vhl::SetReal(coin, v_y, ty);
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_timeout_Create_0) {
    VHL_TRACE("vhl_Object_obj_timeout_Create_0");
    // Draw shows nothing while this is false.
    vhl::SetReal(self, v_paused, 0);
    vhl::SetReal(self, v_moved_coin, 0);
    FrozenKitchen_Setup(self);
    vhl::SetReal(self, v_txt_xscale, 0);
    vhl::SetReal(self, v_txt_xscale_add, 0);
    vhl::SetReal(self, v_dance_count, 0);
    SetTextFont(self, other);
    game::Call(b_font_enable_effects, self, other, {vhl::Read(self, v_font), false});
    vhl::SetString(self, v_txt, std::string(text::day_over[size_t(TextLanguage())]).c_str());
    const double height = game::GReal(v_height);
    double y = game::Real(self, v_y);
    if (game::Gt(height, 780)) y -= game::CallReal(b_round, self, other, {(height - 780) * 0.1});
    // Lifts the banner by 456 above its resting place. The motion started in alarm 2 brings it
    // down again by about the same amount, so the two have to be tuned together.
    vhl::SetReal(self, v_y, y - 456);
    vhl::SetReal(self, v_mode, 0);
}

// Before the kitchen is photographed: what must not be in the picture goes out of sight.
GAME_EVENT(vhl_Object_obj_timeout_Other_10) {
    VHL_TRACE("vhl_Object_obj_timeout_Other_10");
    for (int32_t object : {asset::obj_cursor, asset::obj_coin_icon})
        game::ObjSetQuiet(object, v_visible, *game::Num(0));
    // Only flying coins in mode 3 are hidden, since these go on moving over the picture. The
    // others stay in it and are destroyed in alarm 0.
    game::With(self, other, asset::obj_coin_fly, [&](QBObjectBase* coin) {
        if (game::Eq(game::Real(coin, v_mode), 3)) vhl::SetReal(coin, v_visible, 0);
    });
    for (int32_t object : {asset::obj_thief_black, asset::obj_coins_circle})
        game::ObjSetQuiet(object, v_visible, *game::Num(0));
    // Waits one step, so that a frame is drawn without the hidden objects before the freeze.
    game::SetAlarm(self, 0, 1);
}

// The freeze. scr_pause does the capture and the deactivation in this order, but arms alarm 3 for
// its picture: here the picture is alarm 1's and alarm 3 is the coins'.
GAME_EVENT(vhl_Object_obj_timeout_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_timeout_Alarm_0");
    game::Run(vhl_Script_scr_pause, self, other);
    // Has to follow scr_pause, which would otherwise arm alarm 3 again and add the coins too
    // early.
    game::SetAlarm(self, 3, -1);
    game::SetAlarm(self, 1, 1);
    Vibrate(self, other);
    game::Run(vhl_Script_scr_stop_ag_gameplay, self, other);
    if (game::Eq(game::GReal(v_thisisos), 0)) {
        game::Call(b_instance_activate_object, self, other, {asset::obj_cursor});
        game::ObjSetQuiet(asset::obj_cursor, v_visible, *game::Num(1));
    }
    // Activated first because `with` skips deactivated instances. The depth of -20 brings the
    // counter in front of the frozen picture.
    game::Call(b_instance_activate_object, self, other, {asset::obj_coin_icon});
    game::With(self, other, asset::obj_coin_icon, [&](QBObjectBase* coin) {
        vhl::SetReal(coin, v_depth, -20);
        vhl::SetReal(coin, v_visible, 1);
    });
    game::Call(b_instance_activate_object, self, other, {asset::obj_coin_fly});
    game::With(self, other, asset::obj_coin_fly, [&](QBObjectBase* coin) {
        // Mode 3 coins become visible again and finish their flight; the rest are already part of
        // the picture and would appear twice.
        if (game::Eq(game::Real(coin, v_mode), 3)) vhl::SetReal(coin, v_visible, 1);
        else game::Call(b_instance_destroy, coin, self);
    });
    // The day moves on first, because NextDayLength expects the new number. Both values are in
    // place well before alarm 3 saves the game.
    const double day = game::GReal(v_day) + 1;
    game::SetG(v_day, day);
    game::SetG(v_time, NextDayLength(day, game::GReal(v_time)));
}

GAME_EVENT(vhl_Object_obj_timeout_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_timeout_Alarm_1");
    (void)other;
    FrozenKitchen_TakePicture(self);
    // The frozen kitchen is shown alone for 100 steps before the banner drops.
    game::SetAlarm(self, 2, 100);
}

GAME_EVENT(vhl_Object_obj_timeout_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_timeout_Alarm_2");
    (void)other;
    // Mode 1 makes Draw show the banner and lets Step move it. The 122 steps below leave time for
    // it to settle before the coins are added.
    vhl::SetReal(self, v_mode, 1);
    vhl::SetReal(self, v_vspeed, 44);
    vhl::SetReal(self, v_add, 2.1);
    game::SetAlarm(self, 3, 122);
}

GAME_EVENT(vhl_Object_obj_timeout_Step_0) {
    VHL_TRACE("vhl_Object_obj_timeout_Step_0");
    // Setting vspeed also changes the built-in speed, so a speed other than 0 means the banner is
    // still moving.
    if (game::Eq(game::Real(self, v_mode), 1) && !game::Eq(game::Real(self, v_speed), 0)) {
        const double add = game::Real(self, v_add);
        // The pull weakens from 2.1 by 0.028 a step and ends after 33 steps. The banner falls
        // about 499 in the first 25, then vspeed turns negative and lifts it back by some 42: a
        // net drop of about 457, against the 456 set in Create.
        if (game::Gt(add, 1.18)) {
            vhl::SetReal(self, v_add, add - 0.028);
            vhl::SetReal(self, v_vspeed, game::Real(self, v_vspeed) - (add - 0.028));
        } else {
            vhl::SetReal(self, v_add, 0);
            vhl::SetReal(self, v_vspeed, 0);
            Vibrate(self, other);
        }
    }
    game::With(self, other, asset::obj_coin_icon, [&](QBObjectBase* coin) {
        const double speed = game::Real(coin, v_speed);
        // Adds to the speed only while a counter is moving, so one that has landed stays put.
        if (!game::Eq(speed, 0)) vhl::SetReal(coin, v_speed, speed + game::Real(coin, v_spd_coin) * 0.75);
    });
}

GAME_EVENT(vhl_Object_obj_timeout_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_timeout_Alarm_3");
    // Armed again before the work, so that LandCounters can switch it off on arrival.
    game::SetAlarm(self, 3, 1);
    // moved_coin makes the payout happen once: the first run adds the day's coins, saves and
    // starts the flight, and later runs only check for the landing. The total must be updated
    // before the save, or the file would lack this day's coins.
    if (game::Eq(game::Real(self, v_moved_coin), 0)) {
        vhl::SetReal(self, v_moved_coin, 1);
        game::SetG(v_coins, game::GReal(v_coins) + game::GReal(v_coins_today));
        game::Run(vhl_Script_scr_game_save, self, other);
        SendCounters(self, other);
    } else {
        LandCounters(self, other);
    }
}

GAME_EVENT(vhl_Object_obj_timeout_Alarm_4) {
    VHL_TRACE("vhl_Object_obj_timeout_Alarm_4");
    game::With(self, other, asset::obj_coin_icon, [&](QBObjectBase* coin) {
        // Created 2 below the counter and one depth level behind it, so the counter is drawn over
        // the new coin.
        game::Call(b_instance_create_depth, coin, self,
                   {game::Real(coin, v_x), game::Real(coin, v_y) + 2, game::Real(coin, v_depth) + 1,
                    asset::obj_timeout_coin});
    });
}

// The dance: 24 steps out (wider, lower), a hold, 24 steps back, a hold.
GAME_EVENT(vhl_Object_obj_timeout_Alarm_5) {
    VHL_TRACE("vhl_Object_obj_timeout_Alarm_5");
    (void)other;
    game::SetAlarm(self, 5, 1);
    // On the way out add runs 0.0013, 0.0026 and so on up to 0.0312, which sums to 0.39: the
    // banner's x scale goes from 2.5 to 2.89 and it sinks by 0.39 * 35 = 13.65.
    const double add = game::Real(self, v_txt_xscale_add) + 0.0013;
    vhl::SetReal(self, v_txt_xscale_add, add);
    const double count = game::Real(self, v_dance_count) + 1;
    vhl::SetReal(self, v_dance_count, count);
    if (game::Lt(count, 25)) {
        vhl::SetReal(self, v_y, game::Real(self, v_y) + add * 35);
        vhl::SetReal(self, v_txt_xscale, game::Real(self, v_txt_xscale) + add);
    } else {
        // Step 25 moves nothing. It turns 0.0325 into -0.0325, so the next 24 steps run from
        // -0.0312 to -0.0013 and undo the way out exactly; at the following hold add is back at 0
        // and the cycle repeats without drifting.
        vhl::SetReal(self, v_dance_count, 0);
        vhl::SetReal(self, v_txt_xscale_add, -add);
    }
}

GAME_EVENT(vhl_Object_obj_timeout_Draw_0) {
    VHL_TRACE("vhl_Object_obj_timeout_Draw_0");
    if (!RValue_ToBool(vhl::Read(self, v_paused).get())) return;
    FrozenKitchen_Draw(self);
    if (!game::Gt(game::Real(self, v_mode), 0)) return;
    const double x = game::Real(self, v_x), y = game::Real(self, v_y);
    // Only the width takes part in the dance; the height keeps its scale of 2.5.
    const double xscale = kBannerScale + game::Real(self, v_txt_xscale);
    const LocalValue txt = vhl::Read(self, v_txt);
    game::Call(b_draw_set_font, self, other, {vhl::Read(self, v_font)});
    game::Call(b_draw_set_colour, self, other, {kOutline});
    // The outline goes first so that the white text covers its inner part.
    DrawTextOutline(self, x, y, *txt.get(), xscale, kBannerScale, 3);
    game::Call(b_draw_set_colour, self, other, {0xFFFFFF});
    game::Call(b_draw_text_transformed, self, other, {x, y, txt, xscale, kBannerScale, 0});
}

GAME_EVENT(vhl_Object_obj_timeout_Other_5) {
    VHL_TRACE("vhl_Object_obj_timeout_Other_5");
    (void)other;
    // Runs at the end of the room and gives back what FrozenKitchen_Setup and the picture took.
    FrozenKitchen_Release(self);
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_timeout_Create_0), VHL_FN(vhl_Object_obj_timeout_Other_10),
    VHL_FN(vhl_Object_obj_timeout_Alarm_0),  VHL_FN(vhl_Object_obj_timeout_Alarm_1),
    VHL_FN(vhl_Object_obj_timeout_Alarm_2),  VHL_FN(vhl_Object_obj_timeout_Step_0),
    VHL_FN(vhl_Object_obj_timeout_Alarm_3),  VHL_FN(vhl_Object_obj_timeout_Alarm_4),
    VHL_FN(vhl_Object_obj_timeout_Alarm_5),  VHL_FN(vhl_Object_obj_timeout_Draw_0),
    VHL_FN(vhl_Object_obj_timeout_Other_5)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
