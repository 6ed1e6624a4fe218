// obj_effect_upgrade: the sparkles over an item just bought or revealed. Its creation variable `is`
// places it once, at Create (the shop's layout offsets of that moment; 16.5 is the dessert counter),
// and from the next step it throws one piece a step around that place, 300 in all, then goes; the
// pieces end by themselves.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/base/self_values.h"

namespace {
int32_t v_is = -1, v_times = -1, v_x = -1, v_y = -1, v_wid = -1, v_wid2 = -1, v_hei2 = -1, v_x_knife = -1;
const VhlVariableLink kVariables[] = {{"is", &v_is},   {"times", &v_times}, {"x", &v_x},       {"y", &v_y},
                                      {"wid", &v_wid}, {"wid2", &v_wid2},   {"hei2", &v_hei2}, {"x_knife", &v_x_knife}};
using namespace game::builtins;
constexpr double kPieces = 300, kSpread = 25, kPieceDepth = -85;

// An item's place: a fixed point, moved right and up by the shop's offsets its item moves with.
struct Place {
    double is, x, y;
    int32_t* dx;  // the offset added to x (null: none)
    int32_t* dy;  // the offset taken from y (null: none)
};
const Place kPlaces[] = {
    {0, 1221, 560, nullptr, nullptr},  {1, 1025, 585, nullptr, nullptr},     {2, 1405, 570, nullptr, nullptr},
    {3, 1542, 575, &v_wid, nullptr},   {4, 1225, 755, nullptr, nullptr},     {5, 1470, 675, nullptr, nullptr},
    {6, 125, 740, nullptr, nullptr},   {7, 440, 770, nullptr, nullptr},      {8, 285, 750, nullptr, nullptr},
    {9, 615, 745, nullptr, nullptr},   {10, 795, 755, nullptr, nullptr},     {11, 1462, 770, nullptr, nullptr},
    {12, 996, 758, nullptr, nullptr},  {13, 105, 470, nullptr, nullptr},     {14, 1502, 360, &v_wid2, nullptr},
    {15, 1500, 220, &v_wid2, &v_hei2}, {16, 484, 475, &v_x_knife, nullptr},  {17, 630, 480, &v_x_knife, nullptr},
    {18, 346, 205, &v_x_knife, nullptr}, {19, 340, 410, &v_x_knife, nullptr}, {20, 290, 500, nullptr, nullptr},
    {21, 827, 550, nullptr, nullptr}};
constexpr double kDessertCounter = 16.5;

using game::self_values::R;
using game::self_values::Set;
double Shop(int32_t id) { return game::ObjReal(asset::obj_shop, id); }
}  // namespace

GAME_EVENT(vhl_Object_obj_effect_upgrade_Create_0) {
    VHL_TRACE("vhl_Object_obj_effect_upgrade_Create_0");
    (void)other;
    game::SetAlarm(self, 0, 1);
    Set(self, v_times, 0);
    const double is = R(self, v_is);
    if (game::Eq(is, kDessertCounter)) {
        Set(self, v_x, game::ObjReal(asset::obj_shop_basbousa_icon, v_x));
        Set(self, v_y, game::ObjReal(asset::obj_shop_basbousa_icon, v_y) + 25);
        return;
    }
    for (const Place& p : kPlaces) {
        if (!game::Eq(is, p.is)) continue;
        Set(self, v_x, p.x + (p.dx ? Shop(*p.dx) : 0));
        Set(self, v_y, p.y - (p.dy ? Shop(*p.dy) : 0));
        return;
    }
}

GAME_EVENT(vhl_Object_obj_effect_upgrade_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_effect_upgrade_Alarm_0");
    Set(self, v_times, R(self, v_times) + 1);
    const double x = R(self, v_x) + game::CallReal(b_irandom_range, self, other, {-kSpread, kSpread});
    const double y = R(self, v_y) + game::CallReal(b_irandom_range, self, other, {-kSpread, kSpread});
    game::Call(b_instance_create_depth, self, other, {x, y, kPieceDepth, asset::obj_effect_things});
    if (game::Lt(R(self, v_times), kPieces)) game::SetAlarm(self, 0, 1);
    else game::Call(b_instance_destroy, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_effect_upgrade_Create_0),
                                  VHL_FN(vhl_Object_obj_effect_upgrade_Alarm_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
