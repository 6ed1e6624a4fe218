// obj_cola_cup_add: an empty cup on its way from the stack to place `to`. It tumbles out, flies to
// the place while it turns upright, drops in, marks the place taken and goes; at the top cup upgrade
// the landing also works that place's tap.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/drinks_side_stations/cola_station.h"

namespace {
// The ids start at -1 and nothing else in this file writes them. The table below hands their
// addresses to the registrar, so an id used here but left out of the table would stay at -1.
int32_t v_to = -1, v_mode = -1, v_xx = -1, v_yy = -1, v_image_speed = -1, v_image_angle = -1, v_image_xscale = -1,
        v_image_yscale = -1, v_x = -1, v_y = -1, v_depth = -1, v_speed = -1, v_sprite_index = -1,
        v_a_place = -1, v_b_place = -1, v_up_cup = -1;
const VhlVariableLink kVariables[] = {
    {"to", &v_to},       {"mode", &v_mode},     {"xx", &v_xx},       {"yy", &v_yy},
    {"image_speed", &v_image_speed}, {"image_angle", &v_image_angle}, {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}, {"x", &v_x}, {"y", &v_y},      {"depth", &v_depth},
    {"speed", &v_speed}, {"sprite_index", &v_sprite_index}, {"a_place", &v_a_place}, {"b_place", &v_b_place},
    {"up_cup", &v_up_cup}};
using namespace game::builtins;

// All three colour channels are at 255, so as a blend it leaves the sprite's own colours as they
// are.
constexpr double kWhite = 16777215;
constexpr double kStartAngle = 120, kStartScale = 1.2, kFallTurn = 5, kFallShrink = 0.02, kFallEnds = 800;
// The cup aims 45 below the machine's y and then drops 20, so it comes to rest at 65, the same
// height to which obj_cola_cup_take flies a cup back.
constexpr double kFlyDepth = -12, kPlaceY = 45, kFlySpeed = 10, kDrop = 4, kDropDepth = 20;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Scale;
}  // namespace

GAME_EVENT(vhl_Object_obj_cola_cup_add_Create_0) {
    VHL_TRACE("vhl_Object_obj_cola_cup_add_Create_0");
    Set(self, v_image_speed, 0);
    Set(self, v_image_angle, kStartAngle);
    Scale(self, kStartScale);
    Set(self, v_mode, 0);
    // Direction 210 is left and downwards: GameMaker counts angles counter-clockwise from the
    // right, and y grows down the screen. That is why the fall can end on a y test.
    game::Call(b_motion_set, self, other, {210, 6});
    cola::Sound(self, asset::snd_cup_throw, 1, 1, cola::Random(self, 0.9, 1.1));
    cola::Sound(self, asset::snd_cup_throw_2, 1, 0.35, cola::Random(self, 1.2, 1.3));
}

GAME_EVENT(vhl_Object_obj_cola_cup_add_Step_0) {
    VHL_TRACE("vhl_Object_obj_cola_cup_add_Step_0");
    const double mode = R(self, v_mode);
    const bool toA = game::Eq(R(self, v_to), 1), toB = game::Eq(R(self, v_to), 2);
    if (game::Eq(mode, 0)) {
        Set(self, v_image_angle, R(self, v_image_angle) + kFallTurn);
        if (game::Gt(R(self, v_image_xscale), 1)) {
            Set(self, v_image_xscale, R(self, v_image_xscale) - kFallShrink);
            Set(self, v_image_yscale, R(self, v_image_yscale) - kFallShrink);
        }
        // Until y has passed 800 the cup keeps its first motion; the target is worked out only
        // once, on the step that leaves mode 0.
        if (!game::Gt(R(self, v_y), kFallEnds)) return;
        Set(self, v_mode, 1);
        Scale(self, 1);
        Set(self, v_depth, kFlyDepth);
        const double mx = game::ObjReal(asset::obj_cola_machine, v_x), my = game::ObjReal(asset::obj_cola_machine, v_y);
        if (toA) Set(self, v_xx, mx - 36);
        if (toB) Set(self, v_xx, mx + 36);
        Set(self, v_yy, my + kPlaceY);
        game::Call(b_move_towards_point, self, other, {R(self, v_xx), R(self, v_yy), kFlySpeed});
    } else if (game::Eq(mode, 1)) {
        const double turn = toA ? 7 : toB ? 8 : 0;
        // Upright at exactly 0: a turn that would complete the circle ends it.
        if (!game::Eq(R(self, v_image_angle), 0)) {
            // With a turn of 7, an angle of 350 goes to 357, and the next step sees 364 and sets
            // 0. Without this the angle would step past the full circle and the test for 0 would
            // not stop it.
            if (game::Ge(R(self, v_image_angle) + turn, 360)) Set(self, v_image_angle, 0);
            if (!game::Eq(R(self, v_image_angle), 0)) Set(self, v_image_angle, R(self, v_image_angle) + turn);
        }
        const double xx = R(self, v_xx), yy = R(self, v_yy);
        // Closer than one step of flight, so another move would carry the cup past the target. It
        // is put exactly on it, because the drop is measured from yy.
        if (game::Lt(game::CallReal(b_point_distance, self, other, {R(self, v_x), R(self, v_y), xx, yy}),
                     R(self, v_speed))) {
            Set(self, v_mode, 2);
            Set(self, v_speed, 0);
            Set(self, v_x, xx);
            Set(self, v_y, yy);
        }
    } else if (game::Eq(mode, 2)) {
        Set(self, v_y, R(self, v_y) + kDrop);
        // The test looks one step ahead. Starting at yy, the cup stands at yy + 16 after four
        // steps, where 20 > 20 fails, and lands on the fifth at yy + 20.
        if (!game::Gt(R(self, v_y) + kDrop, R(self, v_yy) + kDropDepth)) return;
        const bool startsTap = game::Eq(game::GReal(v_up_cup), 2);
        if (toA || toB) {
            // The place must read 1 before the tap is worked: PressTap in obj_cola_machine opens
            // no stream over a place that is 0.
            game::ObjSetQuiet(asset::obj_cola_machine, toA ? v_a_place : v_b_place, *game::Num(1));
            // User events 0 and 1 are the machine's Other_10 and Other_11, the same ones a press
            // on the taps runs.
            if (startsTap)
                game::With(self, other, asset::obj_cola_machine,
                           [&](QBObjectBase* machine) { game::Call(b_event_user, machine, other, {toA ? 0 : 1}); });
        }
        game::Call(b_instance_destroy, self, other);
        cola::Sound(self, asset::snd_cup_place, 1, 1, cola::Random(self, 0.95, 1.05));
    }
}

// The cup, then its frame 1 over it with the same placement.
GAME_EVENT(vhl_Object_obj_cola_cup_add_Draw_0) {
    VHL_TRACE("vhl_Object_obj_cola_cup_add_Draw_0");
    game::Call(b_draw_self, self, other);
    game::Call(b_draw_sprite_ext, self, other,
               {R(self, v_sprite_index), 1, R(self, v_x), R(self, v_y), R(self, v_image_xscale),
                R(self, v_image_yscale), R(self, v_image_angle), kWhite, 1});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_cola_cup_add_Create_0), VHL_FN(vhl_Object_obj_cola_cup_add_Step_0),
                                  VHL_FN(vhl_Object_obj_cola_cup_add_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
