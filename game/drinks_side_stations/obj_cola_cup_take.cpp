// obj_cola_cup_take: a full cup taken from place `is`, held by pointer `mo_i`. It catches up with the
// pointer and hangs above it, lights the customer under it, and on release over a customer whose order
// still wants its drink ticks the order and flies to him fading out; any other release sends it back
// to its place. Its bubbles (same `is`) go with it.
#include "game/base/builtins.h"
#include "game/base/motion.h"
#include "game/base/self_values.h"
#include "game/cook_orders/order_delivery.h"
#include "game/customers/customer_under.h"
#include "game/customers/unserved_return.h"
#include "game/drinks_side_stations/cola_station.h"
#include "game/shell/shell_scripts.h"

namespace {
// An id stands for a variable name, not for one instance, so v_is reads the cup as well as its
// bubbles, and v_speed is used on both.
int32_t v_is = -1, v_mo_i = -1, v_mode = -1, v_spd = -1, v_yhold = -1, v_mouse_xstart = -1, v_mouse_ystart = -1,
        v_can_give = -1, v_to_zbon = -1, v_xlast = -1, v_ylast = -1, v_zbonx = -1, v_zbony = -1, v_xx = -1,
        v_yy = -1, v_image_speed = -1, v_image_index = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_image_alpha = -1, v_sprite_index = -1, v_x = -1, v_y = -1, v_depth = -1, v_speed = -1, v_direction = -1,
        v_to = -1, v_glow = -1, v_o3n = -1, v_o3got = -1, v_o3index_1 = -1, v_o3index_2 = -1, v_o3_1_scale = -1,
        v_o3_2_scale = -1, v_tick3 = -1, v_ticks = -1, v_balloon = -1, v_a_place = -1, v_b_place = -1,
        v_mirinda = -1, v_pepsi = -1, v_alarm = -1, v_thisisos = -1, v_up_cup = -1;
const VhlVariableLink kVariables[] = {
    {"is", &v_is}, {"mo_i", &v_mo_i}, {"mode", &v_mode}, {"spd", &v_spd}, {"yhold", &v_yhold},
    {"mouse_xstart", &v_mouse_xstart}, {"mouse_ystart", &v_mouse_ystart}, {"can_give", &v_can_give},
    {"to_zbon", &v_to_zbon}, {"xlast", &v_xlast}, {"ylast", &v_ylast}, {"zbonx", &v_zbonx}, {"zbony", &v_zbony},
    {"xx", &v_xx}, {"yy", &v_yy}, {"image_speed", &v_image_speed}, {"image_index", &v_image_index},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"image_alpha", &v_image_alpha},
    {"sprite_index", &v_sprite_index}, {"x", &v_x}, {"y", &v_y}, {"depth", &v_depth}, {"speed", &v_speed},
    {"direction", &v_direction}, {"to", &v_to}, {"glow", &v_glow}, {"o3n", &v_o3n}, {"o3got", &v_o3got},
    {"o3index_1", &v_o3index_1}, {"o3index_2", &v_o3index_2}, {"o3_1_scale", &v_o3_1_scale},
    {"o3_2_scale", &v_o3_2_scale}, {"tick3", &v_tick3}, {"ticks", &v_ticks}, {"balloon", &v_balloon},
    {"a_place", &v_a_place}, {"b_place", &v_b_place}, {"mirinda", &v_mirinda}, {"pepsi", &v_pepsi},
    {"alarm", &v_alarm}, {"thisisos", &v_thisisos}, {"up_cup", &v_up_cup}};
using namespace game::builtins;
// The device versions take a pointer number, so a cup follows the finger that took it while other
// fingers do something else.
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_released = b_device_mouse_check_button_released;

constexpr double kStartScale = 0.8, kReleaseScale = 1.2, kPop = 0.08, kSettle = 0.05, kServedScale = 0.95;
constexpr double kHold = 30, kHoldOtherPlatform = 70, kDragSlack = 6, kCatchUp = 15;
constexpr double kServeFade = 0.1, kBubblesFade = 0.15, kFillFadeMs = 500;
// The bubbles' goal is 65 - 8 = 57, the same 8 px above the cup that kBubblesAbove keeps while it
// is carried. Change one of the three and the bubbles shift on the way home.
constexpr double kReturnDepth = -17, kReturnBubblesDepth = -18, kPlaceY = 65, kBubblesPlaceY = 57, kRestDepth = -4;
constexpr double kBubblesAbove = 8, kNextCupSteps = 4;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Scale;
double Machine(int32_t id) { return game::ObjReal(asset::obj_cola_machine, id); }
void SetMachine(int32_t id, double value) { game::ObjSetQuiet(asset::obj_cola_machine, id, *game::Num(value)); }
// Whatever is not 2 counts as place 1, so the result can index kCupOffset and pick a variable
// without a further check.
int Place(QBObjectBase* self) { return game::Eq(R(self, v_is), 2) ? 2 : 1; }
int32_t PlaceVar(QBObjectBase* self) { return Place(self) == 1 ? v_a_place : v_b_place; }

