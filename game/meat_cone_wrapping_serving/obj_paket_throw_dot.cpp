// obj_paket_throw_dot: trails its held sheet by a quarter of the gap each step and snaps onto it when
// closer than 8 px, so that at a release the gap from the marker to the sheet measures the throw.
#include "game/base/builtins.h"
#include "game/base/game_code.h"

namespace {
int32_t v_paper_id = -1, v_spd = -1, v_x = -1, v_y = -1, v_speed = -1;
const VhlVariableLink kVariables[] = {
    {"paper_id", &v_paper_id}, {"spd", &v_spd}, {"x", &v_x}, {"y", &v_y}, {"speed", &v_speed}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_paket_throw_dot_Step_0) {
    VHL_TRACE("vhl_Object_obj_paket_throw_dot_Step_0");
    QBObjectBase* dot = self;
    game::With(self, other, asset::obj_paket, [&](QBObjectBase* sheet) {
        if (!game::Eq(game::Real(sheet, v_paper_id), game::Real(dot, v_paper_id))) return true;
        const double sx = game::Real(sheet, v_x), sy = game::Real(sheet, v_y);
        const double spd =
            game::CallReal(b_point_distance, sheet, dot, {game::Real(dot, v_x), game::Real(dot, v_y), sx, sy}) / 4;
        vhl::SetReal(dot, v_spd, spd);
        if (game::Lt(spd, 2)) {
            vhl::SetReal(dot, v_x, sx), vhl::SetReal(dot, v_y, sy);
            vhl::SetReal(dot, v_spd, 0), vhl::SetReal(dot, v_speed, 0);
            return false;
        }
        game::Call(b_move_towards_point, dot, sheet, {sx, sy, spd});
        return true;
    });
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_paket_throw_dot_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
