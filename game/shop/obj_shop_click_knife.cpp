// obj_shop_click_knife: the knife's hot-spot (item 20), placed by the shop's refresh. It presses like
// the other items' hot-spots, with its clicks through the shell's scripts and its own price scales.
#include "content/asset_indices.h"
#include "game/shell/shell_scripts.h"
#include "game/shop/item_press.h"

namespace {
// Passes the knife's press to the shared Shop_ItemPress, with the item fixed at 20 instead of read
// from the instance. The press event checks Shop_ItemPressRefused, runs the first click script and
// sets alarm 0, whose event runs the second. Both preset bodies put 20 on the struct a new card is
// created from.
constexpr const char* kPresetNames[2] = {"vhl_Script____struct___97@vhl_Object_obj_shop_click_knife_Mouse_4",
                                         "vhl_Script____struct___98@vhl_Object_obj_shop_click_knife_Mouse_4"};
}  // namespace

RValue* vhl_Script____struct___97_obj_shop_click_knife_Mouse_4(QBObjectBase* self, QBObjectBase*, RValue* result, int,
                                                               RValue**) {
    VHL_TRACE(kPresetNames[0]);
    game::SetMember(self, "is", *game::Num(20).get());
    return result;
}

RValue* vhl_Script____struct___98_obj_shop_click_knife_Mouse_4(QBObjectBase* self, QBObjectBase*, RValue* result, int,
                                                               RValue**) {
    VHL_TRACE(kPresetNames[1]);
    game::SetMember(self, "is", *game::Num(20).get());
    return result;
}

namespace {
// The unnamed item argument is ignored: both bodies write 20 themselves, which must match the 20
// given to Shop_ItemPress below.
LocalValue Preset(QBObjectBase* self, double, bool replacing) {
    return replacing ? game::NewStruct(kPresetNames[0], vhl_Script____struct___97_obj_shop_click_knife_Mouse_4, self, {})
                     : game::NewStruct(kPresetNames[1], vhl_Script____struct___98_obj_shop_click_knife_Mouse_4, self, {});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_click_knife_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_shop_click_knife_Mouse_4");
    if (Shop_ItemPressRefused(self, other)) return;
    game::Run(vhl_Script_c2, self, other);
    // Set before Shop_ItemPress, so the second click follows two steps later even when that
    // function returns early.
    game::SetAlarm(self, 0, 2);
    // The true lets this press set scale_knife, which Shop_ItemPress otherwise leaves alone for
    // item 20; 0.8 and 0.7 are the scales for prices above 999 and 9999.
    Shop_ItemPress(self, other, {20, Preset, true, 0.8, 0.7});
}

GAME_EVENT(vhl_Object_obj_shop_click_knife_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_shop_click_knife_Alarm_0");
    game::Run(vhl_Script_c1, self, other);
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_shop_click_knife_Mouse_4), VHL_FN(vhl_Object_obj_shop_click_knife_Alarm_0),
    VhlFunction{kPresetNames[0], reinterpret_cast<void*>(&vhl_Script____struct___97_obj_shop_click_knife_Mouse_4)},
    VhlFunction{kPresetNames[1], reinterpret_cast<void*>(&vhl_Script____struct___98_obj_shop_click_knife_Mouse_4)}};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
