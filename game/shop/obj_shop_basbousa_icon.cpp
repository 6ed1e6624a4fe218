// obj_shop_basbousa_icon: the dessert stock beside the coin counter, which places it and squashes its
// picture as the coin turns. It greets the first purchase with a pulse and sparkles, and pulses again
// as each refill's "+" arrives; the number is the stock of the moment, drawn every frame.
#include "game/base/builtins.h"
#include "game/customers/dessert_counter.h"

namespace {
using namespace game::builtins;
constexpr double kGreeting = 0.9, kArrival = 0.7, kHere = 16.5;
constexpr const char* kSparklesName = "vhl_Script____struct___95@vhl_Object_obj_shop_basbousa_icon_Alarm_1";
}  // namespace

// {is: 16.5}: the sparkles' place, the counter itself.
RValue* vhl_Script____struct___95_obj_shop_basbousa_icon(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                         RValue** args) {
    VHL_TRACE(kSparklesName);
    game::SetMember(self, "is", vhl::Arg(argc, args, 0));
    return result;
}

GAME_EVENT(vhl_Object_obj_shop_basbousa_icon_Create_0) {
    VHL_TRACE("vhl_Object_obj_shop_basbousa_icon_Create_0");
    (void)other;
    DessertCounter_Create(self, asset::spr_counter_digits);
}

GAME_EVENT(vhl_Object_obj_shop_basbousa_icon_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_shop_basbousa_icon_Alarm_0");
    (void)other;
    DessertCounter_Squash(self);
}

GAME_EVENT(vhl_Object_obj_shop_basbousa_icon_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_shop_basbousa_icon_Alarm_1");
    DessertCounter_Pulse(self, kGreeting);
    LocalValue preset = game::NewStruct(kSparklesName, vhl_Script____struct___95_obj_shop_basbousa_icon, self, {kHere});
    game::Call(b_instance_create_depth, self, other, {0, 0, 0, asset::obj_effect_upgrade, preset});
}

// A dessert arrived.
GAME_EVENT(vhl_Object_obj_shop_basbousa_icon_Other_10) {
    VHL_TRACE("vhl_Object_obj_shop_basbousa_icon_Other_10");
    (void)other;
    DessertCounter_Pulse(self, kArrival);
}

GAME_EVENT(vhl_Object_obj_shop_basbousa_icon_Step_0) {
    VHL_TRACE("vhl_Object_obj_shop_basbousa_icon_Step_0");
    (void)other;
    DessertCounter_Step(self);
}

GAME_EVENT(vhl_Object_obj_shop_basbousa_icon_Draw_0) {
    VHL_TRACE("vhl_Object_obj_shop_basbousa_icon_Draw_0");
    DessertCounter_Draw(self, other, asset::spr_counter_bar);
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_shop_basbousa_icon_Create_0), VHL_FN(vhl_Object_obj_shop_basbousa_icon_Alarm_0),
    VHL_FN(vhl_Object_obj_shop_basbousa_icon_Alarm_1),  VHL_FN(vhl_Object_obj_shop_basbousa_icon_Other_10),
    VHL_FN(vhl_Object_obj_shop_basbousa_icon_Step_0),   VHL_FN(vhl_Object_obj_shop_basbousa_icon_Draw_0),
    VhlFunction{kSparklesName, reinterpret_cast<void*>(&vhl_Script____struct___95_obj_shop_basbousa_icon)}};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
