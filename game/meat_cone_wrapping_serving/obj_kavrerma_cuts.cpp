// obj_kavrerma_cuts: a slice cut off the cone. It is pulled against the cone where it was cut, flies
// spinning into the meat box, fills the box by one on landing and fades away on top of it. While it
// flies the player's knife draws it, over the knife.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_angle = -1, v_mode = -1, v_yy = -1, v_scale = -1, v_x = -1, v_y = -1, v_image_speed = -1,
        v_image_xscale = -1, v_image_yscale = -1, v_image_index = -1, v_image_angle = -1, v_image_alpha = -1,
        v_hspeed = -1, v_vspeed = -1, v_speed = -1, v_cap1 = -1, v_cap1cuts = -1, v_cap1add = -1, v_up_knife = -1;
const VhlVariableLink kVariables[] = {
    {"angle", &v_angle},         {"mode", &v_mode},           {"yy", &v_yy},
    {"scale", &v_scale},         {"x", &v_x},                 {"y", &v_y},
    {"image_speed", &v_image_speed}, {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
    {"image_index", &v_image_index}, {"image_angle", &v_image_angle}, {"image_alpha", &v_image_alpha},
    {"hspeed", &v_hspeed},       {"vspeed", &v_vspeed},       {"speed", &v_speed},
    {"cap1", &v_cap1},           {"cap1cuts", &v_cap1cuts},   {"cap1add", &v_cap1add},
    {"up_knife", &v_up_knife}};
using namespace game::builtins;

// Bounds a pass that never meets the cone: at 10 pixels a move the slice is shifted by at most 70.
constexpr int kMovesPerPass = 7;

using game::self_values::R;
using game::self_values::Set;
double IRange(QBObjectBase* self, double lo, double hi) { return game::CallReal(b_irandom_range, self, self, {lo, hi}); }

bool OnCone(QBObjectBase* self) {
    return game::CallBool(b_place_meeting, self, self, {R(self, v_x), R(self, v_y), asset::obj_kavrerma});
}
// One pass: up to seven moves, stopping at the first that reaches the cone.
template <class Move>
void Pass(QBObjectBase* self, Move move) {
    for (int n = 0; n < kMovesPerPass; ++n) {
        move();
        if (OnCone(self)) return;
    }
}

// A slice cut beside or below the cone is pulled in against it.
void PlaceAgainstCone(QBObjectBase* self) {
    if (OnCone(self)) return;
    const double coneX = game::ObjReal(asset::obj_kavrerma, v_x);
    double x = R(self, v_x);
    if (game::Gt(x, coneX) && game::Gt(x, 340)) Pass(self, [&] { Set(self, v_x, R(self, v_x) - 10); });
    x = R(self, v_x);
    if (game::Lt(x, coneX) && game::Lt(x, 265)) {
        // At knife level 0 a slice left of the cone also climbs, 13 pixels for each 10 across; y
        // grows downwards.
        const bool rise = game::Eq(game::GReal(v_up_knife), 0);
        Pass(self, [&] {
            Set(self, v_x, R(self, v_x) + 10);
            if (rise) Set(self, v_y, R(self, v_y) - 13);
        });
    }
    // x is read again because a slice just pulled sideways into 265 to 340 may still lie below 450
    // and need raising.
    x = R(self, v_x);
    if (game::Ge(x, 265) && game::Le(x, 340) && game::Gt(R(self, v_y), 450))
        Pass(self, [&] { Set(self, v_y, R(self, v_y) - 10); });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_kavrerma_cuts_Create_0) {
    VHL_TRACE("vhl_Object_obj_kavrerma_cuts_Create_0");
    // Goes first: the contact test uses the slice's mask, which the scale and angle set below
    // would change, and the flight speed is worked out from the position left here.
    PlaceAgainstCone(self);
    // Reserves room in the box while the slice is in the air. With cap1 at 80 and cap1add at 10,
    // one flying slice makes the cone count 90 and allow a cut; a second makes 100 and the next
    // cut is refused.
    game::ObjSetQuiet(asset::obj_table, v_cap1cuts, *game::Num(game::ObjReal(asset::obj_table, v_cap1cuts) + 1).get());
    Set(self, v_image_speed, 0);
    Set(self, v_image_xscale, 1.5);
    Set(self, v_image_yscale, 1.5);
    Set(self, v_image_index, game::CallReal(b_irandom, self, other, {18}));
    Set(self, v_image_angle, IRange(self, 0, 360));
    // Spin in degrees a step. Choosing between two ranges keeps it from falling between -3 and 3,
    // so a slice visibly turns one way or the other.
    const double left = IRange(self, -10, -3);
    const double right = IRange(self, 3, 10);
    Set(self, v_angle, game::CallReal(b_choose, self, other, {left, right}));
    Set(self, v_mode, 0);
    const double targetX = IRange(self, 360, 400);
    Set(self, v_yy, IRange(self, 550, 610));
    // Aims to cover the way to targetX in 35 steps: from 300 to 370 gives 2 a step. A landing line
    // at 610 then takes off 2, as the longer fall leaves more time to drift.
    Set(self, v_hspeed, (targetX - R(self, v_x)) / 35);
    Set(self, v_hspeed, R(self, v_hspeed) + (550 - R(self, v_yy)) / 30);
    Set(self, v_hspeed,
        R(self, v_hspeed) + game::CallReal(b_random_range, self, other, {0, (R(self, v_y) - 205) / 150}));
    // A longer fall shrinks the slice more slowly: from 400 down to 600 gives 0.032 - 0.01 = 0.022
    // a step, so 1.5 is down to about 1 after 23 steps.
    Set(self, v_scale, 0.032 - (R(self, v_yy) - R(self, v_y)) * 0.00005);
}

GAME_EVENT(vhl_Object_obj_kavrerma_cuts_Step_0) {
    VHL_TRACE("vhl_Object_obj_kavrerma_cuts_Step_0");
    if (game::Gt(R(self, v_image_xscale), 1)) {
        Set(self, v_image_xscale, R(self, v_image_xscale) - R(self, v_scale));
        Set(self, v_image_yscale, R(self, v_image_yscale) - R(self, v_scale));
    }
    if (game::Eq(R(self, v_mode), 0)) {
        Set(self, v_vspeed, R(self, v_vspeed) + 0.5);
        Set(self, v_image_angle, R(self, v_image_angle) + R(self, v_angle));
        if (!game::Gt(R(self, v_y), R(self, v_yy))) return;
        Station_PlaySound(self, asset::snd_meat_land, 0.15, Station_Random(self, 1.1, 1.2));
        // Zero speed clears hspeed and vspeed too, and it is the sign by which both this object's
        // and the knife's Draw tell a landed slice from a flying one.
        Set(self, v_speed, 0);
        Set(self, v_mode, 1);
        // Turns the reservation into filling: one slice less in the air and cap1add more in the
        // box leave the sum the cone checks unchanged. Both are in place before scr_cap1 runs.
        game::With(self, other, asset::obj_table, [&](QBObjectBase* table) {
            Set(table, v_cap1cuts, R(table, v_cap1cuts) - 1);
            Set(table, v_cap1, R(table, v_cap1) + R(table, v_cap1add));
            LocalValue unused;
            vhl_Script_scr_cap1(table, other, unused.get(), 0, nullptr);
        });
    } else if (game::Eq(R(self, v_mode), 1)) {
        Set(self, v_image_alpha, R(self, v_image_alpha) - 0.02);
        if (game::Le(R(self, v_image_alpha), 0)) game::Call(b_instance_destroy, self, other);
    }
}

// A flying slice is the knife's to draw while the player's knife is out.
GAME_EVENT(vhl_Object_obj_kavrerma_cuts_Draw_0) {
    VHL_TRACE("vhl_Object_obj_kavrerma_cuts_Draw_0");
    // The knife's Draw takes the slices whose speed is not 0, so these tests must stay its exact
    // opposite, or a slice would be drawn twice or not at all.
    if (game::Eq(game::GReal(v_up_knife), 2) || !game::CallBool(b_instance_exists, self, other, {asset::obj_knife}) ||
        game::Eq(R(self, v_speed), 0))
        game::Call(b_draw_self, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_kavrerma_cuts_Create_0),
                                  VHL_FN(vhl_Object_obj_kavrerma_cuts_Step_0),
                                  VHL_FN(vhl_Object_obj_kavrerma_cuts_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
