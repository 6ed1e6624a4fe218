// obj_heater: the grill with its three places. Its level (global.up_heater) decides its look: -1 not
// bought (gone at once), 0 and 1 a breathing glow (1 also a lamp per place), 2 three flaps with a glow
// and a lamp per place on which it draws the rolls itself. It resolves presses on its rolls: at levels
// 0 and 1 the nearest pressed roll is picked up, or thrown away when burnt; at level 2 a press only
// gives feedback. User event 0 releases a toss that waits for a free counter place.
#include <algorithm>

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/bread_fillings/rolls.h"
#include "game/sandwich_station/station.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_image_speed = -1, v_sprite_index = -1, v_x = -1, v_y = -1, v_image_angle = -1, v_heat_mode = -1,
        v_heat_alpha = -1, v_heat_scale = -1, v_mo_i = -1, v_chosen = -1, v_placed = -1, v_mode = -1,
        v_clicked = -1, v_toasted = -1, v_red = -1, v_depth = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_spd = -1, v_yhold = -1, v_onhold = -1, v_up_heater = -1, v_lag = -1;
int32_t v_light[3] = {-1, -1, -1}, v_heat[3] = {-1, -1, -1}, v_angle[3] = {-1, -1, -1}, v_dis[3] = {-1, -1, -1},
        v_place_heat[3] = {-1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"image_speed", &v_image_speed}, {"sprite_index", &v_sprite_index}, {"x", &v_x}, {"y", &v_y},
    {"image_angle", &v_image_angle}, {"heat_mode", &v_heat_mode}, {"heat_alpha", &v_heat_alpha},
    {"heat_scale", &v_heat_scale}, {"mo_i", &v_mo_i}, {"chosen", &v_chosen}, {"placed", &v_placed},
    {"mode", &v_mode}, {"clicked", &v_clicked}, {"toasted", &v_toasted}, {"red", &v_red}, {"depth", &v_depth},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"spd", &v_spd}, {"yhold", &v_yhold},
    {"onhold", &v_onhold}, {"up_heater", &v_up_heater}, {"lag", &v_lag}, {"light1", &v_light[0]},
    {"light2", &v_light[1]}, {"light3", &v_light[2]}, {"heat1", &v_heat[0]}, {"heat2", &v_heat[1]},
    {"heat3", &v_heat[2]}, {"angle2", &v_angle[1]}, {"angle3", &v_angle[2]}, {"dis_1", &v_dis[0]},
    {"dis_2", &v_dis[1]}, {"dis_3", &v_dis[2]}, {"place_heat_1", &v_place_heat[0]},
    {"place_heat_2", &v_place_heat[1]}, {"place_heat_3", &v_place_heat[2]}};
using namespace game::builtins;

constexpr double kLevel1Sprite = 158, kLevel2Sprite = 159, kBackPlate = 82, kBackPlate2 = 160, kGlow = 154,
                 kLamps1 = 155, kLamp2 = 156, kPlaceGlow = 161;
constexpr double kWhite = 16777215, kNone = 1000, kPlaceHeatTop = 0.6, kPlaceHeatRise = 0.025, kFlapFall = 0.5;
// Level 1 lamps, from the grill's point: on its top bar, where a 780-high view shows them (below the
// griddle, at y + 91, they fell past its bottom edge); level 2 lamps at fixed points.
constexpr double kLamp1Dx[3] = {-47, -31, -15}, kLamp1Dy = -81;
constexpr double kLamp2X[3] = {1207, 1225, 1243};
// Level 2: flap k at (x, y + kFlapDy), its glow at (x + dx, y + dy).
constexpr double kFlapDy[3] = {0, 46, 92};
constexpr double kGlowDx[3] = {104, 105, 104}, kGlowDy[3] = {-25, 21, 66};

using game::self_values::R;
double Level() { return game::GReal(v_up_heater); }
// The flap angle of place k: the instance's own angle for place 1.
int32_t FlapAngle(int k) { return k == 1 ? v_image_angle : v_angle[k - 1]; }

