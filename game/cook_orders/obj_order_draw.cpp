// obj_order's drawing: the balloon, and once it is shown the ordered items in their rows, each in
// its open or delivered frame, the sandwiches' leave-out marks and the tick of each completed kind.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/base/self_values.h"
#include "game/cook_orders/obj_order.h"

namespace {
using order::ids;

// Linked again here because the id in the Create code is private to its own file.
int32_t v_up_dont = -1;
const VhlVariableLink kVariables[] = {{"up_dont", &v_up_dont}};
using namespace game::builtins;

constexpr double kSandwichSide = 210, kSandwichStacked = 211, kFries = 212, kCola = 213, kKibbeh = 216;
constexpr double kTick = 305, kMark = 127, kDoubleMark = 128;
constexpr double kWhite = 16777215;

using game::self_values::R;
double At(QBObjectBase* self, int32_t array, int i) {
    LocalValue v = vhl::ReadIndex(self, array, i);
    return RValue_ToReal(v.get());
}

// Holds the position, alpha and scale common to one Draw event, so they are read once. It keeps
// bare pointers to the instances and must not outlive the event.
struct Painter {
    QBObjectBase* self;
    QBObjectBase* other;
    double x, alpha, scale;
    void operator()(double sprite, double frame, double px, double py, double s, double rotation = 0) const {
        game::Call(b_draw_sprite_ext, self, other, {sprite, frame, px, py, s, s, rotation, kWhite, alpha});
    }
    // The order's scale plus the copy's own pop: 1 and 0.2 draw at 1.2, and a pop that has decayed
    // to 0 leaves the common size.
    double S(int k, int copy) const { return scale + R(self, ids.kind[k].scale[copy]); }
    double Index(int k, int copy) const { return R(self, ids.kind[k].index[copy]); }
};

void SingleSandwich(const Painter& draw, QBObjectBase* self, double y) {
    draw(kSandwichSide, draw.Index(1, 1), draw.x, y, draw.S(1, 1));
    const bool marks = game::Eq(R(self, ids.kind[1].tick), 0) && game::Gt(game::GReal(v_up_dont), 0);
    // This branch is also taken for an unfinished order when up_dont is not above 0; tick_scale is
    // still 0 then, so the tick has no size.
    if (!marks) {
        draw(kTick, 0, draw.x + 45, y + 6, R(self, ids.kind[1].tick_scale));
        return;
    }
    // One request draws the single mark with the filling as its frame; two draw the double mark
    // with the frame from PairIndex, 4 for fillings 1 and 3.
    if (game::Gt(At(self, ids.dont1_s, 1), -1) && game::Eq(At(self, ids.dont2_s, 1), -1))
        draw(kMark, At(self, ids.dont1_s, 1), draw.x + 9, y, draw.S(1, 1));
    const double pair = R(self, ids.dont_s_index[1]);
    if (game::Gt(pair, -1)) draw(kDoubleMark, pair, draw.x + 6, y, draw.S(1, 1));
}

void SideBySide(const Painter& draw, QBObjectBase* self, double y) {
    draw(kSandwichSide, draw.Index(1, 1), draw.x - 15, y, draw.S(1, 1));
    draw(kSandwichSide, draw.Index(1, 2), draw.x + 15, y, draw.S(1, 2));
    if (game::Gt(R(self, ids.kind[1].tick), 0)) draw(kTick, 0, draw.x + 47, y + 6, R(self, ids.kind[1].tick_scale));
}

// Two sandwiches with leave-out requests: one above the other, each with its marks, tilted apart.
void Stacked(const Painter& draw, QBObjectBase* self, double y) {
    draw(kSandwichStacked, draw.Index(1, 1), draw.x, y - 18, draw.S(1, 1));
    draw(kSandwichStacked, draw.Index(1, 2), draw.x, y + 18, draw.S(1, 2));
    const bool open = game::Eq(R(self, ids.kind[1].tick), 0);
    const double dontx = R(self, ids.dontx), angle = R(self, ids.angle);
    for (int s = 1; s <= 2; ++s) {
        // A copy loses its marks as soon as its frame leaves 0, while the other keeps them; a
        // non-zero tick removes both.
        if (!open || !game::Eq(draw.Index(1, s), 0)) continue;
        const double row = s == 1 ? y - 19 : y + 18, tilt = s == 1 ? angle : -angle;
        const double first = At(self, ids.dont1_s, s);
        // Drawn at draw.scale and not S, so a mark doesn't swell with the pop of its sandwich.
        if (game::Gt(first, -1) && game::Eq(At(self, ids.dont2_s, s), -1))
            draw(kMark, first, draw.x + 14 + dontx, row, draw.scale, tilt);
        const double pair = R(self, ids.dont_s_index[s]);
        if (game::Gt(pair, -1)) draw(kDoubleMark, pair, draw.x + 5 + dontx, row, draw.scale, tilt);
    }
    if (!open) draw(kTick, 0, draw.x + 45, y - 2, R(self, ids.kind[1].tick_scale));
}

void Items(const Painter& draw, QBObjectBase* self) {
    const double y1 = R(self, ids.kind[1].y);
    // Two sandwiches lie side by side unless up_dont is set and a request has cleared no_donts;
    // stacking gives each its own row for marks.
    const double sandwiches = R(self, ids.kind[1].n);
    if (game::Eq(sandwiches, 1))
        SingleSandwich(draw, self, y1);
    else if (game::Eq(sandwiches, 2))
        (game::Eq(game::GReal(v_up_dont), 0) || game::Eq(R(self, ids.no_donts), 1) ? SideBySide : Stacked)(draw, self,
                                                                                                          y1);
    struct Row {
        double sprite, left, right;
    };
    // Entries 0 and 1 are fillers so that k indexes directly; left and right are the offsets from
    // x when two copies are drawn.
    const Row rows[order::kKinds + 1] = {{}, {}, {kFries, 17, 17}, {kCola, 17, 17},
                                         {R(self, ids.sprite_juice), 15, 15}, {kKibbeh, 13, 15}};
    for (int k = 2; k <= order::kKinds; ++k) {
        const order::Kind& kind = ids.kind[k];
        const double n = R(self, kind.n);
        if (!game::Gt(n, 0)) continue;
        const double y = R(self, kind.y);
        if (game::Eq(n, 1)) {
            draw(rows[k].sprite, draw.Index(k, 1), draw.x, y, draw.S(k, 1));
        } else {
            draw(rows[k].sprite, draw.Index(k, 1), draw.x - rows[k].left, y, draw.S(k, 1));
            draw(rows[k].sprite, draw.Index(k, 2), draw.x + rows[k].right, y, draw.S(k, 2));
        }
        // Covers tick 1, while its pop runs, and tick 2, once Pop has finished.
        if (game::Gt(R(self, kind.tick), 0)) draw(kTick, 0, draw.x + 45, y, R(self, kind.tick_scale));
    }
}

}  // namespace

GAME_EVENT(vhl_Object_obj_order_Draw_0) {
    VHL_TRACE("vhl_Object_obj_order_Draw_0");
    // GameMaker doesn't draw the sprite by itself for an object that has a Draw event, so the
    // balloon needs this call.
    game::Call(b_draw_self, self, other);
    // Mode 0 is the slide-in, without items. Mode 2 passes, so they are still drawn while Closing
    // fades order_alpha.
    if (!game::Gt(R(self, ids.mode), 0)) return;
    const Painter draw{self, other, R(self, ids.x), R(self, ids.order_alpha), R(self, ids.order_scale)};
    Items(draw, self);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_order_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
