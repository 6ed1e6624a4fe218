/*
 * Maps the kibbeh tray's place numbers to its variables and starts its squash, with PlaceIndex as
 * the guard for numbers that come from game values.
 */
#include "game/drinks_side_stations/kibbeh.h"

namespace {
int32_t v_k[kibbeh::kPlaces] = {-1, -1, -1, -1, -1, -1, -1, -1};
int32_t v_grow = -1, v_image_xscale = -1, v_image_yscale = -1;
const VhlVariableLink kVariables[] = {{"k1", &v_k[0]}, {"k2", &v_k[1]}, {"k3", &v_k[2]}, {"k4", &v_k[3]},
                                      {"k5", &v_k[4]}, {"k6", &v_k[5]}, {"k7", &v_k[6]}, {"k8", &v_k[7]},
                                      {"grow", &v_grow}, {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale}};
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

namespace kibbeh {

int PlaceIndex(double n) {
    // Comparing with each whole number turns 0, 9 or 2.5 into 0 instead of rounding it to a place.
    for (int i = 1; i <= kPlaces; ++i)
        if (game::Eq(n, i)) return i;
    return 0;
}

// Places count from 1 and the array from 0, so n must already be valid here.
int32_t PlaceVar(int n) { return v_k[n - 1]; }

double Place(QBObjectBase* tray, int n) { return game::Real(tray, PlaceVar(n)); }

void SetPlace(double n, double value) {
    // Index 0 ends the call before PlaceVar could read in front of the array.
    if (const int i = PlaceIndex(n)) game::ObjSetQuiet(asset::obj_pyrex, PlaceVar(i), *game::Num(value));
}

void Squash(QBObjectBase* tray, double grow, double scale) {
    vhl::SetReal(tray, v_grow, grow);
    vhl::SetReal(tray, v_image_xscale, scale);
    vhl::SetReal(tray, v_image_yscale, scale);
}

}  // namespace kibbeh
