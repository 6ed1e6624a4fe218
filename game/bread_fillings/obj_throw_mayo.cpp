// obj_throw_mayo: a blob of mayonnaise thrown from its box into the bread; it animates, turns at its
// own rate and grows for its first 25 steps only.
#include "game/base/self_values.h"
#include "game/bread_fillings/filling_throw.h"

namespace {
// image_angle is the current direction, while `angle` is the turn added per step and stays as
// Create set it.
int32_t v_image_angle = -1, v_image_speed = -1, v_image_index = -1, v_angle = -1, v_count = -1;
const VhlVariableLink kVariables[] = {{"image_angle", &v_image_angle}, {"image_speed", &v_image_speed},
                                      {"image_index", &v_image_index}, {"angle", &v_angle}, {"count", &v_count}};
constexpr throws::Launches kLaunches{{{68, 14}, {72, 12.7}, {78, 11.7}}, {{67, 13.3}, {76, 11.9}}, {72, 12.7}};
constexpr int kMayo = 3;
// The turn per step of each throw, by level.
constexpr double kTurn0[3] = {4.2, 4.4, 4.6}, kTurn1[2] = {4.1, 4.5}, kTurn2 = 4.3;
// A smaller blob for a smaller part of the portion.
constexpr double kScale = 0.75, kShrink[3] = {0.4, 0.25, 0.1};
// From frame 0 the frames change at steps 6, 11, 16, 21 and 26, the last change reaching frame 5.
constexpr double kGrowSteps = 25, kFirstFrame = 6, kFrameSteps = 5, kLastFrame = 5;
}  // namespace

GAME_EVENT(vhl_Object_obj_throw_mayo_Create_0) {
    VHL_TRACE("vhl_Object_obj_throw_mayo_Create_0");
    (void)other;
    const double level = throws::Level();
    vhl::SetReal(self, v_image_angle, 85);
    // The frames are advanced by alarm 0 alone, so the runtime's own animation has to stand still.
    vhl::SetReal(self, v_image_speed, 0);
    double scale = kScale;
    // The starting scale becomes 0.35, 0.5 or 0.65 for levels 0, 1 and 2; any other level keeps
    // 0.75.
    for (int k = 0; k < 3; ++k)
        if (game::Eq(level, k)) scale -= kShrink[k];
    game::self_values::Scale(self, scale);
    game::SetAlarm(self, 0, kFirstFrame);
    vhl::SetReal(self, v_count, 0);
    const int which = throws::Which(level, kMayo);
    // The number indexes the turn tables, so a negative one must not get there.
    if (which >= 0) {
        if (game::Eq(level, 0)) vhl::SetReal(self, v_angle, kTurn0[which]);
        if (game::Eq(level, 1)) vhl::SetReal(self, v_angle, kTurn1[which]);
        if (game::Eq(level, 2)) vhl::SetReal(self, v_angle, kTurn2);
    }
    throws::Launch(self, kLaunches, level, which);
}

GAME_EVENT(vhl_Object_obj_throw_mayo_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_throw_mayo_Alarm_0");
    (void)other;
    vhl::SetReal(self, v_image_index, game::Real(self, v_image_index) + 1);
    // The alarm is set again until the index is exactly 5, so the blob keeps its last frame for
    // the rest of the flight.
    if (!game::Eq(game::Real(self, v_image_index), kLastFrame)) game::SetAlarm(self, 0, kFrameSteps);
}

GAME_EVENT(vhl_Object_obj_throw_mayo_Step_0) {
    VHL_TRACE("vhl_Object_obj_throw_mayo_Step_0");
    throws::Fall(self);
    throws::Turn(self, game::Real(self, v_angle));
    // The count is tested before it rises, so the values 0 to 24 give 25 growing steps. It goes on
    // counting afterwards without further effect.
    if (game::Lt(game::Real(self, v_count), kGrowSteps)) throws::Grow(self);
    vhl::SetReal(self, v_count, game::Real(self, v_count) + 1);
    throws::Landed(self, other, kMayo, 750, asset::snd_mayo_land);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_throw_mayo_Create_0), VHL_FN(vhl_Object_obj_throw_mayo_Alarm_0),
                                  VHL_FN(vhl_Object_obj_throw_mayo_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
