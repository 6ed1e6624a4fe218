// obj_order's payment, once every kind is delivered: prices plus the sandwiches' rating points,
// raised by the wall decoration; the payout of the place, the customer sent away, his patience bar
// turned into the heart that later throws the coins, and the balloon closing. It waits, a step at a
// time, until the patience bar has landed.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/base/self_values.h"
#include "game/cook_orders/obj_order.h"

namespace {
using order::ids;

// Settles an order in one alarm event, which re-arms itself while can_leave is 0 and otherwise
// runs through to the end. Price works out the coins from the order's own counts and ratings and
// from two global upgrade levels. The event stores that sum, then goes through the customers and
// the patience bars and acts on those whose to equals the order's. A paying customer gets a
// separate coins object, built from a small struct carrying to and the coins.
int32_t v_up_dont = -1, v_up_bg = -1, v_zbon_id = -1, v_mood = -1, v_zbayen_today = -1, v_heart_alpha = -1;
int32_t v_heart_yy = -1, v_speed = -1;
const VhlVariableLink kVariables[] = {{"up_dont", &v_up_dont},         {"up_bg", &v_up_bg},
                                      {"zbon_id", &v_zbon_id},         {"mood", &v_mood},
                                      {"zbayen_today", &v_zbayen_today}, {"heart_alpha", &v_heart_alpha},
                                      {"heart_yy", &v_heart_yy},       {"speed", &v_speed}};
using namespace game::builtins;

constexpr const char* kPayoutStruct = "vhl_Script____struct___63@vhl_Object_obj_order_Alarm_0";
constexpr double kBeggar = 37;
constexpr double kPayoutY = 445;
// Fries bag, cola cup, juice, kibbeh.
constexpr double kPrice[order::kKinds + 1] = {0, 0, 6, 6, 4, 4};

using game::self_values::R;
double Rate(QBObjectBase* self, int s) {
    LocalValue v = vhl::ReadIndex(self, ids.rate, s);
    return RValue_ToReal(v.get());
}

// Kinds 2 and up earn a fixed price times their count, while kind 1, the sandwich, earns its
// rating over a divisor. One fries bag and one sandwich rated 90 at up_dont 1 give 6 + 90 / 9 =
// 16, which up_bg 1 raises to 16 * 1.25 = 20.
double Price(QBObjectBase* self) {
    double coins = 0;
    for (int k = 2; k <= order::kKinds; ++k) coins += kPrice[k] * R(self, ids.kind[k].n);
    const double level = game::GReal(v_up_dont);
    // A smaller divisor pays more: a rating of 90 brings 7.5, 10 or 15 coins at 12, 9 or 6.
    const double divisor = game::Eq(level, 2) ? 6 : game::Eq(level, 1) ? 9 : 12;
    const double sandwiches = R(self, ids.kind[1].n);
    // Ratings are read from index 1, and a sandwich count other than 1 or 2 adds nothing.
    if (game::Eq(sandwiches, 1)) coins += Rate(self, 1) / divisor;
    if (game::Eq(sandwiches, 2)) coins += (Rate(self, 1) + Rate(self, 2)) / divisor;
    if (game::Lt(coins, 0)) return 0;
    const double bg = game::GReal(v_up_bg);
    const double factor = game::Eq(bg, 2) ? 1.5 : game::Eq(bg, 1) ? 1.25 : 1;
    return game::CallReal(b_round, self, self, {coins * factor});
}

}  // namespace

// {to, coins}
RValue* vhl_Script____struct___63_obj_order_Alarm_0(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                     RValue** args) {
    VHL_TRACE(kPayoutStruct);
    game::SetMember(self, "to", vhl::Arg(argc, args, 0));
    game::SetMember(self, "coins", vhl::Arg(argc, args, 1));
    return result;
}

GAME_EVENT(vhl_Object_obj_order_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_order_Alarm_0");
    // Nothing has been written yet at this point, so each retry starts afresh.
    if (game::Eq(R(self, ids.can_leave), 0)) {
        game::SetAlarm(self, 0, 1);
        return;
    }
    const double coins = Price(self);
    vhl::SetReal(self, ids.coins, coins);
    vhl::SetReal(self, ids.mode, 2);
    const double to = R(self, ids.to);

    game::With(self, other, asset::obj_zbon, [&](QBObjectBase* customer) {
        // This return skips one customer only; the walk goes on to the next.
        if (!game::Eq(R(customer, ids.to), to)) return;
        const bool beggar = game::Eq(R(customer, v_zbon_id), kBeggar);
        if (game::Gt(coins, 0) && !beggar) {
            LocalValue today = game::ObjRead(asset::obj_coin_icon, v_zbayen_today);
            game::ObjSet(asset::obj_coin_icon, v_zbayen_today, *game::Num(RValue_ToReal(today.get()) + 1));
            LocalValue payout = game::NewStruct(kPayoutStruct, vhl_Script____struct___63_obj_order_Alarm_0, customer,
                                                {R(customer, ids.to), coins});
            game::Call(b_instance_create_depth, customer, other,
                       {R(customer, ids.x), kPayoutY, 0, asset::obj_coins_control, payout});
        }
        // Customer 37 gets no coins object and isn't counted in zbayen_today. The sum is left on
        // him instead, before user event 1 runs, so that event can read it.
        if (beggar) vhl::SetReal(customer, ids.coins, coins);
        vhl::SetReal(customer, v_mood, 0);
        game::Call(b_event_user, customer, other, {1});
    });

    game::With(self, other, asset::obj_anger, [&](QBObjectBase* bar) {
        if (!game::Eq(R(bar, ids.to), to)) return;
        vhl::SetReal(bar, ids.mode, 3);
        vhl::SetReal(bar, v_heart_alpha, 1);
        vhl::SetReal(bar, v_heart_yy, 0);
        // An alarm set to -1 is off, so neither pending alarm of the bar can fire once it is in
        // mode 3.
        game::SetAlarm(bar, 0, -1);
        game::SetAlarm(bar, 1, -1);
        vhl::SetReal(bar, v_speed, 0);
    });
}

namespace {
const VhlFunction kFunctions[] = {
    VhlFunction{kPayoutStruct, reinterpret_cast<void*>(&vhl_Script____struct___63_obj_order_Alarm_0)},
    VHL_FN(vhl_Object_obj_order_Alarm_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
