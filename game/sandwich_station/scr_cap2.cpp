// scr_cap2: the pickles box: 11 frames, its lowest band 11 points wide.
#include "game/base/global_script.h"
#include "game/sandwich_station/fill_level.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_cap = -1, v_index = -1;
const VhlVariableLink kVariables[] = {{"cap2", &v_cap}, {"cap2_index", &v_index}};
// Eleven edges bound ten bands. The first is 11 wide, the next eight are 10 each, and the last, 91
// to 100, is 9, so the total is still 100.
constexpr double kEdges[] = {0, 11, 21, 31, 41, 51, 61, 71, 81, 91, 100};
}  // namespace

GAME_SCRIPT(vhl_Script_scr_cap2) {
    VHL_TRACE("vhl_Script_scr_cap2");
    (void)other, (void)argc, (void)args;
    // The bands are passed as data; unequal widths need no code here.
    FillLevel_Update(self, v_cap, v_index, kEdges, int(std::size(kEdges)));
    return result;
}

GAME_GLOBAL_SCRIPT(scr_cap2);

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_cap2)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
