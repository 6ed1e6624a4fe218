/*
 * Picks which of an order's two lines a sandwich fills and works out the points it earns there.
 * The line comes first, since the rating reads that line's leave-out requests from the order. Both
 * steps only read the sandwich, the order and the upgrade globals, so storing the result is left
 * to the caller.
 */
#include "game/meat_cone_wrapping_serving/sandwich_rating.h"

#include "game/meat_cone_wrapping_serving/sandwich.h"

namespace sandwich {
namespace {
double At(QBObjectBase* order, int32_t id, int line) {
    LocalValue value = vhl::ReadIndex(order, id, line);
    return RValue_ToReal(value.get());
}

// The first of two sandwiches: the line whose request it fits, line 1 first; line 1 when neither.
int FirstOfTwo(QBObjectBase* sandwich, QBObjectBase* order) {
    const double dont1 = R(sandwich, v.dont1), dont2 = R(sandwich, v.dont2);
    if (game::Eq(game::GReal(v.up_dont), 1)) {
        for (int line = 1; line <= 2; ++line)
            if (game::Eq(dont1, At(order, v.dont1_s, line))) return line;
        return 1;
    }
    for (int line = 1; line <= 2; ++line) {
        // Without a second request both values must agree: a sandwich with 2 and -1 skips a line
        // asking 2 and 0 and takes one asking 2 and -1. With a second request, only dont2 is
        // compared, against the line's dont_s_index.
        const bool fits = game::Eq(dont2, -1)
                              ? game::Eq(dont1, At(order, v.dont1_s, line)) && game::Eq(At(order, v.dont2_s, line), -1)
                              : game::Eq(dont2, R(order, v.dont_s_index[line]));
        if (fits) return line;
    }
    return 1;
}
}  // namespace

int OrderLine(QBObjectBase* sandwich, QBObjectBase* order) {
    const double n = R(order, v.o1n), got = R(order, v.o1got);
    if (game::Eq(n, 1)) return 1;
    if (game::Eq(game::GReal(v.up_dont), 0)) return game::Eq(got, 2) ? 2 : 1;
    if (game::Eq(got, 1)) return FirstOfTwo(sandwich, order);
    // For the second sandwich, a 1 in one line's o1index sends it to the other line.
    int line = 0;
    if (game::Eq(R(order, v.o1index[1]), 1)) line = 2;
    if (game::Eq(R(order, v.o1index[2]), 1)) line = 1;
    return line;
}

double Rating(QBObjectBase* sandwich, QBObjectBase* order, int line) {
    double rate = 0;
    if (game::Gt(game::GReal(v.up_heater), -1)) rate += game::Eq(R(sandwich, v.image_index), 1) ? 36 : -18;
    rate += R(sandwich, v.fill[1]) * 10;
    const double molasses = R(sandwich, v.fill[5]);
    if (game::Eq(game::GReal(v.up_dont), 0)) {
        // For example 36 for toasting, 3 meat, 3 units of other fillings and some molasses give 36
        // + 30 + 18 + 24 = 108.
        rate += (R(sandwich, v.fill[2]) + R(sandwich, v.fill[3]) + R(sandwich, v.fill[4])) * 6;
        if (game::Gt(molasses, 0)) rate += 24;
        return rate;
    }
    const double a = At(order, v.dont1_s, line), b = At(order, v.dont2_s, line);
    // A filling asked away earns 18 when absent and loses 6 a unit when there; others earn 6 a unit.
    for (int code = 0; code <= 2; ++code) {
        // Request codes 0 to 2 stand for fill[2] to fill[4], and 3 for molasses. With a = 0 and b
        // = -1, fills of 0, 2 and 0 earn 18 + 12 + 0.
        const double fill = R(sandwich, v.fill[code + 2]);
        if (!game::Eq(a, code) && !game::Eq(b, code))
            rate += fill * 6;
        else
            rate += !game::Eq(fill, 0) ? -fill * 6 : 18;
    }
    // Molasses counts once, not per unit.
    if (!game::Eq(a, 3) && !game::Eq(b, 3)) {
        if (game::Gt(molasses, 0)) rate += 24;
    } else {
        rate += game::Eq(molasses, 0) ? 24 : -24;
    }
    return rate;
}
}  // namespace sandwich
