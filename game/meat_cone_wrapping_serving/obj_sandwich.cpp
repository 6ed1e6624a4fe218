// obj_sandwich: a sandwich on its board place. It closes, takes its paper from the left, lies wrapped
// until picked up, follows the pointer lighting up the customer or cook beneath it, flies home when
// let go over nobody, and fades out once handed over. Its Begin Step (pick-up and serving) is in
// obj_sandwich_serve.cpp.
#include "game/base/builtins.h"
#include "game/customers/customer_under.h"
#include "game/customers/obj_draw_dont.h"
#include "game/meat_cone_wrapping_serving/sandwich.h"
#include "game/meat_cone_wrapping_serving/wrapping.h"

namespace {
using sandwich::R;
using sandwich::Set;
using sandwich::v;
using sandwich::DistanceTo;

using namespace game::builtins;

bool Is(QBObjectBase* self, int32_t id, std::initializer_list<double> values) {
    for (double value : values)
        if (game::Eq(R(self, id), value)) return true;
    return false;
}
double RestDepth(QBObjectBase* self) { return -4 - R(self, v.placed); }

// Day 1's first sandwich sends the first customer, starts the clock and fades the how-to hint.
void FirstOfTheDay(QBObjectBase*& self, QBObjectBase*& other) {
    if (!game::Eq(game::GReal(v.day), 1) || !game::Eq(game::ObjReal(asset::obj_zbayen, v.done_learn), 0)) return;
    game::With(self, other, asset::obj_zbayen, [](QBObjectBase* spawner) {
        Set(spawner, v.done_learn, 1);
        game::SetAlarm(spawner, 0, 30);
    });
    game::With(self, other, asset::obj_oclock, [](QBObjectBase* clock) { game::SetAlarm(clock, 2, 30); });
    game::With(self, other, asset::obj_hint_make, [](QBObjectBase* hint) { Set(hint, v.mode, 2); });
}

// The hand-wrapped look shrinks to 0.9 in five steps, 10 px lower, then shows the plain roll.
void Close(QBObjectBase* self) {
    const bool raw = game::Eq(R(self, v.sprite_index), asset::spr_roll_wrapped_raw);
    const bool toasted = game::Eq(R(self, v.sprite_index), asset::spr_roll_wrapped_toasted);
    if (!(raw || toasted) || !game::Gt(R(self, v.image_xscale), 0.9)) return;
    Set(self, v.y, R(self, v.y) + 2);
    Set(self, v.image_xscale, R(self, v.image_xscale) - 0.02);
    Set(self, v.image_yscale, R(self, v.image_yscale) - 0.02);
    if (!game::Eq(R(self, v.image_xscale), 0.9)) return;
    Set(self, v.sprite_index, raw ? asset::spr_roll_raw : asset::spr_roll_toasted);
    Set(self, v.image_xscale, 1), Set(self, v.image_yscale, 1), Set(self, v.image_index, 5);
}

// Handed over: fades and shrinks (to the cook more slowly, stopping on his mouth); false once gone.
bool FadeOut(QBObjectBase* self, QBObjectBase* other) {
    const bool cook = game::Eq(R(self, v.to), 6);
    if (cook && game::Le(DistanceTo(self, R(self, v.xx), R(self, v.yy)), R(self, v.speed))) {
        Set(self, v.speed, 0);
        Set(self, v.x, R(self, v.xx)), Set(self, v.y, R(self, v.yy));
    }
    if (cook || game::Lt(R(self, v.to), 6)) {
        const double floor = cook ? 0.8 : 0.85;
        Set(self, v.image_alpha, R(self, v.image_alpha) - (cook ? 0.05 : 0.1));
        if (game::Gt(R(self, v.image_xscale), floor)) {
            Set(self, v.image_xscale, R(self, v.image_xscale) - 0.05);
            Set(self, v.image_yscale, R(self, v.image_xscale));
        }
    }
    if (!game::Le(R(self, v.image_alpha), 0)) return true;
    game::Call(b_instance_destroy, self, other);
    return false;
}

void SetCookGlow(QBObjectBase*& self, QBObjectBase*& other, double glow) {
    for (double part : {double(asset::obj_man_body), double(asset::obj_man_head)})
        game::With(self, other, part, [&](QBObjectBase* p) { Set(p, v.glow, glow); });
}

// Held: under the pointer; the customer beneath is looked up only when it moved, the cook every step.
void Hold(QBObjectBase*& self, QBObjectBase*& other) {
    const double x = sandwich::HoldX(self, other), y = sandwich::HoldY(self, other);
    Set(self, v.x, x), Set(self, v.y, y);
    if (game::Gt(DistanceTo(self, R(self, v.xlast), R(self, v.ylast)), 0)) {
        Set(self, v.xlast, x), Set(self, v.ylast, y);
        customers::LightCustomerUnder(self, other, x, y);
    }
    const bool overCook = game::CallBool(b_position_meeting, self, other, {x, y, asset::obj_man_body}) ||
                          game::CallBool(b_position_meeting, self, other, {x, y, asset::obj_man_head});
    const double glow = game::ObjReal(asset::obj_man_body, v.glow);
    if (overCook && game::Eq(glow, 0)) SetCookGlow(self, other, 1);
    if (!overCook && game::Eq(glow, 1)) SetCookGlow(self, other, 0);
}

void Return(QBObjectBase* self) {
    const double xplace = R(self, v.xplace), yplace = R(self, v.yplace), rest = RestDepth(self);
    const double d = DistanceTo(self, xplace, yplace);
    const double y = R(self, v.y);
    // Coming back from above, it drops to its resting depth just before it lands.
    if (!game::Eq(R(self, v.depth), rest) && game::Lt(d, 50) && game::Lt(y, yplace) && game::Lt(yplace - y, 20))
        Set(self, v.depth, rest);
    if (!game::Lt(d, R(self, v.speed))) return;
    wrapping::Sound(self, asset::snd_roll_pick, 0.5, 1.25, 1.4);
    wrapping::Sound(self, asset::snd_sandwich_pick, 0.5, 1.25, 1.45);
    Set(self, v.mode, 2), Set(self, v.speed, 0);
    Set(self, v.x, xplace), Set(self, v.y, yplace);
    if (!game::Eq(R(self, v.depth), rest)) Set(self, v.depth, rest);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_sandwich_Create_0) {
    VHL_TRACE("vhl_Object_obj_sandwich_Create_0");
    Set(self, v.mo_i, -1), Set(self, v.image_angle, 90), Set(self, v.image_speed, 0), Set(self, v.mode, 0);
    Set(self, v.dont1, -1), Set(self, v.dont2, -1);
    if (game::Gt(game::GReal(v.up_dont), 0)) Set(self, v.dont_x, 0);
    Set(self, v.paket_x, R(self, v.x) - 153);
    Set(self, v.xplace, R(self, v.xstart) - 6);
    const double level = game::GReal(v.up_paket);
    // By hand the sheet makes the sandwich 10 px above the roll, where the closing brings it back.
    if (game::Eq(level, 0)) {
        Set(self, v.paket_y, R(self, v.y) + 10), Set(self, v.yplace, R(self, v.ystart) + 10);
        Set(self, v.paketing_speed, 8);
    }
    if (game::Gt(level, 0)) {
        Set(self, v.paket_y, R(self, v.y)), Set(self, v.yplace, R(self, v.ystart));
        Set(self, v.paketing_speed, 15);
    }
    Set(self, v.yhold, game::Eq(game::GReal(v.thisisos), 0) ? 40 : 85);
    Set(self, v.clicked, 0), Set(self, v.toasted, 0), Set(self, v.to_zbon, 0);
    Set(self, v.xlast, 0), Set(self, v.ylast, 0);
    FirstOfTheDay(self, other);
}

GAME_EVENT(vhl_Object_obj_sandwich_Step_0) {
    VHL_TRACE("vhl_Object_obj_sandwich_Step_0");
    if (Is(self, v.mode, {3, 4, 6}) && game::Lt(R(self, v.image_angle), 90))
        Set(self, v.image_angle, R(self, v.image_angle) + 10);
    if (Is(self, v.mode, {6}) && !FadeOut(self, other)) return;
    Close(self);
    if (Is(self, v.mode, {1})) {
        const double x = R(self, v.x), paper = R(self, v.paket_x), step = R(self, v.paketing_speed);
        if (game::Ge(paper + step, x - 30)) {
            Set(self, v.mode, 2);
            Set(self, v.paket_x, x - 30);
            Set(self, v.sprite_index, asset::spr_sandwich_wrapped);
            if (game::Gt(game::GReal(v.up_heater), -1) && game::Eq(R(self, v.toasted), 1)) Set(self, v.image_index, 1);
            Set(self, v.image_angle, 0);
            Set(self, v.x, x - 6);
            // The marks keep their place on screen.
            if (game::Gt(game::GReal(v.up_dont), 0)) Set(self, v.dont_x, R(self, v.dont_x) + 6);
            return;
        }
        Set(self, v.paket_x, paper + step);
    }
    if (Is(self, v.mode, {2, 5}) && game::Gt(R(self, v.image_angle), 0))
        Set(self, v.image_angle, R(self, v.image_angle) - 10);
    if (Is(self, v.mode, {3})) {
        const double tx = sandwich::HoldX(self, other), ty = sandwich::HoldY(self, other);
        Set(self, v.spd, R(self, v.spd) + DistanceTo(self, tx, ty) / 20);
        game::Call(b_move_towards_point, self, other, {tx, ty, R(self, v.spd)});
        if (game::Le(DistanceTo(self, sandwich::HoldX(self, other), sandwich::HoldY(self, other)), R(self, v.speed)))
            Set(self, v.mode, 4), Set(self, v.speed, 0);
    }
    if (Is(self, v.mode, {4})) Hold(self, other);
    if (Is(self, v.mode, {5})) Return(self);
}

// Back to its board place, at least 5 px a step, in front of the other places meanwhile.
GAME_EVENT(vhl_Object_obj_sandwich_Other_10) {
    VHL_TRACE("vhl_Object_obj_sandwich_Other_10");
    Set(self, v.depth, -18);
    Set(self, v.mode, 5);
    double spd = DistanceTo(self, R(self, v.xplace), R(self, v.yplace)) / 18;
    if (game::Lt(spd, 5)) spd = 5;
    Set(self, v.spd, spd);
    game::Call(b_move_towards_point, self, other, {R(self, v.xplace), R(self, v.yplace), spd});
}

GAME_EVENT(vhl_Object_obj_sandwich_Draw_0) {
    VHL_TRACE("vhl_Object_obj_sandwich_Draw_0");
    if (Is(self, v.mode, {1})) {
        const double px = R(self, v.paket_x), py = R(self, v.paket_y);
        game::Call(b_draw_sprite, self, other, {asset::spr_paper, 1, px, py});
        game::Call(b_draw_self, self, other);
        game::Call(b_draw_sprite, self, other, {asset::spr_paper, 0, px, py});
    } else {
        game::Call(b_draw_self, self, other);
    }
    if (!game::Gt(game::GReal(v.up_dont), 0)) return;
    // Heater levels 0 and 1 have the mark drawer for sandwiches lying at their place.
    const double heater = game::GReal(v.up_heater);
    if (game::Eq(heater, -1) || game::Eq(heater, 2) || game::Lt(R(self, v.depth), -13))
        customers::DrawSandwichMarks(self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_sandwich_Create_0), VHL_FN(vhl_Object_obj_sandwich_Step_0),
                                  VHL_FN(vhl_Object_obj_sandwich_Other_10), VHL_FN(vhl_Object_obj_sandwich_Draw_0)};
const GameCodeRegistrar kFunctionRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