double PointerX(QBObjectBase* self) { return game::CallReal(b_mouse_x, self, self, {game::Value(self, v_mo_i)}); }
double PointerY(QBObjectBase* self) { return game::CallReal(b_mouse_y, self, self, {game::Value(self, v_mo_i)}); }
using game::motion::Distance;
using game::motion::MoveTowards;

// body(bubbles) for every bubbles instance of this cup's place.
template <class Fn>
void Bubbles(QBObjectBase*& self, QBObjectBase*& other, Fn&& body) {
    // Read before the loop, so each bubbles instance is compared with the cup's own number.
    const double is = R(self, v_is);
    game::With(self, other, asset::obj_cola_bubbles, [&](QBObjectBase* b) {
        if (game::Eq(R(b, v_is), is)) body(b);
    });
}

// The order wants this cup's drink (its frame F) in one of its slots: tick that slot, slot 1 first.
void Serve(QBObjectBase* cup, QBObjectBase* order, QBObjectBase*& other) {
    // The caller has already found the drink in one of the two slots; the count of drinks got goes
    // up without a second test.
    const double drink = R(cup, v_image_index);
    Set(order, v_o3got, R(order, v_o3got) + 1);
    if (game::Eq(R(order, v_o3index_1), drink)) {
        // Adding 2 changes frame 0 to 2 and 1 to 3, so a ticked slot no longer matches any cup. An
        // order for two drinks of frame 0 goes from 0, 0 to 2, 0 and then to 2, 2, one slot for
        // each cup.
        Set(order, v_o3index_1, drink + 2);
        Set(order, v_o3_1_scale, 0.8);
        game::SetAlarm(order, 1, 1);
    } else if (game::Eq(R(order, v_o3index_2), drink)) {
        Set(order, v_o3index_2, drink + 2);
        Set(order, v_o3_2_scale, 0.8);
        game::SetAlarm(order, 1, 1);
    }
    order::FinishItem(order, 3, other);
    // The cup flies to the customer while it fades; its place and fill are free at once.
    Set(cup, v_mode, 2);
    cola::Gain(cup, game::Eq(drink, 0) ? asset::snd_fill_a : asset::snd_fill_b, 0, kFillFadeMs);
    order::GlideToCustomer(cup, order);
    QBObjectBase* self = cup;
    // Read after GlideToCustomer, so that the bubbles get the motion of the flight to the customer
    // and not that of the carried cup.
    const double speed = R(cup, v_speed), direction = R(cup, v_direction);
    Bubbles(self, other, [&](QBObjectBase* b) {
        Set(b, v_speed, speed);
        Set(b, v_direction, direction);
    });
    // Both the place and its fill go to 0 here. With the fill left at 20, PressTap would refuse to
    // pour into the next cup on this place.
    SetMachine(PlaceVar(cup), 0);
    SetMachine(Place(cup) == 1 ? v_mirinda : v_pepsi, 0);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_cola_cup_take_Create_0) {
    VHL_TRACE("vhl_Object_obj_cola_cup_take_Create_0");
    (void)other;
    Set(self, v_mode, 0);
    Set(self, v_image_speed, 0);
    // The machine passes `is` and `mo_i` in the creation struct, which GameMaker applies before
    // this event, so both can be read here. Place 1 gives frame 0 and place 2 frame 1; that frame
    // is later compared with the order's slots.
    Set(self, v_image_index, R(self, v_is) - 1);
    Scale(self, kStartScale);
    Set(self, v_yhold, game::Eq(game::GReal(v_thisisos), 0) ? kHold : kHoldOtherPlatform);
    Set(self, v_spd, 1);
    const double px = PointerX(self), py = PointerY(self);
    MoveTowards(self, px, py - R(self, v_yhold), R(self, v_spd));
    for (int32_t id : {v_to_zbon, v_xlast, v_ylast, v_can_give}) Set(self, id, 0);
    // The pointer's own position, without the hold height: Step_0 measures the drag from here.
    Set(self, v_mouse_xstart, px);
    Set(self, v_mouse_ystart, py);
    cola::Sound(self, asset::snd_cup_taken, 1, 0.2, cola::Random(self, 1.3, 1.5));
}