// A pointer claim is kept only by a roll being carried.
void DropStaleClaims(QBObjectBase*& self, QBObjectBase*& other) {
    game::With(self, other, asset::obj_roll_2, [](QBObjectBase* roll) {
        const double mode = R(roll, v_mode);
        if (!game::Eq(R(roll, v_mo_i), -1) && !game::Eq(mode, 2) && !game::Eq(mode, 3)) vhl::SetReal(roll, v_mo_i, -1);
    });
}

void PickUp(QBObjectBase*& self, QBObjectBase*& other, QBObjectBase* roll, int place, double px, double py) {
    game::Call(b_audio_pause_sound, roll, roll, {Rolls_HeatingSound(roll, place)});
    if (game::Eq(Level(), 1)) vhl::SetReal(self, v_light[place - 1], 0);
    vhl::SetReal(roll, v_depth, -20);
    vhl::SetReal(roll, v_mode, 2);
    vhl::SetReal(roll, v_image_xscale, 1.2);
    vhl::SetReal(roll, v_image_yscale, 1.2);
    vhl::SetReal(roll, v_spd, 1);
    DropStaleClaims(self, other);
    game::Call(b_move_towards_point, roll, roll, {px, py - R(roll, v_yhold), R(roll, v_spd)});
}

void ThrowAway(QBObjectBase*& self, QBObjectBase*& other, QBObjectBase* roll, int place) {
    game::SetG(v_place_heat[place - 1], 0);
    game::Call(b_instance_create_depth, roll, roll, {R(roll, v_x), R(roll, v_y), -16 - place, asset::obj_roll_trash});
    game::Run(vhl_Script_scr_vibrate, roll, self);
    DropStaleClaims(self, other);
    game::Call(b_instance_destroy, roll, self);
}

void DrawRollsOf(QBObjectBase*& self, QBObjectBase*& other, int place) {
    game::With(self, other, asset::obj_roll_2, [place](QBObjectBase* roll) {
        if (!game::Eq(R(roll, v_placed), place) || !game::Eq(R(roll, v_mode), 1)) return;
        game::Call(b_draw_self, roll, roll);
        const double red = R(roll, v_red);
        if (game::Lt(red, 59)) Rolls_DrawHeat(roll, red, kWhite, 0.17, 0.5);
    });
}

void DrawLevel2(QBObjectBase*& self, QBObjectBase*& other) {
    const double x = R(self, v_x), y = R(self, v_y);
    const bool glows = game::Eq(game::GReal(v_lag), 0);
    game::Call(b_draw_sprite, self, other, {kBackPlate2, 0, 1248, 794});
    for (int k = 1; k <= 3; ++k) {
        if (k == 1)
            game::Call(b_draw_self, self, other);
        else
            game::Call(b_draw_sprite_ext, self, other,
                       {R(self, v_sprite_index), k - 1, x, y + kFlapDy[k - 1], 1, 1, R(self, v_angle[k - 1]), kWhite, 1});
        if (glows)
            game::Call(b_draw_sprite_ext, self, other,
                       {kPlaceGlow, k - 1, x + kGlowDx[k - 1], y + kGlowDy[k - 1], 1, 1, 0, kWhite, R(self, v_heat[k - 1])});
        DrawRollsOf(self, other, k);
    }
    for (int k = 1; k <= 3; ++k)
        if (game::Eq(R(self, v_light[k - 1]), 1)) game::Call(b_draw_sprite, self, other, {kLamp2, 0, kLamp2X[k - 1], 812});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_heater_Create_0) {
    VHL_TRACE("vhl_Object_obj_heater_Create_0");
    vhl::SetReal(self, v_image_speed, 0);
    const double level = Level();
    if (game::Eq(level, -1)) {
        game::Call(b_instance_destroy, self, other);
        return;
    }
    if (game::Eq(level, 1)) vhl::SetReal(self, v_sprite_index, kLevel1Sprite);
    if (game::Eq(level, 2)) {
        vhl::SetReal(self, v_sprite_index, kLevel2Sprite);
        vhl::SetReal(self, v_x, R(self, v_x) - 105);
        vhl::SetReal(self, v_y, R(self, v_y) - 20);
        vhl::SetReal(self, v_angle[1], 0);
        vhl::SetReal(self, v_angle[2], 0);
    }
    for (int32_t id : v_place_heat) game::SetG(id, 0);
    if (game::Eq(level, 0) || game::Eq(level, 1)) {
        game::SetAlarm(self, 0, 3);
        vhl::SetReal(self, v_heat_alpha, 0);
        vhl::SetReal(self, v_heat_mode, 1);
        vhl::SetReal(self, v_heat_scale, 0.8);
    }
    if (game::Eq(level, 1) || game::Eq(level, 2))
        for (int k = 0; k < 3; ++k) {
            vhl::SetReal(self, v_light[k], 0);
            vhl::SetReal(self, v_heat[k], 0);
        }
}

