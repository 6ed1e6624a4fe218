#include "game/fries_station/fryer_empty.h"

#include "game/base/builtins.h"

namespace {
int32_t v_full = -1, v_timer = -1, v_light = -1, v_cap4 = -1, v_up_patata = -1, v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {{"full", &v_full}, {"timer", &v_timer}, {"light", &v_light},
                                      {"cap4", &v_cap4}, {"up_patata", &v_up_patata}, {"x", &v_x},
                                      {"y", &v_y}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

constexpr double kBatch = 6, kBoxFull = 100;
}  // namespace

namespace fries {
bool ReadyToEmpty(QBObjectBase* fryer) {
    return game::Eq(game::Real(fryer, v_full), kBatch) && game::Eq(game::Real(fryer, v_timer), 0) &&
           game::Lt(game::ObjReal(asset::obj_table, v_cap4), kBoxFull);
}

void EmptyBasket(QBObjectBase*& self, QBObjectBase*& other) {
    game::With(self, other, asset::obj_fryer_smokes, [&](QBObjectBase* smoke) { game::SetAlarm(smoke, 1, 60); });
    vhl::SetReal(self, v_full, 0);
    vhl::SetReal(self, v_light, 0);
    game::SetAlarm(self, 0, 60);
    game::Call(b_instance_create_depth, self, other,
               {game::Real(self, v_x) - 1, game::Real(self, v_y) - 77, -4, asset::obj_fryer_patata});
    if (game::Eq(game::GReal(v_up_patata), 2))
        game::With(self, other, asset::obj_patata_click,
                   [&](QBObjectBase* cutter) { game::SetAlarm(cutter, 1, 3); });
}
}  // namespace fries
