// The shop room's code: each hot-spot, price tag and arrow learns its item number `is` from its
// instance creation code, after its Create event (codes 0-19 the hot-spots of items 0-19, 20-38 the
// tags, 39-57 the arrows in the room's list order, 58 the video button's hot-spot); then the room
// code gives the room's camera the fitted view (the shop lays itself out for it), moves the play area
// off a notch and gives the shop's fonts their drop shadow.
#include <string>
#include <utility>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/builtins.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/shell/room_view.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_is = -1, v_x = -1, v_y = -1, v_image_angle = -1, v_xx = -1, v_yy = -1, v_angle = -1, v_xstart = -1,
        v_ystart = -1, v_font = -1, g_day = -1, g_thisisos = -1, g_width = -1, g_x1 = -1, g_x2 = -1, g_xx1 = -1,
        g_xx2 = -1, g_notch = -1, g_lang = -1, g_shop_unlocked_youtube = -1;
const VhlVariableLink kVariables[] = {{"is", &v_is},         {"x", &v_x},           {"y", &v_y},
                                      {"image_angle", &v_image_angle}, {"xx", &v_xx}, {"yy", &v_yy},
                                      {"angle", &v_angle},   {"xstart", &v_xstart}, {"ystart", &v_ystart},
                                      {"font", &v_font},     {"day", &g_day},       {"thisisos", &g_thisisos},
                                      {"width", &g_width},   {"x1", &g_x1},         {"x2", &g_x2},
                                      {"xx1", &g_xx1},       {"xx2", &g_xx2},       {"notch", &g_notch},
                                      {"lang", &g_lang},     {"shop_unlocked_youtube", &g_shop_unlocked_youtube}};
using namespace game::builtins;

constexpr const char* kShadowName[2] = {"vhl_Script____struct___90@vhl_Room_room_shop_Create",
                                        "vhl_Script____struct___91@vhl_Room_room_shop_Create"};
constexpr const char* kRevealName = "vhl_Script____struct___92@vhl_RoomCC_room_shop_58_Create";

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

RValue* Shadow(QBObjectBase* self, RValue* result, int argc, RValue** args) {
    const char* const members[] = {"dropShadowEnable", "dropShadowSoftness", "dropShadowOffsetX", "dropShadowOffsetY",
                                   "dropShadowAlpha"};
    for (int k = 0; k < 5; ++k) game::SetMember(self, members[k], vhl::Arg(argc, args, k));
    return result;
}
}  // namespace

RValue* vhl_Script____struct___90_room_shop(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kShadowName[0]);
    return Shadow(self, result, argc, args);
}

RValue* vhl_Script____struct___91_room_shop(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kShadowName[1]);
    return Shadow(self, result, argc, args);
}

RValue* vhl_Script____struct___92_room_shop(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kRevealName);
    game::SetMember(self, "is", vhl::Arg(argc, args, 0));
    return result;
}

// The video button shows from day 5; the first visit that shows it saves that it was revealed,
// then sparkles over it.
GAME_EVENT(vhl_RoomCC_room_shop_58_Create) {
    VHL_TRACE("vhl_RoomCC_room_shop_58_Create");
    vhl::SetReal(self, v_is, 21);
    if (game::Lt(game::GReal(g_day), 5)) {
        game::Call(b_instance_destroy, self, other);
        return;
    }
    if (game::Eq(game::GReal(g_shop_unlocked_youtube), 0)) {
        game::SetG(g_shop_unlocked_youtube, 1);
        game::Run(vhl_Script_scr_game_save, self, other);
        LocalValue preset = game::NewStruct(kRevealName, vhl_Script____struct___92_room_shop, self, {21});
        game::Call(b_instance_create_depth, self, other, {0, 0, 0, asset::obj_effect_upgrade, preset});
    }
}

GAME_EVENT(vhl_Room_room_shop_Create) {
    VHL_TRACE("vhl_Room_room_shop_Create");
    Shell_ApplyView(self, other);
    game::Run(vhl_Script_scr_unload_ag_gameplay, self, other);
    if (game::Eq(game::GReal(g_thisisos), 2) && game::Gt(game::GReal(g_width), 1600)) {
        game::SetG(g_x1, game::GReal(g_xx1) - game::GReal(g_notch));
        game::SetG(g_x2, game::GReal(g_xx2) - game::GReal(g_notch));
    }
    game::Run(vhl_Script_scr_set_font, self, other);
    LocalValue font = vhl::Read(self, v_font);
    LocalValue shadow = game::NewStruct(kShadowName[0], vhl_Script____struct___90_room_shop, self, {true, 12, 4, 4, 0.6});
    game::Call(b_font_enable_effects, self, other, {font, true, shadow});
    if (!game::Eq(game::GReal(g_lang), 0)) {
        LocalValue price = game::NewStruct(kShadowName[1], vhl_Script____struct___91_room_shop, self, {true, 12, 4, 4, 0.6});
        game::Call(b_font_enable_effects, self, other, {asset::fnt_shop_price, true, price});
    }
}

namespace {
using Routine = RValue* (*)(QBObjectBase*, QBObjectBase*, RValue*, int, RValue**);
constexpr int kCoded = 58;

template <int... N>
std::vector<VhlFunction> Rows(std::integer_sequence<int, N...>) {
    static const std::string names[] = {"vhl_RoomCC_room_shop_" + std::to_string(N) + "_Create"...};
    static const Routine routines[] = {&Code<N>...};
    std::vector<VhlFunction> rows;
    for (int n = 0; n < kCoded; ++n) rows.push_back(VhlFunction{names[n].c_str(), reinterpret_cast<void*>(routines[n])});
    rows.push_back(VHL_FN(vhl_RoomCC_room_shop_58_Create));
    rows.push_back(VHL_FN(vhl_Room_room_shop_Create));
    rows.push_back(VhlFunction{kShadowName[0], reinterpret_cast<void*>(&vhl_Script____struct___90_room_shop)});
    rows.push_back(VhlFunction{kShadowName[1], reinterpret_cast<void*>(&vhl_Script____struct___91_room_shop)});
    rows.push_back(VhlFunction{kRevealName, reinterpret_cast<void*>(&vhl_Script____struct___92_room_shop)});
    return rows;
}
const std::vector<VhlFunction> kFunctions = Rows(std::make_integer_sequence<int, kCoded>());
const GameCodeRegistrar kRegistrar({kFunctions.data(), int(kFunctions.size()), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