// The breathing glow: up by 0.005 every 3 steps to 0.3, a rest of 20, down by 0.004 to 0, a rest of 8.
GAME_EVENT(vhl_Object_obj_heater_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_heater_Alarm_0");
    (void)other;
    game::SetAlarm(self, 0, 3);
    if (game::Eq(R(self, v_heat_mode), 1)) {
        vhl::SetReal(self, v_heat_alpha, R(self, v_heat_alpha) + 0.005);
        vhl::SetReal(self, v_heat_scale, 0.8 + R(self, v_heat_alpha));
        if (game::Ge(R(self, v_heat_alpha), 0.3)) {
            game::SetAlarm(self, 0, 20);
            vhl::SetReal(self, v_heat_mode, -1);
        }
    } else if (game::Eq(R(self, v_heat_mode), -1)) {
        vhl::SetReal(self, v_heat_alpha, R(self, v_heat_alpha) - 0.004);
        vhl::SetReal(self, v_heat_scale, 0.8 + R(self, v_heat_alpha));
        if (game::Le(R(self, v_heat_alpha), 0)) {
            game::SetAlarm(self, 0, 8);
            vhl::SetReal(self, v_heat_mode, 1);
        }
    }
}

// The press resolution, armed by a pressed roll in its Begin Step: every roll pressed in this step has
// been measured by now.
GAME_EVENT(vhl_Object_obj_heater_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_heater_Alarm_1");
    QBObjectBase* grill = self;
    const double device = R(self, v_mo_i);
    const double px = Rolls_PointerX(self, device), py = Rolls_PointerY(self, device);
    game::With(self, other, asset::obj_roll_2, [&](QBObjectBase* roll) {
        const int place = Rolls_Place(R(roll, v_placed));
        if (game::Eq(R(roll, v_clicked), 1) && place)
            vhl::SetReal(grill, v_dis[place - 1], Rolls_Distance(roll, R(roll, v_x), R(roll, v_y), px, py));
    });
    const double d1 = R(self, v_dis[0]), d2 = R(self, v_dis[1]), d3 = R(self, v_dis[2]);
    if (game::Eq(d1 + d2 + d3, 3 * kNone)) return;
    const double chosen = std::min({d1, d2, d3});
    vhl::SetReal(self, v_chosen, chosen);
    const double level = Level();
    const bool treated = game::With(self, other, asset::obj_roll_2, [&](QBObjectBase* roll) {
        if (!game::Eq(Rolls_Distance(roll, R(roll, v_x), R(roll, v_y), px, py), chosen)) return true;
        const bool toasted = !game::Eq(R(roll, v_toasted), 0);
        Station_PlaySound(roll, toasted ? kRollLandSound : kRollPickSound, 0.6,
                          toasted ? Station_Random(roll, 1, 1.2) : Station_Random(roll, 1.1, 1.4));
        if (game::Eq(level, 2)) {
            if (!toasted && game::Lt(R(roll, v_red), 54)) {
                vhl::SetReal(roll, v_image_xscale, 0.9);
                vhl::SetReal(roll, v_image_yscale, 0.9);
            }
            return true;
        }
        const int place = Rolls_Place(R(roll, v_placed));
        QBObjectBase* s = grill;
        QBObjectBase* o = roll;
        if (!game::Eq(R(roll, v_mode), 4)) {
            PickUp(s, o, roll, place, px, py);
            return true;
        }
        // Thrown away: the event ends here, and rolls pressed with it keep their mark.
        ThrowAway(s, o, roll, place);
        return false;
    });
    if (!treated) return;
    game::With(self, other, asset::obj_roll_2, [](QBObjectBase* roll) { vhl::SetReal(roll, v_clicked, 0); });
    DropStaleClaims(self, other);
}