// The release of the holding pointer.
GAME_EVENT(vhl_Object_obj_cola_cup_take_Step_1) {
    VHL_TRACE("vhl_Object_obj_cola_cup_take_Step_1");
    // A mo_i of -1 means that no pointer holds the cup, so there is nothing to ask about. The 1 is
    // the left button, which a touch also reports.
    if (game::Eq(R(self, v_mo_i), -1) || !game::CallBool(b_released, self, other, {game::Value(self, v_mo_i), 1}))
        return;
    // Cleared before anything else, so one release is handled once even when the cup lives on to
    // fly away.
    Set(self, v_mo_i, -1);
    if (game::Ge(R(self, v_mode), 2)) return;
    // Back to the full sprite at 1.2; from there Step_0 lets the scale settle while the cup flies.
    Set(self, v_sprite_index, asset::spr_cup_full);
    Scale(self, kReleaseScale);
    QBObjectBase* customer = customers::CustomerTaking(self, other);
    if (!customer) return;
    QBObjectBase* cup = self;
    const double to = R(self, v_to_zbon), drink = R(self, v_image_index);
    bool hasOrder = false;
    game::With(self, other, asset::obj_order, [&](QBObjectBase* order) {
        // Orders are matched to the customer by number, the order's `to` against the cup's
        // to_zbon; the others are passed over.
        if (!game::Eq(R(order, v_to), to)) return;
        hasOrder = true;
        // Inside the loop the order takes the part of `other`, and the calls below want it as a
        // variable they can refer to.
        QBObjectBase* outer = order;
        if (game::Gt(R(order, v_o3n), 0) &&
            (game::Eq(R(order, v_o3index_1), drink) || game::Eq(R(order, v_o3index_2), drink))) {
            Serve(cup, order, outer);
        } else {
            QBObjectBase* c = cup;
            customers::ReturnUnserved(c, outer, customer);
        }
    });
    // A customer without an order: the cup must not stay behind with no pointer holding it.
    if (!hasOrder) customers::ReturnUnserved(self, other, customer);
}

// Back to the place.
GAME_EVENT(vhl_Object_obj_cola_cup_take_Other_10) {
    VHL_TRACE("vhl_Object_obj_cola_cup_take_Other_10");
    Set(self, v_depth, kReturnDepth);
    Set(self, v_mode, 3);
    const double mx = Machine(v_x), my = Machine(v_y), placeX = mx + cola::kCupOffset[Place(self)];
    // State 3 marks the place as waiting for a cup in flight: the machine does not treat it as
    // empty, and a press there can catch the cup again through PressCup.
    SetMachine(PlaceVar(self), 3);
    Set(self, v_xx, placeX);
    Set(self, v_yy, my + kPlaceY);
    order::FlyHome(self, R(self, v_xx), R(self, v_yy));
    const double spd = R(self, v_spd);  // the bubbles go home with the cup
    Bubbles(self, other, [&](QBObjectBase* b) {
        Set(b, v_depth, kReturnBubblesDepth);
        Set(b, v_xx, placeX);
        Set(b, v_yy, my + kBubblesPlaceY);
        MoveTowards(b, placeX, my + kBubblesPlaceY, spd);
    });
}

