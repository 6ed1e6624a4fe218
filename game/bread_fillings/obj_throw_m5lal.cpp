// obj_throw_m5lal: pickles thrown from their box into the bread.
#include "game/bread_fillings/filling_throw.h"

namespace {
int32_t v_y = -1;
const VhlVariableLink kVariables[] = {{"y", &v_y}};
constexpr throws::Launches kLaunches{{{54, 17.43}, {57, 16.5}, {61, 15.3}}, {{55, 17}, {59, 15.4}}, {57, 16.2}};
constexpr int kPickles = 2;
}  // namespace

GAME_EVENT(vhl_Object_obj_throw_m5lal_Create_0) {
    VHL_TRACE("vhl_Object_obj_throw_m5lal_Create_0");
    (void)other;
    const double level = throws::Level();
    const int which = throws::Which(level, kPickles);
    throws::FlatCreate(self, 75, level, which);
    // The second half and the whole portion leave flatter; the whole one a little higher.
    if (game::Eq(level, 1) && which == 1) throws::Turn(self, 5);
    if (game::Eq(level, 2)) {
        throws::Turn(self, 4);
        vhl::SetReal(self, v_y, game::Real(self, v_y) - 5);
    }
    throws::Launch(self, kLaunches, level, which);
}

GAME_EVENT(vhl_Object_obj_throw_m5lal_Step_0) {
    VHL_TRACE("vhl_Object_obj_throw_m5lal_Step_0");
    throws::FlatStep(self, other, kPickles, 2.25, 684, asset::snd_pickles_land);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_throw_m5lal_Create_0),
                                  VHL_FN(vhl_Object_obj_throw_m5lal_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
