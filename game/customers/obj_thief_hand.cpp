// obj_thief_hand: the thief's hand, at his pace beside him. It takes every flying coin it touches and
// tells the thief its kind; past the counter's end it is gone.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "runner/core/instance.h"

namespace {
int32_t v_x = -1, v_sprite_index = -1, v_silvers = -1, v_bronzes = -1, v_golds = -1, v_up_wasa3 = -1;
const VhlVariableLink kVariables[] = {{"x", &v_x},           {"sprite_index", &v_sprite_index},
                                      {"silvers", &v_silvers}, {"bronzes", &v_bronzes},
                                      {"golds", &v_golds},   {"up_wasa3", &v_up_wasa3}};
using namespace game::builtins;
constexpr double kGone = 1324;
constexpr std::pair<int32_t, int32_t*> kKinds[] = {
    {asset::spr_coin_silver, &v_silvers}, {asset::spr_coin_bronze, &v_bronzes}, {asset::spr_coin_gold, &v_golds}};
}  // namespace

GAME_EVENT(vhl_Object_obj_thief_hand_Step_0) {
    VHL_TRACE("vhl_Object_obj_thief_hand_Step_0");
    if (game::Lt(game::GReal(v_up_wasa3), 2) && game::Gt(game::Real(self, v_x), kGone))
        game::Call(b_instance_destroy, self, other);
}

// The coin is taken: counted on the thief by its kind, and gone.
GAME_EVENT(vhl_Object_obj_thief_hand_Collision_obj_coin_fly) {
    VHL_TRACE("vhl_Object_obj_thief_hand_Collision_obj_coin_fly");
    game::With(self, other, static_cast<CInstance*>(other)->id, [&](QBObjectBase* coin) {
        const double sprite = game::Real(coin, v_sprite_index);
        for (const auto& [kind, count] : kKinds)
            if (game::Eq(sprite, kind))
                game::ObjSet(asset::obj_thief, *count, *game::Num(game::ObjReal(asset::obj_thief, *count) + 1).get());
        game::Call(b_instance_destroy, coin, other);
    });
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_thief_hand_Step_0),
                                  VHL_FN(vhl_Object_obj_thief_hand_Collision_obj_coin_fly)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
