// obj_kibbeh_take: a kibbeh piece taken from tray place `to` on a plate, held by pointer `mo_i`. It
// catches up with the pointer and hangs above it, lights the customer under it, and on release over a
// customer whose order still wants kibbeh ticks the order and flies into him fading out; any other
// release sends it home to its place, where a press on the tray can take it up again.
#include "game/base/builtins.h"
#include "game/base/motion.h"
#include "game/base/self_values.h"
#include "game/cook_orders/order_delivery.h"
#include "game/customers/customer_under.h"
#include "game/customers/unserved_return.h"
#include "game/drinks_side_stations/cola_station.h"
#include "game/drinks_side_stations/kibbeh.h"
#include "game/shell/shell_scripts.h"

namespace {
// Runs the plate through four values of `mode`: 0 chases the pointer with growing speed, 1 sticks
// to it, 2 fades into the customer and 3 flies back to xstart, ystart. Create starts the chase,
// Step_1 settles what a release does, Other_10 starts the flight home, and Step_0 moves and
// reshapes the plate by mode. The tray place numbered `to` is updated through kibbeh::SetPlace:
// empty on delivery, a piece again on landing. `mo_i` must already name the pointer when Create
// runs, since Create reads that pointer's position.
int32_t v_to = -1, v_mo_i = -1, v_mode = -1, v_yhold = -1, v_spd = -1, v_mouse_xstart = -1, v_mouse_ystart = -1,
        v_can_give = -1, v_to_zbon = -1, v_xlast = -1, v_ylast = -1, v_zbonx = -1, v_zbony = -1,
        v_image_xscale = -1, v_image_yscale = -1, v_image_angle = -1, v_image_alpha = -1, v_depth = -1, v_x = -1,
        v_y = -1, v_xstart = -1, v_ystart = -1, v_speed = -1, v_glow = -1, v_o5n = -1, v_o5got = -1,
        v_o5index_1 = -1, v_o5index_2 = -1, v_o5_1_scale = -1, v_o5_2_scale = -1, v_tick5 = -1, v_ticks = -1,
        v_balloon = -1, v_thisisos = -1;
// A slot above starts at -1, and the registrar at the end gets its address only through this
// table, so a new slot needs a row here.
const VhlVariableLink kVariables[] = {
    {"to", &v_to}, {"mo_i", &v_mo_i}, {"mode", &v_mode}, {"yhold", &v_yhold}, {"spd", &v_spd},
    {"mouse_xstart", &v_mouse_xstart}, {"mouse_ystart", &v_mouse_ystart}, {"can_give", &v_can_give},
    {"to_zbon", &v_to_zbon}, {"xlast", &v_xlast}, {"ylast", &v_ylast}, {"zbonx", &v_zbonx}, {"zbony", &v_zbony},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"image_angle", &v_image_angle},
    {"image_alpha", &v_image_alpha}, {"depth", &v_depth}, {"x", &v_x}, {"y", &v_y}, {"xstart", &v_xstart},
    {"ystart", &v_ystart}, {"speed", &v_speed}, {"glow", &v_glow}, {"o5n", &v_o5n}, {"o5got", &v_o5got},
    {"o5index_1", &v_o5index_1}, {"o5index_2", &v_o5index_2}, {"o5_1_scale", &v_o5_1_scale},
    {"o5_2_scale", &v_o5_2_scale}, {"tick5", &v_tick5}, {"ticks", &v_ticks}, {"balloon", &v_balloon},
    {"thisisos", &v_thisisos}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_released = b_device_mouse_check_button_released;

constexpr double kSmall = 0.82, kStartAngle = -45, kTurn = 7.5, kGrowStep = 0.025;
constexpr double kHold = 30, kHoldOtherPlatform = 85, kDragSlack = 6;
constexpr double kCatchUp = 18, kHomeDepth = -18, kLandGain = 12, kLandPitch = 80;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Is;
using game::self_values::Scale;
using game::motion::Distance;
using game::motion::MoveTowards;
double PointerX(QBObjectBase* self) { return game::CallReal(b_mouse_x, self, self, {game::Value(self, v_mo_i)}); }
double PointerY(QBObjectBase* self) { return game::CallReal(b_mouse_y, self, self, {game::Value(self, v_mo_i)}); }
// yhold above the pointer.
double TargetX(QBObjectBase* self) { return PointerX(self); }
double TargetY(QBObjectBase* self) { return PointerY(self) - R(self, v_yhold); }

// With o5n 2 and o5got 1 the order still wants one; with 2 and 2 it is done, and with o5n 0 it
// never asked.
bool Wants(QBObjectBase* order) {
    return game::Gt(R(order, v_o5n), 0) && game::Lt(R(order, v_o5got), R(order, v_o5n));
}

// One kibbeh counted on the order; the plate flies into the customer and its place is empty.
void Deliver(QBObjectBase* plate, QBObjectBase* order, QBObjectBase*& other) {
    order::CountItem(order, 5, other);
    order::GlideToCustomer(plate, order);
    Set(plate, v_mode, 2);
    // kEmpty is the state obj_kibbeh_add searches for, so from here on a new piece can be thrown
    // to this place.
    kibbeh::SetPlace(R(plate, v_to), kibbeh::kEmpty);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_kibbeh_take_Create_0) {
    VHL_TRACE("vhl_Object_obj_kibbeh_take_Create_0");
    (void)other;
    Set(self, v_mode, 0);
    Scale(self, kSmall);
    Set(self, v_image_angle, kStartAngle);
    Set(self, v_yhold, game::Eq(game::GReal(v_thisisos), 0) ? kHold : kHoldOtherPlatform);
    Set(self, v_spd, 1);
    // Needs yhold and spd set first: TargetY subtracts yhold, and spd is the starting speed that
    // Step_0 builds on.
    MoveTowards(self, TargetX(self), TargetY(self), R(self, v_spd));
    for (int32_t id : {v_to_zbon, v_xlast, v_ylast, v_can_give}) Set(self, id, 0);
    // Where the pointer was at the start, not the plate: Step_0 measures the drag from here before
    // can_give turns 1.
    Set(self, v_mouse_xstart, PointerX(self));
    Set(self, v_mouse_ystart, PointerY(self));
    cola::Sound(self, asset::snd_knife_catch, 1, 1, cola::Random(self, 0.95, 1.05));
}

// The release of the holding pointer.
GAME_EVENT(vhl_Object_obj_kibbeh_take_Step_1) {
    VHL_TRACE("vhl_Object_obj_kibbeh_take_Step_1");
    // The -1 test comes first, so an unheld plate never asks about a pointer numbered -1.
    if (Is(self, v_mo_i, -1) || !game::CallBool(b_released, self, other, {game::Value(self, v_mo_i), 1})) return;
    Set(self, v_mo_i, -1);
    // A plate already delivered or flying home only loses its holder; its mode runs on
    // undisturbed.
    if (Is(self, v_mode, 2) || Is(self, v_mode, 3)) return;
    QBObjectBase* customer = customers::CustomerTaking(self, other);
    if (!customer) return;
    // The first order at his place that still wants kibbeh takes it; with none (or no order at all)
    // the plate goes home rather than hang unheld.
    QBObjectBase* plate = self;
    const double to = R(self, v_to_zbon);
    // The lambda returns true to go on to the next order and false to stop, and With reports
    // whether it ran through, hence the negation. Of two orders at this place with o5got/o5n of
    // 2/2 and 0/1, the first is passed over and the second is served.
    const bool served = !game::With(self, other, asset::obj_order, [&](QBObjectBase* order) {
        if (!game::Eq(R(order, v_to), to) || !Wants(order)) return true;
        QBObjectBase* outer = order;
        Deliver(plate, order, outer);
        return false;
    });
    if (!served) customers::ReturnUnserved(self, other, customer);
}

// Home to its place.
GAME_EVENT(vhl_Object_obj_kibbeh_take_Other_10) {
    VHL_TRACE("vhl_Object_obj_kibbeh_take_Other_10");
    (void)other;
    Set(self, v_depth, kHomeDepth);
    // Mode 3 shuts the pointer-following blocks of Step_0, which then watches for the landing at
    // the same xstart, ystart.
    Set(self, v_mode, 3);
    order::FlyHome(self, R(self, v_xstart), R(self, v_ystart));
}

// Motion and looks by mode; each block sees what the blocks before it changed.
GAME_EVENT(vhl_Object_obj_kibbeh_take_Step_0) {
    VHL_TRACE("vhl_Object_obj_kibbeh_take_Step_0");
    // Read anew at each test, so a plate that catches the pointer in the mode 0 block is set onto
    // it by the mode 1 block in the same step.
    auto mode = [&] { return R(self, v_mode); };
    if (game::Eq(mode(), 0)) {
        const double tx = TargetX(self), ty = TargetY(self);
        // Each step adds an eighteenth of the gap: 180 away, spd goes from 1 to 11. It is not
        // lowered during the chase, so a moving pointer is caught too.
        Set(self, v_spd, R(self, v_spd) + Distance(self, R(self, v_x), R(self, v_y), tx, ty) / kCatchUp);
        MoveTowards(self, tx, ty, R(self, v_spd));
        if (game::Le(Distance(self, R(self, v_x), R(self, v_y), tx, ty), R(self, v_speed))) {
            Set(self, v_mode, 1);
            // Mode 1 writes x and y itself; speed left over would carry the plate off the pointer
            // between steps.
            Set(self, v_speed, 0);
        }
    }
    if (game::Eq(mode(), 1)) {
        Set(self, v_x, TargetX(self));
        Set(self, v_y, TargetY(self));
        const double x = R(self, v_x), y = R(self, v_y);
        // A plate that has not moved since the last lighting skips the search for a customer.
        if (Is(self, v_can_give, 1) && game::Gt(Distance(self, x, y, R(self, v_xlast), R(self, v_ylast)), 0)) {
            Set(self, v_xlast, x);
            Set(self, v_ylast, y);
            customers::LightCustomerUnder(self, other, x, y);
        }
    }
    if (game::Lt(mode(), 2)) {
        // Until the pointer has moved more than 6 from its start, a mere tap lights no customer.
        // This also runs during the chase.
        if (Is(self, v_can_give, 0) &&
            game::Gt(Distance(self, PointerX(self), PointerY(self), R(self, v_mouse_xstart), R(self, v_mouse_ystart)),
                     kDragSlack))
            Set(self, v_can_give, 1);
        if (game::Lt(R(self, v_image_angle), 0)) Set(self, v_image_angle, R(self, v_image_angle) + kTurn);
        if (game::Lt(R(self, v_image_xscale), 1)) {
            // The second test reads the scale again, so a snap to 1 is not followed by another
            // 0.025.
            if (game::Ge(R(self, v_image_xscale) + kGrowStep, 1)) Scale(self, 1);
            if (game::Lt(R(self, v_image_xscale), 1)) Scale(self, R(self, v_image_xscale) + kGrowStep);
        }
    }
    if (game::Eq(mode(), 2) && order::FadeServed(self, other)) return;
    if (game::Eq(mode(), 3)) {
        if (game::Gt(R(self, v_image_angle), kStartAngle)) Set(self, v_image_angle, R(self, v_image_angle) - kTurn);
        if (game::Gt(R(self, v_image_xscale), kSmall)) {
            if (game::Le(R(self, v_image_xscale) - kGrowStep, kSmall)) Scale(self, kSmall);
            if (game::Gt(R(self, v_image_xscale), kSmall)) Scale(self, R(self, v_image_xscale) - kGrowStep);
        }
        const double speed = R(self, v_speed);
        // Nearer than one step's travel counts as home, so the plate does not overshoot. The speed
        // must be above 0 for this to come true. It also shapes the sound: at 12 the gain is 1 and
        // the pitch 1.4 - 0.15 = 1.25, and a faster landing is louder and lower.
        if (game::Lt(Distance(self, R(self, v_x), R(self, v_y), R(self, v_xstart), R(self, v_ystart)), speed)) {
            kibbeh::SetPlace(R(self, v_to), kibbeh::kPiece);
            game::Call(b_instance_destroy, self, other);
            cola::Sound(self, asset::snd_kibbeh_home, 1, speed / kLandGain, 1.4 - speed / kLandPitch);
        }
    }
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_kibbeh_take_Create_0), VHL_FN(vhl_Object_obj_kibbeh_take_Step_1),
    VHL_FN(vhl_Object_obj_kibbeh_take_Other_10), VHL_FN(vhl_Object_obj_kibbeh_take_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
