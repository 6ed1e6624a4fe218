/*
 * Holds the single set of variable ids through which the sandwich's code reads and writes its
 * instance, global and order values, and answers where a carried sandwich belongs. The table below
 * ties each runtime name to a field of that set, and the registrar hands the table over during
 * static initialization. The distance and hold helpers then read the sandwich's values through
 * those ids, so they need the links in place first.
 */
#include "game/meat_cone_wrapping_serving/sandwich.h"

#include "game/base/builtins.h"
#include "game/base/motion.h"
#include "game/meat_cone_wrapping_serving/wrapping.h"

namespace {
using namespace game::builtins;
}  // namespace

namespace sandwich {
Ids v;

double DistanceTo(QBObjectBase* self, double x, double y) {
    return game::motion::Distance(self, R(self, v.x), R(self, v.y), x, y);
}

// `mo_i` is the pointer device that holds the sandwich, so a second finger elsewhere doesn't move
// it.
double HoldX(QBObjectBase* self, QBObjectBase* other) { return wrapping::MouseX(self, other, R(self, v.mo_i)); }
double HoldY(QBObjectBase* self, QBObjectBase* other) {
    // y grows downwards, so subtracting lifts the sandwich: pointer at 400 and yhold 60 give 340.
    return wrapping::MouseY(self, other, R(self, v.mo_i)) - R(self, v.yhold);
}
}  // namespace sandwich

namespace {
using sandwich::v;
// The arrays are linked from index 1, matching the numbers in the names; index 0 stays -1 and must
// not be used as an id.
const VhlVariableLink kVariables[] = {
    {"mo_i", &v.mo_i}, {"mode", &v.mode}, {"dont1", &v.dont1}, {"dont2", &v.dont2}, {"dont_x", &v.dont_x},
    {"paket_x", &v.paket_x}, {"paket_y", &v.paket_y}, {"xplace", &v.xplace}, {"yplace", &v.yplace},
    {"paketing_speed", &v.paketing_speed}, {"yhold", &v.yhold}, {"clicked", &v.clicked}, {"toasted", &v.toasted},
    {"to_zbon", &v.to_zbon}, {"xlast", &v.xlast}, {"ylast", &v.ylast}, {"placed", &v.placed}, {"spd", &v.spd},
    {"to", &v.to}, {"xx", &v.xx}, {"yy", &v.yy}, {"zbonx", &v.zbonx}, {"zbony", &v.zbony},
    {"fill_1", &v.fill[1]}, {"fill_2", &v.fill[2]}, {"fill_3", &v.fill[3]}, {"fill_4", &v.fill[4]},
    {"fill_5", &v.fill[5]}, {"x", &v.x}, {"y", &v.y}, {"xstart", &v.xstart}, {"ystart", &v.ystart},
    {"depth", &v.depth}, {"speed", &v.speed}, {"sprite_index", &v.sprite_index}, {"image_index", &v.image_index},
    {"image_speed", &v.image_speed}, {"image_angle", &v.image_angle}, {"image_xscale", &v.image_xscale},
    {"image_yscale", &v.image_yscale}, {"image_alpha", &v.image_alpha}, {"done_learn", &v.done_learn},
    {"glow", &v.glow}, {"o1n", &v.o1n}, {"o1got", &v.o1got}, {"tick1", &v.tick1}, {"ticks", &v.ticks},
    {"balloon", &v.balloon}, {"o1index_1", &v.o1index[1]}, {"o1index_2", &v.o1index[2]},
    {"o1_1_scale", &v.o1scale[1]}, {"o1_2_scale", &v.o1scale[2]}, {"dont1_s", &v.dont1_s}, {"dont2_s", &v.dont2_s},
    {"dont_s1_index", &v.dont_s_index[1]}, {"dont_s2_index", &v.dont_s_index[2]}, {"rate", &v.rate},
    {"day", &v.day}, {"up_dont", &v.up_dont}, {"up_paket", &v.up_paket}, {"up_heater", &v.up_heater},
    {"thisisos", &v.thisisos}, {"place1", &v.place[1]}, {"place2", &v.place[2]}, {"place3", &v.place[3]}};
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
