// obj_order: the order balloon over a waiting customer, and the order record the serving objects
// count their deliveries into. Its Create draws up the order from the day, the stations bought and
// chance, and lays the balloon out for the number of kinds and for the customer's place.
#include "game/cook_orders/obj_order.h"

#include <algorithm>
#include <cstdio>

#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/base/self_values.h"

namespace order {
// The one definition behind the extern in the header. The table below links the ids that the
// drawing and life code use too, so an entry missing here leaves them with -1.
Ids ids;
}  // namespace order

namespace {
using order::ids;

int32_t v_lang = -1, v_day = -1, v_width = -1, v_height = -1, v_up_wasa3 = -1, v_up_dont = -1, v_up_debs = -1;
int32_t v_up_fries = -1, v_up_cola = -1, v_up_juice = -1, v_up_kibbeh = -1;

// k has to be a bare digit, since it is both pasted into the name and used as the index:
// ORDER_KIND_VARS(2) links o2n, tick2_scale and o2index_1 to kind[2].
#define ORDER_KIND_VARS(k)                                                                                 \
    {"o" #k "n", &ids.kind[k].n}, {"o" #k "got", &ids.kind[k].got}, {"tick" #k, &ids.kind[k].tick},          \
        {"tick" #k "_scale", &ids.kind[k].tick_scale}, {"tick" #k "_scaled", &ids.kind[k].tick_scaled},        \
        {"o" #k "index_1", &ids.kind[k].index[1]}, {"o" #k "index_2", &ids.kind[k].index[2]},                 \
        {"o" #k "_1_scale", &ids.kind[k].scale[1]}, {"o" #k "_2_scale", &ids.kind[k].scale[2]},               \
        {"o" #k "y", &ids.kind[k].y}

const VhlVariableLink kVariables[] = {
    ORDER_KIND_VARS(1), ORDER_KIND_VARS(2), ORDER_KIND_VARS(3), ORDER_KIND_VARS(4), ORDER_KIND_VARS(5),
    {"to", &ids.to}, {"zbonx", &ids.zbonx}, {"mode", &ids.mode}, {"can_leave", &ids.can_leave},
    {"sprite_juice", &ids.sprite_juice}, {"dontx", &ids.dontx}, {"no_donts", &ids.no_donts}, {"breath", &ids.breath},
    {"order_alpha", &ids.order_alpha}, {"order_scale", &ids.order_scale}, {"order_scaled", &ids.order_scaled},
    {"ticks", &ids.ticks}, {"rate", &ids.rate}, {"dont1_s", &ids.dont1_s}, {"dont2_s", &ids.dont2_s},
    {"dont_s1_index", &ids.dont_s_index[1]}, {"dont_s2_index", &ids.dont_s_index[2]}, {"angle", &ids.angle},
    {"balloon", &ids.balloon}, {"coins", &ids.coins}, {"x", &ids.x}, {"y", &ids.y}, {"xstart", &ids.xstart},
    {"image_alpha", &ids.image_alpha}, {"image_xscale", &ids.image_xscale}, {"image_yscale", &ids.image_yscale},
    {"sprite_index", &ids.sprite_index},
    {"lang", &v_lang}, {"day", &v_day}, {"width", &v_width}, {"height", &v_height}, {"up_wasa3", &v_up_wasa3},
    {"up_dont", &v_up_dont}, {"up_debs", &v_up_debs}, {"up_fries", &v_up_fries}, {"up_cola", &v_up_cola},
    {"up_juice", &v_up_juice}, {"up_kibbeh", &v_up_kibbeh}};
#undef ORDER_KIND_VARS

using namespace game::builtins;

constexpr double kJuiceArabic = 214, kJuice = 215;

using game::self_values::Set;
using game::self_values::R;
double Choose(QBObjectBase* self, std::initializer_list<game::Arg> args) {
    return game::CallReal(b_choose, self, self, args);
}
double Dont(QBObjectBase* self, int32_t array, int s) {
    LocalValue v = vhl::ReadIndex(self, array, s);
    return RValue_ToReal(v.get());
}
void SetDont(QBObjectBase* self, int32_t array, int s, double value) { vhl::SetIndex(self, array, s, *game::Num(value)); }

// The double mark's frame for an unordered pair of fillings, -1 without a pair.
double PairIndex(double a, double b) {
    // Sorting first makes the order of the pair irrelevant: 3 and 1 look up row 1, column 3 and
    // give 4. A missing filling is -1, so lo falls below 0 and there is no frame; equal fillings
    // hit the -1 diagonal.
    const double lo = a < b ? a : b, hi = a < b ? b : a;
    if (game::Lt(lo, 0)) return -1;
    static const double kFrames[4][4] = {{-1, 0, 1, 2}, {0, -1, 3, 4}, {1, 3, -1, 5}, {2, 4, 5, -1}};
    const int i = int(lo), j = int(hi);
    return i >= 0 && j <= 3 ? kFrames[i][j] : -1;
}

// The chance of a second sandwich grows with the day: none on day 1, then 2 in 9, 2 in 8, 2 in 7
// and 2 in 6, and 2 in 5 on other days.
void SandwichCount(QBObjectBase* self) {
    double n = Choose(self, {1, 1, 1, 2, 2});
    const double day = game::GReal(v_day);
    if (game::Eq(day, 1))
        n = 1;
    else if (game::Eq(day, 2))
        n = Choose(self, {1, 1, 1, 1, 1, 1, 1, 2, 2});
    else if (game::Eq(day, 3))
        n = Choose(self, {1, 1, 1, 1, 1, 1, 2, 2});
    else if (game::Eq(day, 4))
        n = Choose(self, {1, 1, 1, 1, 1, 2, 2});
    else if (game::Eq(day, 5))
        n = Choose(self, {1, 1, 1, 1, 2, 2});
    Set(self, ids.kind[1].n, n);
}

void OtherKinds(QBObjectBase* self) {
    const int32_t stations[] = {v_up_fries, v_up_cola, v_up_juice, v_up_kibbeh};
    for (int k = 2; k <= order::kKinds; ++k) {
        double n = 0;
        // A station counts as present from level 0 up. Its kind is then left out half of the time,
        // and ordered twice 1 time in 6 for kind 4 or 1 time in 4 for the rest. The count is
        // stored even when it is 0, since later steps test it for each kind.
        if (game::Gt(game::GReal(stations[k - 2]), -1))
            n = k == 4 ? Choose(self, {0, 0, 0, 1, 1, 2}) : Choose(self, {0, 0, 1, 2});
        Set(self, ids.kind[k].n, n);
    }
}

// Needs the sandwich count and no_donts already set. At level 0 or below the request arrays stay
// unwritten, and the drawing doesn't read them in that case.
void LeaveOutRequests(QBObjectBase* self) {
    const double level = game::GReal(v_up_dont);
    if (!game::Gt(level, 0)) return;
    // Fillings are numbered from 0, so -1 stands for no request. Both sandwiches are cleared
    // because the checks below look at both, even if one is ordered.
    for (int s = 1; s <= 2; ++s) SetDont(self, ids.dont1_s, s, -1), SetDont(self, ids.dont2_s, s, -1);
    Set(self, ids.angle, 0);
    Set(self, ids.dont_s_index[1], -1);
    Set(self, ids.dont_s_index[2], -1);
    const double maxFilling = game::Gt(game::GReal(v_up_debs), -1) ? 3 : 2;
    auto filling = [&] { return game::CallReal(b_irandom_range, self, self, {0, maxFilling}); };
    const int sandwiches = game::Eq(R(self, ids.kind[1].n), 2) ? 2 : 1;
    if (game::Eq(level, 1)) {
        for (int s = 1; s <= sandwiches; ++s)
            if (game::Eq(Choose(self, {0, 1}), 1)) SetDont(self, ids.dont1_s, s, filling());
    }
    if (game::Eq(level, 2)) {
        for (int s = 1; s <= sandwiches; ++s) {
            const double roll = Choose(self, {0, 1, 2});
            if (game::Eq(roll, 1)) SetDont(self, ids.dont1_s, s, filling());
            if (game::Eq(roll, 2)) {
                const double first = filling();
                SetDont(self, ids.dont1_s, s, first);
                // Redraws until the second filling differs from the first, which with three
                // fillings succeeds 2 times in 3; the cap keeps the loop finite.
                for (int tries = 0; tries < 1000; ++tries) {
                    const double second = filling();
                    SetDont(self, ids.dont2_s, s, second);
                    if (!game::Eq(second, first)) break;
                }
            }
        }
        auto asks = [&](int s) {
            return game::Gt(Dont(self, ids.dont1_s, s), -1) || game::Gt(Dont(self, ids.dont2_s, s), -1);
        };
        if (asks(1) && asks(2)) Set(self, ids.angle, 6);
        for (int s = 1; s <= 2; ++s)
            Set(self, ids.dont_s_index[s], PairIndex(Dont(self, ids.dont1_s, s), Dont(self, ids.dont2_s, s)));
    }
    // One request on either sandwich is enough to clear no_donts, which makes two sandwiches draw
    // stacked instead of side by side.
    for (int s = 1; s <= 2; ++s)
        if (game::Gt(Dont(self, ids.dont1_s, s), -1) || game::Gt(Dont(self, ids.dont2_s, s), -1))
            Set(self, ids.no_donts, 0);
}

void KindState(QBObjectBase* self) {
    for (int k = 1; k <= order::kKinds; ++k) {
        const order::Kind& kind = order::ids.kind[k];
        const double n = R(self, kind.n);
        // Kinds not ordered get none of these values, and the drawing skips them by the same count
        // test. There is at least one sandwich, so kind 1 goes through.
        if (k > 1 && !game::Gt(n, 0)) continue;
        if (k == 3) {
            const double first = Choose(self, {0, 1});
            Set(self, kind.index[1], first);
            Set(self, kind.index[2], -1);
        } else {
            Set(self, kind.index[1], 0);
        }
        Set(self, kind.got, 0);
        Set(self, kind.tick_scale, 0);
        Set(self, kind.tick_scaled, 0);
        if (!game::Eq(n, 2)) continue;
        // The second copy tends to differ from the first: after a 0 it is 1 two times in three,
        // and after a 1 it is 0 two times in three.
        if (k == 3)
            Set(self, kind.index[2],
                game::Eq(R(self, kind.index[1]), 0) ? Choose(self, {0, 1, 1}) : Choose(self, {0, 0, 1}));
        else
            Set(self, kind.index[2], 0);
    }
}

bool Ordered(QBObjectBase* self, int k) { return game::Gt(R(self, ids.kind[k].n), 0); }

// Rows of the kinds by the number of kinds; the balloon grows upwards.
void Layout(QBObjectBase* self) {
    // Starts at 1 for the sandwiches, so the count runs from 1 to 5 and fits the sprite names and
    // the tables below.
    double balloon = 1;
    for (int k = 2; k <= order::kKinds; ++k)
        if (Ordered(self, k)) balloon += 1;
    Set(self, ids.balloon, balloon);
    // The bottom row for up to four kinds; the five-kind layout replaces it with 422.
    if (Ordered(self, 5)) Set(self, ids.kind[5].y, 415);
    char name[32];
    std::snprintf(name, sizeof name, "spr_balloon_%d", int(balloon));
    Set(self, ids.sprite_index, game::CallReal(b_asset_get_index, self, self, {name}));

    const int b = int(balloon);
    static const double kSandwichRow[6] = {0, 391, 345, 303, 265, 241};
    static const double kRise[6] = {0, 0, 20, 42, 62, 65};
    Set(self, ids.kind[1].y, kSandwichRow[b]);
    Set(self, ids.y, R(self, ids.y) - kRise[b]);
    if (b == 5) {
        const double rows[] = {304, 345, 385, 422};
        for (int k = 2; k <= 5; ++k) Set(self, ids.kind[k].y, rows[k - 2]);
        return;
    }
    // With sandwiches alone there is nothing more to place, and b - 2 would index before the
    // tables.
    if (b < 2) return;
    const bool noFries = !Ordered(self, 2), noCola = !Ordered(self, 3);
    // Indexed by b - 2. From three kinds up, an absent kind 2 or 3 moves the rows after it up, and
    // kind 4 drops by 2 when kind 5 is absent. With kinds 1, 3 and 4, b is 3: kind 3 goes to 412 -
    // 42 = 370 and kind 4 to 453 - 40 + 2 = 415.
    static const double kFries[] = {413, 369, 329}, kCola[] = {414, 412, 372}, kJuiceRow[] = {412, 453, 414};
    if (Ordered(self, 2)) Set(self, ids.kind[2].y, kFries[b - 2]);
    if (Ordered(self, 3)) {
        double row = kCola[b - 2];
        if (b > 2 && noFries) row -= 42;
        Set(self, ids.kind[3].y, row);
    }
    if (Ordered(self, 4)) {
        double row = kJuiceRow[b - 2];
        if (b > 2 && noFries) row -= 40;
        if (b > 2 && noCola) row -= 40;
        if (!Ordered(self, 5)) row += 2;
        Set(self, ids.kind[4].y, row);
    }
}

// The balloons of the crowded places stand higher, clear of the things behind them.
void Raise(QBObjectBase* self) {
    const double level = game::GReal(v_up_wasa3), to = R(self, ids.to), balloon = R(self, ids.balloon);
    const bool cola = game::Gt(game::GReal(v_up_cola), -1);
    const double height = game::GReal(v_height), width = game::GReal(v_width);
    double raise = 0;
    if (game::Eq(level, 0)) {
        if (game::Eq(to, 3) && cola) raise = game::Lt(balloon, 5) || game::Gt(height, 812) ? 18 : 10;
    } else if (game::Eq(level, 1)) {
        if (game::Gt(to, 2)) {
            if (game::Eq(to, 4))
                raise = 22;
            else if (game::Eq(to, 3) && cola)
                raise = game::Lt(balloon, 5) || game::Gt(height, 804) ? 12 : 6;
        }
    } else if (game::Eq(level, 2)) {
        if (game::Gt(to, 3)) {
            if (game::Eq(to, 5) && game::Lt(width, 1620))
                raise = 16;
            else if (game::Eq(to, 4))
                raise = 20;
        }
    }
    if (raise == 0) return;
    Set(self, ids.y, R(self, ids.y) - raise);
    Set(self, ids.kind[1].y, R(self, ids.kind[1].y) - raise);
    for (int k = 2; k <= order::kKinds; ++k)
        if (Ordered(self, k)) Set(self, ids.kind[k].y, R(self, ids.kind[k].y) - raise);
}

}  // namespace

// The calls at the end depend on each other: the counts first, then the requests and kind states
// that read them, then the layout, and the raise last because it needs the rows and the balloon
// size.
GAME_EVENT(vhl_Object_obj_order_Create_0) {
    VHL_TRACE("vhl_Object_obj_order_Create_0");
    (void)other;
    // Appear starts from these values: it raises alpha to 0.7 and the width to 0.98, while the
    // height already stands at the low end of the later pulse.
    Set(self, ids.image_alpha, 0);
    Set(self, ids.image_xscale, 0.03);
    Set(self, ids.image_yscale, 0.98);
    Set(self, ids.sprite_juice, game::Eq(game::GReal(v_lang), 0) ? kJuiceArabic : kJuice);
    Set(self, ids.can_leave, 0);

    // Where the slide-in starts.
    const double level = game::GReal(v_up_wasa3);
    // Appear moves x by 3 a step until it is 90 past xstart, so a start further right means a
    // shorter slide: 24 ahead leaves 66, or 22 steps.
    double x = R(self, ids.x);
    if (game::Eq(level, 0)) {
        x += 24;
        Set(self, ids.dontx, 20);
    } else if (game::Eq(level, 1)) {
        x += 12;
        Set(self, ids.dontx, 14);
    } else if (game::Eq(level, 2)) {
        x -= 2;
        Set(self, ids.dontx, 0);
        if (game::Gt(game::GReal(v_up_dont), 0)) {
            x -= 10;
            const double width = game::GReal(v_width);
            if (game::Gt(width, 1600)) {
                // Above 1600 both shifts grow with the width and reach their caps together at
                // 1720. At 1660 x gains 4 and dontx is 5.
                x += std::min((width - 1600) / 15, 8.0);
                Set(self, ids.dontx, std::min((width - 1600) / 12, 10.0));
            }
        }
    }
    Set(self, ids.x, x);

    for (int32_t id : {ids.mode, ids.order_alpha, ids.order_scaled, ids.order_scale, ids.ticks}) Set(self, id, 0);
    Set(self, ids.no_donts, 1);
    Set(self, ids.breath, 1);
    // Done for all five kinds, ordered or not, because the Step and Alarm 1 loops read ticks and
    // pop scales without checking the count.
    for (int k = 1; k <= order::kKinds; ++k) {
        Set(self, ids.kind[k].scale[1], 0);
        Set(self, ids.kind[k].scale[2], 0);
        Set(self, ids.kind[k].tick, 0);
    }

    SandwichCount(self);
    OtherKinds(self);
    vhl::SetIndex(self, ids.rate, 1, *game::Num(0));
    if (game::Eq(R(self, ids.kind[1].n), 2)) vhl::SetIndex(self, ids.rate, 2, *game::Num(0));
    LeaveOutRequests(self);
    KindState(self);
    Layout(self);
    Raise(self);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_order_Create_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
