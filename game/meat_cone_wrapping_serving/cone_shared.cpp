// The cone's squash sounds and its hand-over to a knife, shared by the cone and both knives.
#include "game/meat_cone_wrapping_serving/cone.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_add = -1, v_knife_x = -1, v_knife_y = -1, v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {
    {"add", &v_add}, {"knife_x", &v_knife_x}, {"knife_y", &v_knife_y}, {"x", &v_x}, {"y", &v_y}};
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

void Cone_SquashSounds(QBObjectBase* self, double lo, double hi) {
    // The bounds lo and hi shape the thud only. The meat sound draws its pitch from 1.1 to 1.3
    // whatever the caller passes.
    Station_PlaySound(self, asset::snd_cone_tap, 0.5, Station_Random(self, lo, hi));
    Station_PlaySound(self, asset::snd_meat_land, 0.8, Station_Random(self, 1.1, 1.3));
}

void Cone_TakeKnife(QBObjectBase* knife) {
    QBObjectBase* self = knife;
    QBObjectBase* other = knife;
    // The position is read once, at the hand-over. A knife that moves on must call again if the
    // cones are to follow it.
    const double x = game::Real(knife, v_x), y = game::Real(knife, v_y);
    game::With(self, other, asset::obj_kavrerma, [&](QBObjectBase* cone) {
        // This sets the growth the cone's Alarm_1 adds at each call, but starts no alarm itself.
        vhl::SetReal(cone, v_add, 0.01);
        vhl::SetReal(cone, v_knife_x, x);
        vhl::SetReal(cone, v_knife_y, y);
    });
}
