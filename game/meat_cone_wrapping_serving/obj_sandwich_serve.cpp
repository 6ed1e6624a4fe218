// obj_sandwich's Begin Step: a press on a lying sandwich asks the pick resolver to carry it; a release
// hands it to the customer beneath (counted into his order and rated), or to the cook, or sends it
// home.
#include "game/base/builtins.h"
#include "game/customers/cook_scripts.h"
#include "game/customers/customer_under.h"
#include "game/customers/unserved_return.h"
#include "game/meat_cone_wrapping_serving/sandwich.h"
#include "game/meat_cone_wrapping_serving/sandwich_rating.h"
#include "game/meat_cone_wrapping_serving/wrapping.h"
#include "game/shell/shell_scripts.h"

namespace {
using sandwich::R;
using sandwich::Set;
using sandwich::v;
using sandwich::DistanceTo;

using namespace game::builtins;

constexpr const char* kPickStruct = "vhl_Script____struct___78@vhl_Object_obj_sandwich_Step_1";
constexpr const char* kRateStruct = "vhl_Script____struct___79@vhl_Object_obj_sandwich_Step_1";
RValue* PickMembers(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    game::SetMember(self, "mo_i", vhl::Arg(argc, args, 0));
    return result;
}
RValue* RateMembers(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    game::SetMember(self, "rate", vhl::Arg(argc, args, 0));
    return result;
}

// The customers' band: a served sandwich flies to his x at its own height kept within it.
constexpr double kServeTop = 360, kServeBottom = 410;

bool Meets(QBObjectBase* self, QBObjectBase* other, double object) {
    return game::CallBool(b_position_meeting, self, other, {R(self, v.x), R(self, v.y), object});
}

// Pick-up: the last of devices 0..2 pressing it this step holds it until the resolver decides.
void ScanPresses(QBObjectBase*& self, QBObjectBase*& other) {
    for (int device = 0; device < 3; ++device) {
        if (!wrapping::PressedOn(self, other, device)) continue;
        if (wrapping::Paused()) return;
        if (!game::Eq(R(self, v.mode), 2)) continue;
        Set(self, v.mo_i, device);
        Set(self, v.clicked, 1);
        if (game::CallBool(b_instance_exists, self, other, {asset::obj_roll_clicked}))
            game::Call(b_instance_destroy, self, other, {asset::obj_roll_clicked});
        LocalValue init = game::NewStruct(kPickStruct, PickMembers, self, {game::Value(self, v.mo_i)});
        game::Call(b_instance_create_depth, self, other, {0, 0, 0, asset::obj_roll_clicked, init});
    }
}

// Leaving the board: the heater may send its next roll, the place is free, the sandwich fades.
void HandOver(QBObjectBase*& self, QBObjectBase*& other) {
    if (game::Eq(game::GReal(v.up_heater), 2) && game::CallBool(b_instance_exists, self, other, {asset::obj_roll_2}))
        game::With(self, other, asset::obj_heater, [&](QBObjectBase* heater) { game::Call(b_event_user, heater, other, {0}); });
    for (int place = 1; place <= 3; ++place)
        if (game::Eq(R(self, v.placed), place)) game::SetG(v.place[place], 0);
    Set(self, v.mode, 6);
}

// The order (self) takes the sandwich (other): counted, its line marked and rated, the rating shown,
// the order paid 8 steps after its last kind is complete; the sandwich flies to the customer.
void Accept(QBObjectBase*& order, QBObjectBase*& sandwich) {
    Set(order, v.o1got, R(order, v.o1got) + 1);
    if (game::Eq(R(order, v.o1got), R(order, v.o1n))) {
        Set(order, v.tick1, 1);
        Set(order, v.ticks, R(order, v.ticks) + 1);
        game::Run(vhl_Script_scr_snd_tick_2, order, sandwich);
    } else {
        game::Run(vhl_Script_scr_snd_tick_1, order, sandwich);
    }
    const int line = sandwich::OrderLine(sandwich, order);
    if (line == 1 || line == 2) {
        Set(order, v.o1index[line], 1);
        Set(order, v.o1scale[line], 0.8);
    }
    game::SetAlarm(order, 1, 1);
    LocalValue rate = vhl::ReadIndex(order, v.rate, line);
    vhl::SetIndex(order, v.rate, line, *game::Num(RValue_ToReal(rate.get()) + sandwich::Rating(sandwich, order, line)));
    rate = vhl::ReadIndex(order, v.rate, line);
    const double shown = game::CallReal(b_instance_number, order, sandwich, {asset::obj_sandwitch_rate});
    LocalValue init = game::NewStruct(kRateStruct, RateMembers, order, {rate});
    game::Call(b_instance_create_depth, order, sandwich,
               {R(sandwich, v.x) + 4, R(sandwich, v.y), R(sandwich, v.depth) - 1 - shown, asset::obj_sandwitch_rate, init});
    if (game::Eq(R(order, v.ticks), R(order, v.balloon))) game::SetAlarm(order, 0, 8);

    LocalValue zbonx = game::Value(order, v.zbonx);
    vhl::Set(sandwich, v.zbonx, *zbonx.get());
    const double y = R(sandwich, v.y);
    const double zbony = game::Le(y, kServeTop) ? kServeTop : game::Ge(y, kServeBottom) ? kServeBottom : y;
    Set(sandwich, v.zbony, zbony);
    const double spd = DistanceTo(sandwich, R(sandwich, v.zbonx), zbony) / 12;
    Set(sandwich, v.spd, spd);
    game::Call(b_move_towards_point, sandwich, order, {R(sandwich, v.zbonx), zbony, spd});
    HandOver(sandwich, order);
    Set(sandwich, v.to, 1);
}

void ServeCustomer(QBObjectBase*& self, QBObjectBase*& other) {
    QBObjectBase* customer = customers::CustomerUnder(self, other, R(self, v.x), R(self, v.y));
    if (!customer) {
        customers::ReturnUnserved(self, other, nullptr);
        return;
    }
    LocalValue to = game::Value(customer, v.to);
    vhl::Set(self, v.to_zbon, *to.get());
    customers::RestGlow(customer);
    QBObjectBase* sandwich = self;
    bool hasOrder = false;
    game::With(self, other, asset::obj_order, [&](QBObjectBase* order) {
        if (!game::Eq(R(order, v.to), R(sandwich, v.to_zbon))) return;
        hasOrder = true;
        QBObjectBase *o = order, *s = sandwich;
        if (game::Gt(R(order, v.o1n), 0) && game::Lt(R(order, v.o1got), R(order, v.o1n)))
            Accept(o, s);
        else
            customers::ReturnUnserved(s, o, customer);
    });
    // A customer without an order takes nothing either: the sandwich is not left held by nobody.
    if (!hasOrder) customers::ReturnUnserved(self, other, customer);
}

void GiveToCook(QBObjectBase*& self, QBObjectBase*& other) {
    game::Run(vhl_Script_scr_stop_eat_speak, self, other);
    game::With(self, other, asset::obj_man_head, [&](QBObjectBase* head) {
        Set(head, v.glow, 0);
        game::Call(b_event_user, head, other, {0});
    });
    game::With(self, other, asset::obj_man_body, [](QBObjectBase* body) { Set(body, v.glow, 0); });
    Set(self, v.to, 6);
    Set(self, v.xx, game::ObjReal(asset::obj_man_head, v.x) + 30);
    Set(self, v.yy, game::ObjReal(asset::obj_man_head, v.y));
    const double xx = R(self, v.xx), yy = R(self, v.yy);
    game::Call(b_move_towards_point, self, other, {xx, yy, DistanceTo(self, xx, yy) / 18});
    HandOver(self, other);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_sandwich_Step_1) {
    VHL_TRACE("vhl_Object_obj_sandwich_Step_1");
    if (game::Eq(R(self, v.mo_i), -1)) {
        ScanPresses(self, other);
        return;
    }
    if (!wrapping::Released(self, other, R(self, v.mo_i))) return;
    Set(self, v.mo_i, -1);
    if (!game::Eq(R(self, v.mode), 3) && !game::Eq(R(self, v.mode), 4)) return;
    if (Meets(self, other, asset::obj_zbon))
        ServeCustomer(self, other);
    else if (Meets(self, other, asset::obj_man_body) || Meets(self, other, asset::obj_man_head))
        GiveToCook(self, other);
    else
        game::Call(b_event_user, self, other, {0});
}

namespace {
const VhlFunction kFunctions[] = {VhlFunction{kPickStruct, reinterpret_cast<void*>(&PickMembers)},
                                  VhlFunction{kRateStruct, reinterpret_cast<void*>(&RateMembers)},
                                  VHL_FN(vhl_Object_obj_sandwich_Step_1)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
