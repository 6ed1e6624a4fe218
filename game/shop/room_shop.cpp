// The shop room's instance creation codes: each hot-spot, price tag and arrow learns its item number
// `is` here, after its Create event. Codes 0-19 are the hot-spots of items 0-19, 20-38 the tags and
// 39-57 the arrows in the room's list order.
#include <string>
#include <utility>
#include <vector>

#include "content/asset_indices.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_is = -1, v_x = -1, v_y = -1, v_image_angle = -1, v_xx = -1, v_yy = -1, v_angle = -1, v_xstart = -1,
        v_ystart = -1, g_day = -1;
const VhlVariableLink kVariables[] = {{"is", &v_is},         {"x", &v_x},           {"y", &v_y},
                                      {"image_angle", &v_image_angle}, {"xx", &v_xx}, {"yy", &v_yy},
                                      {"angle", &v_angle},   {"xstart", &v_xstart}, {"ystart", &v_ystart},
                                      {"day", &g_day}};

constexpr int kTagItems[] = {15, 14, 2, 3, 11, 5, 0, 4, 12, 1, 17, 10, 9, 16, 7, 20, 8, 6, 13};
constexpr int kArrowItems[] = {15, 3, 14, 2, 11, 5, 0, 4, 1, 12, 10, 17, 16, 7, 9, 8, 20, 6, 13};

// The item of the n-th instance with a creation code (n < 58).
int ItemOf(int n) { return n < 20 ? n : n < 39 ? kTagItems[n - 20] : kArrowItems[n - 39]; }

template <int N>
RValue* Code(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    vhl::SetReal(self, v_is, ItemOf(N));
    // These hot-spots shift for wide and tall screens once every instance and the offsets exist.
    if (N == 3 || N == 14 || N == 15) game::SetAlarm(self, 0, 1);
    // From day 5 the kibbeh tag hangs upright beside the moved kibbeh station.
    if (N == 29 && game::Ge(game::GReal(g_day), 5)) {
        for (int32_t id : {v_x, v_xx, v_xstart}) vhl::SetReal(self, id, 1060);
        for (int32_t id : {v_y, v_yy, v_ystart}) vhl::SetReal(self, id, 475);
        vhl::SetReal(self, v_image_angle, 0);
        vhl::SetReal(self, v_angle, 0);
    }
    return result;
}

using Routine = RValue* (*)(QBObjectBase*, QBObjectBase*, RValue*, int, RValue**);
constexpr int kCoded = 58;

template <int... N>
std::vector<VhlFunction> Rows(std::integer_sequence<int, N...>) {
    static const std::string names[] = {"vhl_RoomCC_room_shop_" + std::to_string(N) + "_Create"...};
    static const Routine routines[] = {&Code<N>...};
    std::vector<VhlFunction> rows;
    for (int n = 0; n < kCoded; ++n) rows.push_back(VhlFunction{names[n].c_str(), reinterpret_cast<void*>(routines[n])});
    return rows;
}
const std::vector<VhlFunction> kFunctions = Rows(std::make_integer_sequence<int, kCoded>());
const GameCodeRegistrar kRegistrar({kFunctions.data(), int(kFunctions.size()), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
