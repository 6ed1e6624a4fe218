/*
 * Keeps the state of the juice rack's places and tells the knife holder when the first one fills.
 */
#include "game/drinks_side_stations/juice.h"

namespace {
int32_t v_to = -1, v_lang = -1;
// Index 0 is unused and stays unlinked, so place n is simply v_place[n].
int32_t v_place[5] = {-1, -1, -1, -1, -1};
const VhlVariableLink kVariables[] = {{"to", &v_to}, {"lang", &v_lang}, {"j1", &v_place[1]},
                                      {"j2", &v_place[2]}, {"j3", &v_place[3]}, {"j4", &v_place[4]}};
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

namespace juice {
int PlaceOf(QBObjectBase* glass) {
    const double to = game::Real(glass, v_to);
    for (int n = 1; n <= 4; ++n)
        if (game::Eq(to, n)) return n;
    return 0;
}

// Unlike SetPlace this does not check n, which must be 1 to 4.
double Place(int n) { return game::ObjReal(asset::obj_juice, v_place[n]); }

void SetPlace(int n, double state) {
    if (n >= 1 && n <= 4) game::ObjSetQuiet(asset::obj_juice, v_place[n], *game::Num(state));
}

void RelayoutKnife(QBObjectBase*& self, QBObjectBase*& other) {
    // The layout waits for the alarm in the next step; repeated calls in one step just set it
    // again.
    game::With(self, other, asset::obj_knife_click, [](QBObjectBase* holder) { game::SetAlarm(holder, 0, 1); });
}

void Fill(QBObjectBase*& self, QBObjectBase*& other, int n) {
    SetPlace(n, kFull);
    if (n == 1) RelayoutKnife(self, other);
}

// A language below 0 also gives frame 0.
double Frame() { return game::Gt(game::GReal(v_lang), 0) ? 1 : 0; }
}  // namespace juice
