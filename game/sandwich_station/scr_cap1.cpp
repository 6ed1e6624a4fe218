// scr_cap1: the meat box: 21 frames, one per 5 points.
#include "game/base/global_script.h"
#include "game/sandwich_station/fill_level.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_cap = -1, v_index = -1;
// Ties the generic ids to this box's own variables, which is what sets it apart from the other
// boxes.
const VhlVariableLink kVariables[] = {{"cap1", &v_cap}, {"cap1_index", &v_index}};
constexpr double kEdges[] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
}  // namespace

GAME_SCRIPT(vhl_Script_scr_cap1) {
    VHL_TRACE("vhl_Script_scr_cap1");
    (void)other, (void)argc, (void)args;
    // Hands over the variable ids, not their values, so self must be the instance that holds cap1
    // and cap1_index. The count comes from the table and follows any change to it.
    FillLevel_Update(self, v_cap, v_index, kEdges, int(std::size(kEdges)));
    return result;
}

GAME_GLOBAL_SCRIPT(scr_cap1);

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_cap1)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
