// obj_juice_take: a full glass taken from rack place `to`, held by pointer `mo_i`. It catches up with
// the pointer and hangs beside it, lights the customer under it, and on release over a customer whose
// order still lacks juice ticks the order and glides to him fading out; any other release sends it
// home to its place, where it can be taken up again on the way.
#include "game/base/builtins.h"
#include "game/base/motion.h"
#include "game/base/self_values.h"
#include "game/cook_orders/order_delivery.h"
#include "game/customers/customer_under.h"
#include "game/customers/unserved_return.h"
#include "game/drinks_side_stations/juice.h"
#include "game/sandwich_station/station.h"
#include "game/shell/shell_scripts.h"

namespace {
// Carries one glass through four modes: 0 chases the pointer, 1 hangs at the hold point, 2 fades
// at a served customer and 3 flies home. Release is handled in Step_1, which picks mode 2 or the
// way home, and Step_0 then does the movement, scaling and landing for the current mode. The glass
// keeps its rack place's state in step: empty once served, returning on the way home, filled on
// landing. The rack can set mode 3 back to 0, so a chase may begin anywhere on the screen. In mode
// 3 the rack and this object share the drawing.
int32_t v_to = -1, v_mo_i = -1, v_mode = -1, v_spd = -1, v_xhold = -1, v_yhold = -1, v_xlast = -1, v_ylast = -1,
        v_to_zbon = -1, v_zbonx = -1, v_zbony = -1, v_xx = -1, v_yy = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_image_index = -1, v_image_speed = -1, v_image_alpha = -1, v_depth = -1, v_x = -1, v_y = -1, v_speed = -1,
        v_xstart = -1, v_ystart = -1, v_glow = -1, v_o4n = -1, v_o4got = -1, v_o4index_1 = -1, v_o4index_2 = -1,
        v_o4_1_scale = -1, v_o4_2_scale = -1, v_tick4 = -1, v_ticks = -1, v_balloon = -1, v_thisisos = -1;
const VhlVariableLink kVariables[] = {
    {"to", &v_to}, {"mo_i", &v_mo_i}, {"mode", &v_mode}, {"spd", &v_spd}, {"xhold", &v_xhold}, {"yhold", &v_yhold},
    {"xlast", &v_xlast}, {"ylast", &v_ylast}, {"to_zbon", &v_to_zbon}, {"zbonx", &v_zbonx}, {"zbony", &v_zbony},
    {"xx", &v_xx}, {"yy", &v_yy}, {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
    {"image_index", &v_image_index}, {"image_speed", &v_image_speed}, {"image_alpha", &v_image_alpha},
    {"depth", &v_depth}, {"x", &v_x}, {"y", &v_y}, {"speed", &v_speed}, {"xstart", &v_xstart},
    {"ystart", &v_ystart}, {"glow", &v_glow}, {"o4n", &v_o4n}, {"o4got", &v_o4got}, {"o4index_1", &v_o4index_1},
    {"o4index_2", &v_o4index_2}, {"o4_1_scale", &v_o4_1_scale}, {"o4_2_scale", &v_o4_2_scale},
    {"tick4", &v_tick4}, {"ticks", &v_ticks}, {"balloon", &v_balloon}, {"thisisos", &v_thisisos}};
using namespace game::builtins;
// These short names stand for the per-device calls, so a pointer number must come first in each.
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_released = b_device_mouse_check_button_released;

// kServedScale is used here for the glass flying home in mode 3, as the size at which it stops
// shrinking.
constexpr double kStartScale = 0.6, kGrow = 0.03, kServedScale = 0.85, kShrink = 0.05;
constexpr double kHoldX = 8, kHoldY = 35, kHoldXOtherPlatform = 30, kHoldYOtherPlatform = 90, kCatchUp = 15;
constexpr double kReturnDepth = -18;
constexpr double kTakenGain = 0.7, kLandSpeedForFullGain = 25;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Scale;
using game::motion::Distance;
using game::motion::MoveTowards;
// The hold point: xhold right of and yhold above the holding pointer.
void HoldPoint(QBObjectBase* self, double* x, double* y) {
    // With the pointer at (500, 600) and offsets 8 and 35 the result is (508, 565). It needs a
    // real pointer in mo_i, so it is called only from Create and modes 0 and 1.
    LocalValue device = game::Value(self, v_mo_i);
    *x = game::CallReal(b_mouse_x, self, self, {device}) + R(self, v_xhold);
    *y = game::CallReal(b_mouse_y, self, self, {device}) - R(self, v_yhold);
}

// One more glass of the order's juice line: its icon pops, and the line or the whole order may be done.
void Serve(QBObjectBase* glass, QBObjectBase* order, QBObjectBase*& other) {
    // `glass` is the held instance and `order` the matching one; the count goes to the order, the
    // motion and mode to the glass.
    order::CountItem(order, 4, other);
    // The glass glides to the customer while it fades; its place is free at once.
    order::GlideToCustomer(glass, order);
    // Mode 2 hands the glass to FadeServed in Step_0 and makes any later release do nothing more
    // than let go.
    Set(glass, v_mode, 2);
    juice::SetPlace(juice::PlaceOf(glass), juice::kEmpty);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_juice_take_Create_0) {
    VHL_TRACE("vhl_Object_obj_juice_take_Create_0");
    (void)other;
    Set(self, v_mode, 0);
    Set(self, v_image_speed, 0);
    if (game::Eq(juice::Frame(), 1)) Set(self, v_image_index, 1);
    Scale(self, kStartScale);
    const bool here = game::Eq(game::GReal(v_thisisos), 0);
    // The offsets must be set before HoldPoint is called below, since it reads them.
    Set(self, v_xhold, here ? kHoldX : kHoldXOtherPlatform);
    Set(self, v_yhold, here ? kHoldY : kHoldYOtherPlatform);
    Set(self, v_spd, 1);
    double tx, ty;
    HoldPoint(self, &tx, &ty);
    MoveTowards(self, tx, ty, R(self, v_spd));
    // With the last position at 0, 0, the first step in mode 1 normally counts as a move and
    // lights the customer under the glass.
    for (int32_t id : {v_to_zbon, v_xlast, v_ylast}) Set(self, id, 0);
    Station_PlaySound(self, asset::snd_juice_taken, kTakenGain, Station_Random(self, 1.2, 1.4));
}

// The release of the holding pointer.
GAME_EVENT(vhl_Object_obj_juice_take_Step_1) {
    // This is the Begin Step event, so a release changes the mode before Step_0 can read the
    // pointer again.
    VHL_TRACE("vhl_Object_obj_juice_take_Step_1");
    if (game::Eq(R(self, v_mo_i), -1) || !game::CallBool(b_released, self, other, {game::Value(self, v_mo_i), 1}))
        return;
    // Cleared before the mode test, so that a glass already served or flying home also lets go of
    // its pointer.
    Set(self, v_mo_i, -1);
    if (!game::Lt(R(self, v_mode), 2)) return;
    const double x = R(self, v_x), y = R(self, v_y);
    // The test uses the glass's own position, not the pointer's, which lies below and to the left
    // of it.
    if (!game::CallBool(b_position_meeting, self, other, {x, y, asset::obj_zbon})) {
        // User event 0 is Other_10 below, the flight home.
        game::Call(b_event_user, self, other, {0});
        return;
    }
    QBObjectBase* customer = customers::CustomerUnder(self, other, x, y);
    if (!customer) {
        game::Call(b_event_user, self, other, {0});
        return;
    }
    // Customer and order are matched by an equal `to`.
    Set(self, v_to_zbon, R(customer, v_to));
    customers::RestGlow(customer);
    QBObjectBase* glass = self;
    const double to = R(self, v_to_zbon);
    bool hasOrder = false;
    game::With(self, other, asset::obj_order, [&](QBObjectBase* order) {
        if (!game::Eq(R(order, v_to), to)) return;
        hasOrder = true;
        QBObjectBase* outer = order;
        // With o4n 2 and o4got 1 the glass is accepted; at 2 of 2, or with o4n 0, it is returned.
        if (game::Gt(R(order, v_o4n), 0) && game::Lt(R(order, v_o4got), R(order, v_o4n))) {
            Serve(glass, order, outer);
        } else {
            QBObjectBase* g = glass;
            customers::ReturnUnserved(g, outer, nullptr);
        }
    });
    // A customer without a balloon: the glass must not stay behind held by no pointer.
    if (!hasOrder) customers::ReturnUnserved(self, other, customer);
}

// Home to its place.
GAME_EVENT(vhl_Object_obj_juice_take_Other_10) {
    VHL_TRACE("vhl_Object_obj_juice_take_Other_10");
    (void)other;
    // Depth -18 lies behind the -20 of a glass in the hand, so a held one passes in front.
    Set(self, v_depth, kReturnDepth);
    Set(self, v_mode, 3);
    const int n = juice::PlaceOf(self);
    // The rack draws a returning glass only if its place has this state and the glass is in mode
    // 3, so both are set together.
    juice::SetPlace(n, juice::kReturning);
    Set(self, v_xx, juice::kPlaceX[n]);
    Set(self, v_yy, juice::kPlaceY[n]);
    order::FlyHome(self, R(self, v_xx), R(self, v_yy));
}

GAME_EVENT(vhl_Object_obj_juice_take_Step_0) {
    VHL_TRACE("vhl_Object_obj_juice_take_Step_0");
    // Reads the mode afresh each time, so a glass that catches up in mode 0 is already pinned to
    // the pointer by the mode 1 block in the same step.
    auto mode = [&] { return R(self, v_mode); };
    if (game::Eq(mode(), 0)) {
        double tx, ty;
        HoldPoint(self, &tx, &ty);
        // The chase speeds up with distance: 150 pixels away adds 10 to spd in one step. Since spd
        // never falls here, the glass also catches a moving pointer.
        Set(self, v_spd, R(self, v_spd) + Distance(self, R(self, v_x), R(self, v_y), tx, ty) / kCatchUp);
        MoveTowards(self, tx, ty, R(self, v_spd));
        // Once the rest is no longer than one step's travel, another move would overshoot. Speed
        // is zeroed because mode 1 sets the position directly.
        if (game::Le(Distance(self, R(self, v_x), R(self, v_y), tx, ty), R(self, v_speed))) {
            Set(self, v_mode, 1);
            Set(self, v_speed, 0);
        }
    }
    if (game::Eq(mode(), 1)) {
        double tx, ty;
        HoldPoint(self, &tx, &ty);
        Set(self, v_x, tx);
        Set(self, v_y, ty);
        // The customer is looked up and lit only when the hold point has moved, so a still pointer
        // does not set glow again.
        if (game::Gt(Distance(self, tx, ty, R(self, v_xlast), R(self, v_ylast)), 0)) {
            Set(self, v_xlast, tx);
            Set(self, v_ylast, ty);
            if (QBObjectBase* customer = customers::CustomerUnder(self, other, tx, ty)) Set(customer, v_glow, 1);
        }
    }
    if (game::Lt(mode(), 2) && game::Lt(R(self, v_image_xscale), 1)) {
        // Growth from 0.6 takes 14 steps: 13 reach 0.99, and the next would pass 1, so it is set
        // to exactly 1 and the line below no longer applies.
        if (game::Ge(R(self, v_image_xscale) + kGrow, 1)) Scale(self, 1);
        if (game::Lt(R(self, v_image_xscale), 1)) Scale(self, R(self, v_image_xscale) + kGrow);
    }
    if (game::Eq(mode(), 2) && order::FadeServed(self, other)) return;
    if (game::Eq(mode(), 3)) {
        // A full-size glass shrinks by 0.05 a step to about 0.85; one released while still smaller
        // keeps its size.
        if (game::Gt(R(self, v_image_xscale), kServedScale)) Scale(self, R(self, v_image_xscale) - kShrink);
        // At speed 20 the landing has gain 0.8 and a base pitch of 1.7, at 25 gain 1 and about
        // 1.58. The extra pixel in the distance test lets even a very slow glass land.
        const double speed = R(self, v_speed);
        if (game::Le(Distance(self, R(self, v_x), R(self, v_y), R(self, v_xx), R(self, v_yy)), speed + 1)) {
            // A fast return lands louder and lower.
            Station_PlaySound(self, asset::snd_juice_land, speed / kLandSpeedForFullGain,
                              (2.2 - speed / 40) * Station_Random(self, 0.95, 1.05));
            // The place is filled before the instance goes, since PlaceOf still reads from it.
            juice::Fill(self, other, juice::PlaceOf(self));
            game::Call(b_instance_destroy, self, other);
        }
    }
}

// Coming down onto its place from above, a glass flying home is the rack's to draw.
GAME_EVENT(vhl_Object_obj_juice_take_Draw_0) {
    VHL_TRACE("vhl_Object_obj_juice_take_Draw_0");
    // These cases are the exact opposites of the conditions in the rack's Draw and must change
    // together with them, or a glass is drawn twice or vanishes. For place 4, a glass below its
    // start and to the left draws itself; to the right of it the rack does. The rack draws no
    // returning glass for place 2, so that one is always drawn here.
    if (game::Eq(R(self, v_mode), 3)) {
        const double x = R(self, v_x), y = R(self, v_y), xstart = R(self, v_xstart), ystart = R(self, v_ystart);
        const bool below = game::Gt(y, ystart);
        bool own = false;
        switch (juice::PlaceOf(self)) {
            case 1: own = below && game::Ge(x, xstart); break;
            case 2: own = true; break;
            case 3: own = below; break;
            case 4: own = below && game::Le(x, xstart); break;
            default: own = true; break;
        }
        if (!own) return;
    }
    game::Call(b_draw_self, self, other);
}

namespace {
// Nothing else in the file refers to these handlers, so a new event needs a row here besides its
// definition.
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_juice_take_Create_0), VHL_FN(vhl_Object_obj_juice_take_Step_1),
    VHL_FN(vhl_Object_obj_juice_take_Other_10), VHL_FN(vhl_Object_obj_juice_take_Step_0),
    VHL_FN(vhl_Object_obj_juice_take_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