GAME_EVENT(vhl_Object_obj_cola_cup_take_Step_0) {
    VHL_TRACE("vhl_Object_obj_cola_cup_take_Step_0");
    // Read anew at each test because the mode can change within the step: a cup caught in the
    // first block goes straight on to the mode 1 branch.
    auto mode = [&] { return R(self, v_mode); };
    if (game::Eq(mode(), 0)) {
        const double px = PointerX(self), py = PointerY(self) - R(self, v_yhold);
        // The speed grows by a fifteenth of the remaining distance each step, so the cup gains on
        // a moving pointer. At 150 px with spd 1 it becomes 1 + 10 = 11.
        Set(self, v_spd, R(self, v_spd) + Distance(self, R(self, v_x), R(self, v_y), px, py) / kCatchUp);
        MoveTowards(self, px, py, R(self, v_spd));
        if (game::Le(Distance(self, R(self, v_x), R(self, v_y), px, py), R(self, v_speed))) {
            cola::Sound(self, asset::snd_cup_catch, 1, 0.6, cola::Random(self, 1, 1.2));
            Set(self, v_mode, 1);
            Set(self, v_speed, 0);
            Bubbles(self, other, [&](QBObjectBase* b) { Set(b, v_speed, 0); });
        }
    }
    {
        // Runs in each mode. Speed and direction are copied along with the position, so the
        // bubbles make the same move as the cup after this event and do not trail a step behind.
        const double x = R(self, v_x), y = R(self, v_y), speed = R(self, v_speed), dir = R(self, v_direction);
        Bubbles(self, other, [&](QBObjectBase* b) {
            Set(b, v_x, x);
            Set(b, v_y, y - kBubblesAbove);
            Set(b, v_speed, speed);
            Set(b, v_direction, dir);
        });
    }
    // A caught cup pops back to its carried look.
    if (game::Eq(R(self, v_sprite_index), asset::spr_cup_full) && game::Lt(mode(), 2)) {
        // For a cup already held, 0.8 grows to 0.88, 0.96, 1.04 and 1.12, and the next step would
        // reach 1.2, so the carried sprite takes over at scale 1. A cup caught on its way home has
        // the full sprite from its release and pops again.
        if (game::Ge(R(self, v_image_xscale) + kPop, kReleaseScale)) {
            Set(self, v_sprite_index, asset::spr_cup_carried);
            Scale(self, 1);
        } else {
            Scale(self, R(self, v_image_xscale) + kPop);
        }
    }
    // Once the pointer has gone more than 6 px from where it pressed, can_give stays 1. A press
    // that hardly moves therefore lights no customer.
    if (game::Lt(mode(), 2) && game::Eq(R(self, v_can_give), 0) &&
        game::Gt(Distance(self, PointerX(self), PointerY(self), R(self, v_mouse_xstart), R(self, v_mouse_ystart)),
                 kDragSlack))
        Set(self, v_can_give, 1);
    if (game::Eq(mode(), 1)) {
        Set(self, v_x, PointerX(self));
        Set(self, v_y, PointerY(self) - R(self, v_yhold));
        const double x = R(self, v_x), y = R(self, v_y);
        // The cup has just been moved to the pointer, after the block above placed the bubbles, so
        // they have to be placed again.
        Bubbles(self, other, [&](QBObjectBase* b) {
            Set(b, v_x, x);
            Set(b, v_y, y - kBubblesAbove);
        });
        // The customer search runs only when the cup has moved since the last one; a pointer at
        // rest costs nothing.
        if (!game::Eq(R(self, v_can_give), 1) ||
            !game::Gt(Distance(self, x, y, R(self, v_xlast), R(self, v_ylast)), 0))
            return;
        Set(self, v_xlast, x);
        Set(self, v_ylast, y);
        customers::LightCustomerUnder(self, other, x, y);
        return;
    }
    // Mode 1 has returned by now. A cup still in mode 0 does get here, so above scale 1 its pop
    // gains only 0.08 - 0.05 = 0.03 a step.
    if (game::Gt(R(self, v_image_xscale), 1)) Scale(self, R(self, v_image_xscale) - kSettle);
    if (game::Eq(mode(), 2)) {
        // Together with the line above, a served cup loses 0.1 a step while above 1, then 0.05
        // until it is near 0.95.
        if (game::Gt(R(self, v_image_xscale), kServedScale)) Scale(self, R(self, v_image_xscale) - kSettle);
        if (game::Le(R(self, v_image_alpha), 0)) {
            // With a cup upgrade, alarm 0 of obj_cola_3cups is set to go off 4 steps after the
            // served cup has gone.
            if (game::Gt(game::GReal(v_up_cup), 0))
                game::ObjSetQuiet(asset::obj_cola_3cups, v_alarm, *game::Num(kNextCupSteps), 0);
            game::Call(b_instance_destroy, self, other);
            return;
        }
        Set(self, v_image_alpha, R(self, v_image_alpha) - kServeFade);
        // The bubbles must go before the cup, since this loop is what removes them. From alpha 1
        // they need seven steps of 0.15 to get to 0 or less, the cup about ten of 0.1.
        Bubbles(self, other, [&](QBObjectBase* b) {
            if (game::Gt(R(b, v_image_alpha), 0))
                Set(b, v_image_alpha, R(b, v_image_alpha) - kBubblesFade);
            else
                game::Call(b_instance_destroy, b, b);
        });
    } else if (game::Eq(mode(), 3)) {
        if (!game::Lt(Distance(self, R(self, v_x), R(self, v_y), R(self, v_xx), R(self, v_yy)),
                      R(self, v_speed)))
            return;
        // Only the place changes; the fill is left as it was, so a full cup can be taken out
        // again.
        SetMachine(PlaceVar(self), 1);
        const double bx = Machine(v_x) + cola::kCupOffset[Place(self)], by = Machine(v_y) + kBubblesPlaceY;
        // The bubbles outlive the flying cup and stay parked at the place, ready for the next time
        // it is taken.
        Bubbles(self, other, [&](QBObjectBase* b) {
            Set(b, v_speed, 0);
            Set(b, v_depth, kRestDepth);
            Set(b, v_x, bx);
            Set(b, v_y, by);
        });
        game::Call(b_instance_destroy, self, other);
        // GameMaker lets an event run on after instance_destroy, so the speed at landing can still
        // be read for the sound.
        cola::Sound(self, asset::snd_cup_catch, 1, R(self, v_speed) / 10, cola::Random(self, 0.9, 1.1));
    }
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_cola_cup_take_Create_0), VHL_FN(vhl_Object_obj_cola_cup_take_Step_1),
    VHL_FN(vhl_Object_obj_cola_cup_take_Other_10), VHL_FN(vhl_Object_obj_cola_cup_take_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
