/*
 * Moves a thrown filling from the box to the bread and updates the bread's picture when it lands.
 * Level and Which identify the throw, Launch gives it its first motion, and FlatStep then drives
 * it each step until Landed destroys it. The bread holds two values per filling: the count,
 * already raised when the throw starts, and the picture index, which changes here on landing.
 */
#include "game/bread_fillings/filling_throw.h"

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_image_speed = -1, v_image_index = -1, v_image_angle = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_y = -1, v_vspeed = -1, v_up_fill = -1;
int32_t v_fill[4] = {-1, -1, -1, -1}, v_fill_index[4] = {-1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"image_speed", &v_image_speed}, {"image_index", &v_image_index}, {"image_angle", &v_image_angle},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"y", &v_y}, {"vspeed", &v_vspeed},
    {"up_fill", &v_up_fill}, {"fill_1", &v_fill[0]}, {"fill_2", &v_fill[1]}, {"fill_3", &v_fill[2]},
    {"fill_4", &v_fill[3]}, {"fill_1_index", &v_fill_index[0]}, {"fill_2_index", &v_fill_index[1]},
    {"fill_3_index", &v_fill_index[2]}, {"fill_4_index", &v_fill_index[3]}};
using namespace game::builtins;
using game::self_values::Scale;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

constexpr double kGrowth = 0.01, kFullSize = 1;
}  // namespace

namespace throws {

double Level() { return game::GReal(v_up_fill); }

// Matches the count after the serve: at level 0 counts 1, 2, 3 give 0, 1, 2, and at level 1 counts
// 1.5 and 3 give 0 and 1. A count that fits no step, such as 1 at level 1, gives -1.
int Which(double level, int n) {
    if (game::Eq(level, 2)) return 0;
    const double count = game::ObjReal(asset::obj_bread, v_fill[n - 1]);
    if (game::Eq(level, 0))
        for (int k = 0; k < 3; ++k)
            if (game::Eq(count, k + 1)) return k;
    if (game::Eq(level, 1))
        for (int k = 0; k < 2; ++k)
            if (game::Eq(count, 1.5 * (k + 1))) return k;
    return -1;
}

void Launch(QBObjectBase* self, const Launches& table, double level, int which) {
    if (which < 0) return;
    // Stays null for a level other than 0, 1 or 2, and then the motion is left alone.
    const double* launch = nullptr;
    if (game::Eq(level, 0)) launch = table.level0[which];
    if (game::Eq(level, 1)) launch = table.level1[which];
    if (game::Eq(level, 2)) launch = table.level2;
    // Each table row is a direction in degrees followed by a speed, the order motion_set takes.
    if (launch) game::Call(b_motion_set, self, self, {launch[0], launch[1]});
}


void Fall(QBObjectBase* self) { vhl::SetReal(self, v_vspeed, game::Real(self, v_vspeed) + 1); }

void Grow(QBObjectBase* self) {
    vhl::SetReal(self, v_image_xscale, game::Real(self, v_image_xscale) + kGrowth);
    vhl::SetReal(self, v_image_yscale, game::Real(self, v_image_yscale) + kGrowth);
}

void GrowToFull(QBObjectBase* self) {
    // Only the x scale is tested, so both scales must start equal to finish together. From 0.7 it
    // takes about 30 steps.
    if (game::Lt(game::Real(self, v_image_xscale), kFullSize)) Grow(self);
}

// Angles grow counter-clockwise, so a positive amount turns the filling clockwise.
void Turn(QBObjectBase* self, double by) { vhl::SetReal(self, v_image_angle, game::Real(self, v_image_angle) - by); }

bool Landed(QBObjectBase* self, QBObjectBase* other, int n, double line, double sound) {
    // Looks at where the speed will carry it next: at y 700 with speed 15 and a line at 710, 715
    // is past it and it lands now.
    if (!game::Gt(game::Real(self, v_y) + game::Real(self, v_vspeed), line)) return false;
    const int32_t index = v_fill_index[n - 1];
    const double level = Level();
    game::With(self, other, asset::obj_bread, [&](QBObjectBase* bread) {
        if (game::Eq(level, 0)) vhl::SetReal(bread, index, game::Real(bread, index) + 1);
        if (game::Eq(level, 1)) {
            // The first half shows frame 3 and the second frame 2 (meat: 4), whichever lands first.
            if (game::Eq(game::Real(bread, index), 3)) vhl::SetReal(bread, index, n == 1 ? 4 : 2);
            // This test must follow the one for 3; the other way round, a first landing would go
            // from -1 to 3 and on to the second frame at once.
            if (game::Eq(game::Real(bread, index), -1)) vhl::SetReal(bread, index, 3);
        }
        if (game::Eq(level, 2)) vhl::SetReal(bread, index, 2);
    });
    const double gain = Station_Random(self, 0.7, 0.9);
    const double pitch = Station_Random(self, 0.9, 1.1);
    Station_PlaySound(self, sound, gain, pitch);
    game::Call(b_instance_destroy, self, other);
    return true;
}

// Level 0 uses frames 0 to 2, level 1 frames 3 and 4, and level 2 frame 5.
double FlatFrame(double level, int which) {
    if (game::Eq(level, 0)) return which;
    if (game::Eq(level, 1)) return 3 + which;
    return 5;
}

void FlatCreate(QBObjectBase* self, double angle, double level, int which) {
    vhl::SetReal(self, v_image_angle, angle);
    vhl::SetReal(self, v_image_speed, 0);
    Scale(self, 0.7);
    if (which >= 0) vhl::SetReal(self, v_image_index, FlatFrame(level, which));
}

void FlatStep(QBObjectBase* self, QBObjectBase* other, int n, double turn, double line, double sound) {
    // Falling comes first so the landing test sees this step's speed; landing comes last because
    // it may destroy the instance.
    Fall(self);
    Turn(self, turn);
    GrowToFull(self);
    Landed(self, other, n, line, sound);
}

}  // namespace throws
