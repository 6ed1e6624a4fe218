// obj_fryer_bubbles: fourteen bubbles boiling over the oil while a run lasts; each rises and shrinks
// and is placed anew at a random point once it has shrunk away.
#include "game/base/builtins.h"
#include "game/fries_station/fries.h"

namespace {
constexpr int kBubbles = 14;
// Entry n of each array holds the slot of bubble n + 1's variable: v_bx[0] belongs to i1x,
// v_ba[13] to i14a. Code below counts from 0, the variable names from 1.
int32_t v_bx[kBubbles], v_by[kBubbles], v_bs[kBubbles], v_ba[kBubbles];
int32_t v_x = -1, v_y = -1;
#define BUBBLE(n) \
    {"i" #n "x", &v_bx[n - 1]}, {"i" #n "y", &v_by[n - 1]}, {"i" #n "s", &v_bs[n - 1]}, {"i" #n "a", &v_ba[n - 1]}
const VhlVariableLink kVariables[] = {BUBBLE(1),  BUBBLE(2),  BUBBLE(3),  BUBBLE(4),  BUBBLE(5),
                                      BUBBLE(6),  BUBBLE(7),  BUBBLE(8),  BUBBLE(9),  BUBBLE(10),
                                      BUBBLE(11), BUBBLE(12), BUBBLE(13), BUBBLE(14), {"x", &v_x},
                                      {"y", &v_y}};
#undef BUBBLE
using namespace game::builtins;

// x, y, size, alpha: the draws keep this order.
void Place(QBObjectBase* self, int n, double sizeLo, double sizeHi) {
    // The ranges hang off the object's own position. With x at 300 and y at 600, a bubble lands on
    // a whole x from 245 to 350 and a whole y from 495 to 565.
    const double x = game::Real(self, v_x), y = game::Real(self, v_y);
    vhl::SetReal(self, v_bx[n], game::CallReal(b_irandom_range, self, self, {x - 55, x + 50}));
    vhl::SetReal(self, v_by[n], game::CallReal(b_irandom_range, self, self, {y - 105, y - 35}));
    vhl::SetReal(self, v_bs[n], Station_Random(self, sizeLo, sizeHi));
    vhl::SetReal(self, v_ba[n], Station_Random(self, 0.85, 1));
}
}  // namespace

GAME_EVENT(vhl_Object_obj_fryer_bubbles_Create_0) {
    VHL_TRACE("vhl_Object_obj_fryer_bubbles_Create_0");
    (void)other;
    // The wide range of first sizes staggers the bubbles: one of 0.01 is gone after a single step,
    // one of 0.5 lasts 17, so they don't all restart together.
    for (int n = 0; n < kBubbles; ++n) Place(self, n, 0.01, 0.5);
}

GAME_EVENT(vhl_Object_obj_fryer_bubbles_Step_0) {
    VHL_TRACE("vhl_Object_obj_fryer_bubbles_Step_0");
    (void)other;
    for (int n = 0; n < kBubbles; ++n) {
        // Size may dip below zero here, but the second loop replaces such a bubble before this
        // step ends, so Draw doesn't get a negative scale. A bubble placed at 0.2 lasts 7 steps
        // and rises 2.8 pixels.
        vhl::SetReal(self, v_bs[n], game::Real(self, v_bs[n]) - 0.03);
        vhl::SetReal(self, v_by[n], game::Real(self, v_by[n]) - 0.4);
    }
    for (int n = 0; n < kBubbles; ++n)
        if (game::Le(game::Real(self, v_bs[n]), 0)) Place(self, n, 0.2, 0.4);
}

GAME_EVENT(vhl_Object_obj_fryer_bubbles_Draw_0) {
    VHL_TRACE("vhl_Object_obj_fryer_bubbles_Draw_0");
    for (int n = 0; n < kBubbles; ++n) {
        const double s = game::Real(self, v_bs[n]);
        // The one size serves as both the x and y scale, so a shrinking bubble keeps its shape.
        game::Call(b_draw_sprite_ext, self, other,
                   {asset::spr_fryer_bubble, 0, game::Real(self, v_bx[n]), game::Real(self, v_by[n]), s, s, 0,
                    16777215, game::Real(self, v_ba[n])});
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_fryer_bubbles_Create_0),
                                  VHL_FN(vhl_Object_obj_fryer_bubbles_Step_0),
                                  VHL_FN(vhl_Object_obj_fryer_bubbles_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
