// obj_fryer_smokes: fourteen puffs of smoke over the fryer, released one by one, each fading in and
// out over 36 steps and placed again; once the run is over the even puffs stand still unseen, and
// once the end is scheduled no puff is placed again.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/fries_station/fries.h"

namespace {
constexpr int kPuffs = 14;
// Entry n belongs to puff n + 1, so even indexes here are the odd-numbered puffs. Alpha (a) moves
// by the sign in m, dir is the sideways drift per step and s the scale.
int32_t v_px[kPuffs], v_py[kPuffs], v_pi[kPuffs], v_pa[kPuffs], v_pm[kPuffs], v_pdir[kPuffs], v_ps[kPuffs];
int32_t v_i1spd = -1, v_turn = -1, v_x = -1, v_y = -1, v_timer = -1;
#define PUFF(n)                                                                                        \
    {"i" #n "x", &v_px[n - 1]}, {"i" #n "y", &v_py[n - 1]}, {"i" #n "i", &v_pi[n - 1]},                 \
        {"i" #n "a", &v_pa[n - 1]}, {"i" #n "m", &v_pm[n - 1]}, {"i" #n "dir", &v_pdir[n - 1]},         \
        {"i" #n "s", &v_ps[n - 1]}
const VhlVariableLink kVariables[] = {PUFF(1),  PUFF(2),  PUFF(3),  PUFF(4),  PUFF(5),  PUFF(6),
                                      PUFF(7),  PUFF(8),  PUFF(9),  PUFF(10), PUFF(11), PUFF(12),
                                      PUFF(13), PUFF(14), {"i1spd", &v_i1spd}, {"turn", &v_turn},
                                      {"x", &v_x},        {"y", &v_y},         {"timer", &v_timer}};
#undef PUFF
using namespace game::builtins;

// Alpha climbs by 0.05 a step, so it takes 18 steps to reach 0.9 and 18 more to return to 0.
constexpr double kFade = 0.05, kPeak = 0.9, kGrow = 0.005;

using game::self_values::Add;

// Draws in the order x, y, frame, puff 1's speed, drift, scale, sign. The first drift may be any
// size; every later one is at least 0.2 to either side.
void Place(QBObjectBase* self, int n, bool first) {
    const double x = game::Real(self, v_x), y = game::Real(self, v_y);
    vhl::SetReal(self, v_px[n], game::CallReal(b_irandom_range, self, self, {x - 45, x + 40}));
    vhl::SetReal(self, v_py[n], game::CallReal(b_irandom_range, self, self, {y - 100, y - 95}));
    vhl::SetReal(self, v_pi[n], game::CallReal(b_irandom, self, self, {8}));
    vhl::SetReal(self, v_pa[n], 0);
    vhl::SetReal(self, v_pm[n], 1);
    // Only puff 1 has a rise speed of its own, drawn anew at each placing. Update moves the others
    // up by 1.
    if (n == 0) vhl::SetReal(self, v_i1spd, Station_Random(self, 1, 2.5));
    if (first) {
        vhl::SetReal(self, v_pdir[n], Station_Random(self, -0.5, 0.5));
    } else {
        // Both sides are drawn before one is chosen, so each later placing uses up two random
        // numbers here whichever side wins. Skipping one would shift the draws that follow.
        const double left = Station_Random(self, -0.5, -0.2), right = Station_Random(self, 0.2, 0.5);
        vhl::SetReal(self, v_pdir[n], game::CallReal(b_choose, self, self, {left, right}));
    }
    vhl::SetReal(self, v_ps[n], Station_Random(self, 0.4, 0.7));
    // A negative scale flips the sprite on both axes, for variety. As kGrow is added whatever the
    // sign, a puff at 0.5 grows to 0.68 over its 36 steps while one at -0.5 goes to -0.32.
    if (game::Eq(game::CallReal(b_choose, self, self, {1, -1}), -1)) vhl::SetReal(self, v_ps[n], -game::Real(self, v_ps[n]));
}

void Update(QBObjectBase* self, int n) {
    const double rise = n == 0 ? game::Real(self, v_i1spd) : 1;
    Add(self, v_ps[n], kGrow);
    Add(self, v_py[n], -rise);
    Add(self, v_px[n], game::Real(self, v_pdir[n]));
    Add(self, v_pa[n], game::Real(self, v_pm[n]) * kFade);
    if (game::Ge(game::Real(self, v_pa[n]), kPeak)) vhl::SetReal(self, v_pm[n], -1);
    // A puff is placed again only when its fade-out has reached zero and alarm 1 is idle, which
    // reads -1. With alarm 1 running, a spent puff stays unseen until Alarm_1 destroys the object.
    if (game::Eq(game::Real(self, v_pm[n]), -1) && game::Le(game::Real(self, v_pa[n]), 0) &&
        game::Eq(game::Alarm(self, 1), -1))
        Place(self, n, false);
}

// Turn counts the released puffs from 1, so index 2, which is puff 3, starts moving when turn
// reaches 3.
bool Released(QBObjectBase* self, int n) { return game::Ge(game::Real(self, v_turn), n + 1); }
bool FryerDone() { return game::Eq(game::ObjReal(asset::obj_fryer, v_timer), 0); }

void Draw(QBObjectBase* self, QBObjectBase* other, int n) {
    const double s = game::Real(self, v_ps[n]);
    game::Call(b_draw_sprite_ext, self, other,
               {asset::spr_smoke, game::Real(self, v_pi[n]), game::Real(self, v_px[n]), game::Real(self, v_py[n]), s,
                s, 0, 16777215, game::Real(self, v_pa[n])});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_fryer_smokes_Create_0) {
    VHL_TRACE("vhl_Object_obj_fryer_smokes_Create_0");
    (void)other;
    vhl::SetReal(self, v_turn, 1);
    // The first release comes after 2 steps and the later ones 2 or 3 steps apart, so turn gets
    // from 1 to 14 in 26 to 38 steps.
    game::SetAlarm(self, 0, 2);
    // All puffs are placed at once with alpha 0, so those not yet released can be drawn without
    // showing.
    for (int n = 0; n < kPuffs; ++n) Place(self, n, true);
}

GAME_EVENT(vhl_Object_obj_fryer_smokes_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_fryer_smokes_Alarm_0");
    Add(self, v_turn, 1);
    // The chain ends when turn reaches 14, the value that releases the last puff.
    if (game::Lt(game::Real(self, v_turn), kPuffs)) game::SetAlarm(self, 0, game::CallReal(b_choose, self, other, {2, 3}));
}

GAME_EVENT(vhl_Object_obj_fryer_smokes_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_fryer_smokes_Alarm_1");
    game::Call(b_instance_destroy, self, other);
}

// Odd puffs always; even puffs only while the fryer still fries.
GAME_EVENT(vhl_Object_obj_fryer_smokes_Step_0) {
    VHL_TRACE("vhl_Object_obj_fryer_smokes_Step_0");
    (void)other;
    // Puff 1 needs no release check, since turn starts at 1.
    Update(self, 0);
    for (int n = 2; n < kPuffs; n += 2)
        if (Released(self, n)) Update(self, n);
    // Draw_0 makes the same test. The two must agree, or the even puffs would hang frozen in view
    // after the run.
    if (FryerDone()) return;
    for (int n = 1; n < kPuffs; n += 2)
        if (Released(self, n)) Update(self, n);
}

GAME_EVENT(vhl_Object_obj_fryer_smokes_Draw_0) {
    VHL_TRACE("vhl_Object_obj_fryer_smokes_Draw_0");
    // The odd puffs are drawn first, so the even ones lie over them while the fryer runs.
    for (int n = 0; n < kPuffs; n += 2) Draw(self, other, n);
    if (FryerDone()) return;
    for (int n = 1; n < kPuffs; n += 2) Draw(self, other, n);
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_fryer_smokes_Create_0), VHL_FN(vhl_Object_obj_fryer_smokes_Alarm_0),
    VHL_FN(vhl_Object_obj_fryer_smokes_Alarm_1), VHL_FN(vhl_Object_obj_fryer_smokes_Step_0),
    VHL_FN(vhl_Object_obj_fryer_smokes_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
