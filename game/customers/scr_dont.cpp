// scr_dont: run on a roll or bread (self) whose `inst` is the roll or sandwich just made from it;
// gives `inst` the mark of what it leaves out: `dont1` for one optional filling missing, `dont2`
// for two (only at leave-out level 2). Molasses is optional only once the bottle is bought.
#include "game/base/global_script.h"

namespace {
int32_t v_inst = -1, v_dont1 = -1, v_dont2 = -1, v_up_dont = -1, v_up_debs = -1;
int32_t v_fill[4] = {-1, -1, -1, -1};  // fill_2 .. fill_5: filling codes 0 .. 3
const VhlVariableLink kVariables[] = {{"inst", &v_inst},       {"dont1", &v_dont1},     {"dont2", &v_dont2},
                                      {"up_dont", &v_up_dont}, {"up_debs", &v_up_debs}, {"fill_2", &v_fill[0]},
                                      {"fill_3", &v_fill[1]},  {"fill_4", &v_fill[2]},  {"fill_5", &v_fill[3]}};

// The pair code of codes a < b: {0,1} 0, {0,2} 1, {0,3} 2, {1,2} 3, {1,3} 4, {2,3} 5.
constexpr double kPairCode[4][4] = {{-1, 0, 1, 2}, {0, -1, 3, 4}, {1, 3, -1, 5}, {2, 4, 5, -1}};
}  // namespace

GAME_SCRIPT(vhl_Script_scr_dont) {
    VHL_TRACE("vhl_Script_scr_dont");
    (void)other, (void)argc, (void)args;
    const int optional = game::Gt(game::GReal(v_up_debs), -1) ? 4 : 3;
    int missing[4] = {}, nMissing = 0;
    for (int k = 0; k < optional; ++k) {
        const double fill = game::Real(self, v_fill[k]);
        if (game::Eq(fill, 0))
            missing[nMissing++] = k;
        else if (!game::Gt(fill, 0))
            return result;  // a flag that is neither in nor out matches no rule
    }
    const int32_t target = RValue_ToInt32(game::Value(self, v_inst).get());
    if (nMissing == 1)
        game::ObjSetQuiet(target, v_dont1, *game::Num(missing[0]));
    else if (nMissing == 2 && game::Eq(game::GReal(v_up_dont), 2))
        game::ObjSetQuiet(target, v_dont2, *game::Num(kPairCode[missing[0]][missing[1]]));
    return result;
}

GAME_GLOBAL_SCRIPT(scr_dont);

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_dont)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
