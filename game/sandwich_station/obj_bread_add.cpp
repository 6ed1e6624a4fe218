// obj_bread_add: the roll the feeder throws. It leaves small and tilted, grows, rises and falls while
// it turns, sounds once just before it lands, slides a little while its frames run back, and then puts
// the hidden bread where it lies and shows it.
#include "game/base/builtins.h"
#include "game/sandwich_station/station.h"

namespace {
// Runs a three-stage flight kept in `mode`: Create sets up the throw and stage 1, Step goes to 2
// once the opening frames have run and to 3 on landing, and stage 3 ends the instance. Step reads
// `mode` once before it picks a branch, so a change of stage takes effect on the next step.
// Growing and turning stand outside the stages. The roll only moves and shows obj_bread and
// creates none, so the bread has to exist before the roll is done.
int32_t v_mode = -1, v_played_snd = -1, v_image_xscale = -1, v_image_yscale = -1, v_image_speed = -1,
        v_image_angle = -1, v_image_index = -1, v_vspeed = -1, v_speed = -1, v_x = -1, v_y = -1, v_depth = -1,
        v_visible = -1;
const VhlVariableLink kVariables[] = {
    {"mode", &v_mode}, {"played_snd", &v_played_snd}, {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}, {"image_speed", &v_image_speed}, {"image_angle", &v_image_angle},
    {"image_index", &v_image_index}, {"vspeed", &v_vspeed}, {"speed", &v_speed}, {"x", &v_x}, {"y", &v_y},
    {"depth", &v_depth}, {"visible", &v_visible}};
using namespace game::builtins;

constexpr double kStartScale = 0.6, kGrow = 0.03, kGravity = 2, kLastFrame = 9, kSoundY = 680, kLandY = 700;

void Add(QBObjectBase* self, int32_t id, double by) { vhl::SetReal(self, id, game::Real(self, id) + by); }
}  // namespace

GAME_EVENT(vhl_Object_obj_bread_add_Create_0) {
    VHL_TRACE("vhl_Object_obj_bread_add_Create_0");
    vhl::SetReal(self, v_image_xscale, kStartScale);
    vhl::SetReal(self, v_image_yscale, kStartScale);
    vhl::SetReal(self, v_image_speed, 0);
    game::SetAlarm(self, 0, 2);
    vhl::SetReal(self, v_image_angle, 40);
    // Direction 50 at speed 27 is up and to the right. vspeed starts near -20.7, so with 2 added
    // per step it turns positive after 11 steps.
    game::Call(b_motion_set, self, other, {50, 27});
    vhl::SetReal(self, v_mode, 1);
    vhl::SetReal(self, v_played_snd, 0);
}

GAME_EVENT(vhl_Object_obj_bread_add_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_bread_add_Alarm_0");
    (void)other;
    vhl::SetReal(self, v_image_speed, 1);
}

GAME_EVENT(vhl_Object_obj_bread_add_Step_0) {
    VHL_TRACE("vhl_Object_obj_bread_add_Step_0");
    const double xscale = game::Real(self, v_image_xscale);
    if (game::Lt(xscale, 1)) {
        // The sum is tested before it is added so that the scale ends on exactly 1: 13 steps take
        // 0.6 to 0.99, and the 14th sets 1 where adding would give 1.02.
        if (game::Lt(xscale + kGrow, 1)) {
            Add(self, v_image_xscale, kGrow);
            Add(self, v_image_yscale, kGrow);
        } else {
            vhl::SetReal(self, v_image_xscale, 1);
            vhl::SetReal(self, v_image_yscale, 1);
        }
    }
    const double vspeed = game::Real(self, v_vspeed), angle = game::Real(self, v_image_angle);
    // The 11 rising steps turn 40 down to 18; falling then takes off 3 a step and stops at 0, so
    // the roll is level after 6 more.
    if (game::Lt(vspeed, 0)) Add(self, v_image_angle, -2);
    if (game::Ge(vspeed, 0) && game::Gt(angle, 0)) vhl::SetReal(self, v_image_angle, game::Gt(angle - 3, 0) ? angle - 3 : 0);
    const double mode = game::Real(self, v_mode);
    if (game::Eq(mode, 1)) {
        Add(self, v_vspeed, kGravity);
        // Compared for equality, so the animation has to land on frame 9 itself; passing over it
        // would leave the roll in stage 1.
        if (game::Eq(game::Real(self, v_image_index), kLastFrame)) {
            vhl::SetReal(self, v_mode, 2);
            vhl::SetReal(self, v_image_speed, 0);
        }
    } else if (game::Eq(mode, 2)) {
        Add(self, v_vspeed, kGravity);
        // Separate from the landing test below: a fall that jumps from above 680 to beyond 700 in
        // one step still sounds, and `played_snd` keeps it to once.
        if (game::Gt(game::Real(self, v_y), kSoundY) && game::Eq(game::Real(self, v_played_snd), 0)) {
            vhl::SetReal(self, v_played_snd, 1);
            Station_PlaySound(self, asset::snd_roll_fly_land, 0.8, Station_Random(self, 0.95, 1.05));
        }
        if (game::Gt(game::Real(self, v_y), kLandY)) {
            vhl::SetReal(self, v_depth, -4);
            vhl::SetReal(self, v_mode, 3);
            // Stops the sideways drift as well as the fall. y is not set to 700, so the roll stays
            // wherever this step found it.
            vhl::SetReal(self, v_speed, 0);
            Add(self, v_image_index, -1);
            vhl::SetReal(self, v_image_speed, -1);
        }
    } else if (game::Eq(mode, 3)) {
        Add(self, v_x, 1);
        if (!game::Eq(game::Real(self, v_image_index), 0)) return;
        const double x = game::Real(self, v_x), y = game::Real(self, v_y);
        game::With(self, other, asset::obj_bread, [&](QBObjectBase* bread) {
            vhl::SetReal(bread, v_x, game::CallReal(b_round, bread, other, {x}));
            vhl::SetReal(bread, v_y, game::CallReal(b_round, bread, other, {y}));
            vhl::SetReal(bread, v_visible, 1);
        });
        game::Call(b_instance_destroy, self, other);
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_bread_add_Create_0), VHL_FN(vhl_Object_obj_bread_add_Alarm_0),
                                  VHL_FN(vhl_Object_obj_bread_add_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
