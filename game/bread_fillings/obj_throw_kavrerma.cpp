// obj_throw_kavrerma: meat slices thrown side by side from the meat box into the bread. The middle
// slice is the throw's own sprite and grows; the others keep full size, and for a whole portion they
// fan out as they fly.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/bread_fillings/filling_throw.h"

namespace {
int32_t v_image_speed = -1, v_image_index = -1, v_image_angle = -1, v_sprite_index = -1, v_x = -1, v_y = -1,
        v_xx = -1;
// Element k holds the variable named with k + 1: v_index[0] is index1. The frame and the turn of
// one side slice share the same k.
int32_t v_index[8] = {-1, -1, -1, -1, -1, -1, -1, -1}, v_angle[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"image_speed", &v_image_speed}, {"image_index", &v_image_index}, {"image_angle", &v_image_angle},
    {"sprite_index", &v_sprite_index}, {"x", &v_x}, {"y", &v_y}, {"xx", &v_xx},
    {"index1", &v_index[0]}, {"index2", &v_index[1]}, {"index3", &v_index[2]}, {"index4", &v_index[3]},
    {"index5", &v_index[4]}, {"index6", &v_index[5]}, {"index7", &v_index[6]}, {"index8", &v_index[7]},
    {"angle1", &v_angle[0]}, {"angle2", &v_angle[1]}, {"angle3", &v_angle[2]}, {"angle4", &v_angle[3]},
    {"angle5", &v_angle[4]}, {"angle6", &v_angle[5]}, {"angle7", &v_angle[6]}, {"angle8", &v_angle[7]}};
using namespace game::builtins;

constexpr throws::Launches kLaunches{{{45, 20}, {45, 18.8}, {45, 17.3}}, {{45, 19.8}, {45, 17.6}}, {46, 18.6}};
constexpr int kMeat = 1;
constexpr double kTurn = 8, kFan = 1.3, kFanStop = 48, kTries = 10, kWhite = 0xFFFFFF;

// irandom includes its upper bound, so n = 10 gives one of eleven whole numbers, 0 to 10.
double Irandom(QBObjectBase* self, double n) { return game::CallReal(b_irandom, self, self, {n}); }

// The middle slice and `extra` more: up to ten draws for frames that differ pairwise (the last draw
// stands after ten), then a random turn for each.
void Slices(QBObjectBase* self, int extra) {
    // Each pass writes its frames straight to the instance, so whatever the last pass drew is what
    // stays.
    for (double tries = 0; game::Lt(tries, kTries); ++tries) {
        // Room for the middle slice and three more, so `extra` may be 3 at most; the nine slices
        // of level 2 are drawn in Create instead.
        double frames[4];
        frames[0] = Irandom(self, 10);
        vhl::SetReal(self, v_image_index, frames[0]);
        for (int k = 0; k < extra; ++k) {
            frames[k + 1] = Irandom(self, 10);
            vhl::SetReal(self, v_index[k], frames[k + 1]);
        }
        bool different = true;
        // With extra = 2 the pairs are (0,1), (0,2) and (1,2): frames 4, 7, 4 fail on the second
        // pair, and all three are drawn again.
        for (int a = 0; a <= extra; ++a)
            for (int b = a + 1; b <= extra; ++b) different = different && !game::Eq(frames[a], frames[b]);
        // This ends the loop: the increment makes tries 11, which is no longer below 10.
        if (different) tries = kTries;
    }
    vhl::SetReal(self, v_image_angle, Irandom(self, 360));
    for (int k = 0; k < extra; ++k) vhl::SetReal(self, v_angle[k], Irandom(self, 360));
}

// Turns v_angle[from] up to v_angle[to - 1]. Angles may run below zero: 5 becomes -3, the same
// direction as 357.
void TurnSlices(QBObjectBase* self, int from, int to) {
    for (int k = from; k < to; ++k) vhl::SetReal(self, v_angle[k], game::Real(self, v_angle[k]) - kTurn);
}