// Level 2: the heat of each heating place rises, and tipped flaps settle back.
GAME_EVENT(vhl_Object_obj_heater_Step_0) {
    VHL_TRACE("vhl_Object_obj_heater_Step_0");
    (void)other;
    if (!game::Eq(Level(), 2)) return;
    for (int k = 0; k < 3; ++k)
        if (game::Eq(R(self, v_light[k]), 1) && game::Lt(R(self, v_heat[k]), kPlaceHeatTop))
            vhl::SetReal(self, v_heat[k], R(self, v_heat[k]) + kPlaceHeatRise);
    for (int k = 1; k <= 3; ++k) {
        const double angle = R(self, FlapAngle(k));
        if (game::Gt(angle, 0)) vhl::SetReal(self, FlapAngle(k), game::Gt(angle - kFlapFall, 0) ? angle - kFlapFall : 0);
    }
}

// A sandwich left its counter place: the first waiting toss, in place order, goes again in 20 steps.
GAME_EVENT(vhl_Object_obj_heater_Other_10) {
    VHL_TRACE("vhl_Object_obj_heater_Other_10");
    for (int k = 1; k <= 3; ++k) {
        const bool released = !game::With(self, other, asset::obj_roll_2, [k](QBObjectBase* roll) {
            if (!game::Eq(R(roll, v_placed), k) || !game::Eq(R(roll, v_onhold), 1) || game::Gt(game::Alarm(roll, 0), 0))
                return true;
            vhl::SetReal(roll, v_onhold, 0);
            game::SetAlarm(roll, 0, 20);
            return false;
        });
        if (released) return;
    }
}

GAME_EVENT(vhl_Object_obj_heater_Draw_0) {
    VHL_TRACE("vhl_Object_obj_heater_Draw_0");
    if (game::Eq(Level(), 2)) {
        DrawLevel2(self, other);
        return;
    }
    game::Call(b_draw_sprite, self, other, {kBackPlate, 0, 1285, 798});
    game::Call(b_draw_self, self, other);
    const double x = R(self, v_x), y = R(self, v_y);
    if (game::Eq(game::GReal(v_lag), 0)) {
        const double scale = R(self, v_heat_scale);
        game::Call(b_draw_sprite_ext, self, other, {kGlow, 0, x, y, scale, scale, 0, kWhite, R(self, v_heat_alpha)});
    }
    if (!game::Eq(Level(), 1)) return;
    for (int k = 0; k < 3; ++k) {
        const double light = R(self, v_light[k]);
        if (game::Gt(light, 0)) game::Call(b_draw_sprite, self, other, {kLamps1, light - 1, x + kLamp1Dx[k], y + kLamp1Dy});
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_heater_Create_0), VHL_FN(vhl_Object_obj_heater_Alarm_0),
                                  VHL_FN(vhl_Object_obj_heater_Alarm_1),  VHL_FN(vhl_Object_obj_heater_Step_0),
                                  VHL_FN(vhl_Object_obj_heater_Other_10), VHL_FN(vhl_Object_obj_heater_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
