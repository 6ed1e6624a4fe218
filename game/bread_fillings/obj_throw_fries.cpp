// obj_throw_fries: fries thrown from their box into the bread.
#include "game/bread_fillings/filling_throw.h"

namespace {
constexpr throws::Launches kLaunches{{{88.3, 13.5}, {93.5, 13}, {100.5, 13}}, {{89.5, 13.3}, {100, 13}}, {94, 13.3}};
// The same number goes to Which at creation and to FlatStep later, so both speak of the same
// filling; the fries box carries it as its number too.
constexpr int kFries = 4;
}  // namespace

GAME_EVENT(vhl_Object_obj_throw_fries_Create_0) {
    VHL_TRACE("vhl_Object_obj_throw_fries_Create_0");
    (void)other;
    // The level is read once and shared by the calls below, so the choice, the setup and the
    // launch agree on it.
    const double level = throws::Level();
    const int which = throws::Which(level, kFries);
    throws::FlatCreate(self, 75, level, which);
    throws::Launch(self, kLaunches, level, which);
}

GAME_EVENT(vhl_Object_obj_throw_fries_Step_0) {
    VHL_TRACE("vhl_Object_obj_throw_fries_Step_0");
    throws::FlatStep(self, other, kFries, 2.3, 710, asset::snd_fries_land);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_throw_fries_Create_0),
                                  VHL_FN(vhl_Object_obj_throw_fries_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