// Scale 1 is passed on purpose: the instance's own scale reaches only draw_self, so the side
// slices do not grow with the middle one.
void DrawSlice(QBObjectBase* self, QBObjectBase* other, int k, double x) {
    game::Call(b_draw_sprite_ext, self, other,
               {game::Value(self, v_sprite_index), game::Value(self, v_index[k]), x, game::Real(self, v_y), 1, 1,
                game::Value(self, v_angle[k]), kWhite, 1});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_throw_kavrerma_Create_0) {
    VHL_TRACE("vhl_Object_obj_throw_kavrerma_Create_0");
    (void)other;
    // Stops the runtime's animation, or the randomly drawn frame would change in flight.
    vhl::SetReal(self, v_image_speed, 0);
    game::self_values::Scale(self, 0.7);
    const double level = throws::Level();
    if (game::Eq(level, 0)) Slices(self, 2);
    if (game::Eq(level, 1)) Slices(self, 3);
    // Nine slices share eleven possible frames here, so they are drawn without the test for
    // differing frames.
    if (game::Eq(level, 2)) {
        vhl::SetReal(self, v_xx, 0);
        vhl::SetReal(self, v_image_index, Irandom(self, 10));
        for (int32_t id : v_index) vhl::SetReal(self, id, Irandom(self, 10));
        vhl::SetReal(self, v_image_angle, Irandom(self, 360));
        for (int32_t id : v_angle) vhl::SetReal(self, id, Irandom(self, 360));
    }
    throws::Launch(self, kLaunches, level, throws::Which(level, kMeat));
}

GAME_EVENT(vhl_Object_obj_throw_kavrerma_Step_0) {
    VHL_TRACE("vhl_Object_obj_throw_kavrerma_Step_0");
    throws::Turn(self, kTurn);
    // All three levels have the first two side slices, so they turn before the level is known; the
    // third is added for level 1 and the third to eighth for level 2.
    TurnSlices(self, 0, 2);
    throws::Fall(self);
    throws::GrowToFull(self);
    const double level = throws::Level();
    if (game::Eq(level, 1)) TurnSlices(self, 2, 3);
    if (game::Eq(level, 2)) {
        // The test comes before the addition, so the fan ends slightly past its stop: 36 steps
        // give 46.8, the 37th gives 48.1, and then it holds.
        if (game::Lt(game::Real(self, v_xx), kFanStop)) vhl::SetReal(self, v_xx, game::Real(self, v_xx) + kFan);
        TurnSlices(self, 2, 8);
    }
    if (game::Eq(level, 0) || game::Eq(level, 1) || game::Eq(level, 2))
        throws::Landed(self, other, kMeat, 738, asset::snd_meat_land);
}

// Slices drawn later lie on top.
GAME_EVENT(vhl_Object_obj_throw_kavrerma_Draw_0) {
    VHL_TRACE("vhl_Object_obj_throw_kavrerma_Draw_0");
    const double level = throws::Level();
    const double x = game::Real(self, v_x);
    if (game::Eq(level, 0) || game::Eq(level, 1)) {
        // The row runs from right to left in steps of 20 px, with the instance's own sprite
        // second; level 1 only lengthens it on the left.
        DrawSlice(self, other, 0, x + 20);
        game::Call(b_draw_self, self, other);
        DrawSlice(self, other, 1, x - 20);
        if (game::Eq(level, 1)) DrawSlice(self, other, 2, x - 40);
    }
    if (game::Eq(level, 2)) {
        const double xx = game::Real(self, v_xx);
        // Neighbours lie 7 + xx / 4 px apart. At xx = 0 the outermost slice is at x + 28; at xx =
        // 48.1 it is at x + 76.1.
        for (int k = 0; k < 4; ++k) DrawSlice(self, other, k, x + 7 * (4 - k) + 0.25 * (4 - k) * xx);
        game::Call(b_draw_self, self, other);
        // The left side mirrors the right: k = 4 lies next to the middle and k = 7 is outermost,
        // at x - 28 - xx.
        for (int k = 4; k < 8; ++k) DrawSlice(self, other, k, x - 7 * (k - 3) - 0.25 * (k - 3) * xx);
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_throw_kavrerma_Create_0),
                                  VHL_FN(vhl_Object_obj_throw_kavrerma_Step_0),
                                  VHL_FN(vhl_Object_obj_throw_kavrerma_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
