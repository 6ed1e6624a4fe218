// scr_cap3: the mayo box: 11 frames on uneven bands.
#include "game/base/global_script.h"
#include "game/sandwich_station/fill_level.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_cap = -1, v_index = -1;
const VhlVariableLink kVariables[] = {{"cap3", &v_cap}, {"cap3_index", &v_index}};
// The band widths are 5, 6, 12, 12, 12, 9, 12, 11, 12 and 9, adding up to 100. An even step cannot
// replace the table, and its edges must stay in rising order.
constexpr double kEdges[] = {0, 5, 11, 23, 35, 47, 56, 68, 79, 91, 100};
}  // namespace

GAME_SCRIPT(vhl_Script_scr_cap3) {
    VHL_TRACE("vhl_Script_scr_cap3");
    (void)other, (void)argc, (void)args;
    FillLevel_Update(self, v_cap, v_index, kEdges, int(std::size(kEdges)));
    return result;
}

GAME_GLOBAL_SCRIPT(scr_cap3);

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_cap3)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
