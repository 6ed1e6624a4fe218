// obj_shop_box Mouse 7: buying. A release that ends a press of the buy button springs the button
// back and either refuses (coins short: the price turns red) or buys the item's next level: coins
// paid and shown, level raised with the item's extras, the shop and its tags refreshed, the effect,
// the picture's pop and the late thud, and a save. The dessert's later purchases are refills: one
// more dessert flies to the stock and the card stays open.
#include "content/asset_indices.h"
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/shell/shell_scripts.h"
#include "game/shop/scr_stop_reading.h"

namespace {
// Each id starts at -1 and is reached by name through the pointers that Variables() collects, so a
// new variable needs an entry both here and there.
int32_t v_clicked = -1, v_price = -1, v_is = -1, v_sold = -1, v_price_color = -1, v_stay = -1, v_x = -1, v_y = -1,
        v_size = -1, v_depth = -1, v_x_knife = -1, v_visible = -1, v_scale_basbousa = -1, g_coins = -1,
        g_vol1 = -1, g_day = -1, g_heater_day = -1;

// An item's row: its level global, the level its purchase gives (first purchase of a -1 item, or + 1),
// and the shop's picture it pops.
struct Item {
    int is;
    const char* level;
    const char* pop;
    double popValue;
    bool setsZero;  // the level becomes 0 rather than one more
    // Left out of the rows below, so they begin at -1. Variables() links them by the names in
    // level and pop.
    int32_t levelId = -1, popId = -1;
};
// Not const, because the link table holds pointers to levelId and popId inside these elements.
// Rows are found by comparing is, not by position: the ids jump from 17 to 20.
Item kItems[] = {
    {0, "up_cola", "scale_cola", 1.5, false},      {1, "up_kibbeh", "scale_kibbeh", 1.6, true},
    {2, "up_fryer", "scale_fryer", 1.5, false},    {3, "up_patata", "scale_patata", 1.6, false},
    {4, "up_heater", "scale_heater", 1.5, false},  {5, "up_fries", "scale_fries", 1.6, false},
    {6, "up_debs", "scale_debs", 1.6, false},      {7, "up_bread", "scale_bread", 1.6, false},
    {8, "up_juice", "scale_juice", 1.6, false},    {9, "up_paket", "scale_paket", 1.6, false},
    {10, "up_fill", "scale_fill", 1.6, false},     {11, "up_cup", "scale_cup", 1.6, false},
    {12, "up_dont", "scale_dont", 1.6, false},     {13, "up_man", "scale_man", 1.3, false},
    {14, "up_wasa3", "scale_wasa3", 1.6, false},   {15, "up_bg", "scale_bg", 1.3, false},
    {16, "up_basbousa", "scale_basbousa", 0.9, true}, {17, "up_thief", "scale_thief", 0.58, false},
    {20, "up_knife", "scale_knife", 1.5, false}};

std::vector<VhlVariableLink> Variables() {
    std::vector<VhlVariableLink> links = {
        {"clicked", &v_clicked}, {"price", &v_price}, {"is", &v_is}, {"sold", &v_sold},
        {"price_color", &v_price_color}, {"stay", &v_stay}, {"x", &v_x}, {"y", &v_y}, {"size", &v_size},
        {"depth", &v_depth}, {"x_knife", &v_x_knife}, {"visible", &v_visible},
        {"scale_basbousa", &v_scale_basbousa}, {"coins", &g_coins}, {"vol1", &g_vol1}, {"day", &g_day},
        {"heater_day", &g_heater_day}};
    // The loop must go by reference. A copy would give the links the address of a temporary that
    // is gone after each turn.
    for (Item& i : kItems) {
        links.push_back({i.level, &i.levelId});
        links.push_back({i.pop, &i.popId});
    }
    return links;
}
// Stays alive and unchanged for the whole run, since the registrar is handed a pointer into its
// storage.
const std::vector<VhlVariableLink> kVariables = Variables();

using namespace game::builtins;

// The same constant names the struct in the trace, in NewStruct and in the function table, so the
// three cannot drift apart.
constexpr const char* kPaidName = "vhl_Script____struct___104@vhl_Object_obj_shop_box_Mouse_7";
constexpr const char* kEffectName = "vhl_Script____struct___105@vhl_Object_obj_shop_box_Mouse_7";
constexpr double kRefusedColour = 3496447;

using game::self_values::R;
using game::self_values::Set;

void Play(QBObjectBase* self, QBObjectBase* other, double sound) {
    game::Call(b_audio_play_sound, self, other, {sound, 1, false, game::GReal(g_vol1)});
}
// User event 0 of every instance of an object.
void Signal(QBObjectBase* self, QBObjectBase* other, double object) {
    // Inside the event the signalled instance is self and the caller is other.
    game::With(self, other, object, [&](QBObjectBase* i) { game::Call(b_event_user, i, self, {0}); });
}
void EveryAlarm(QBObjectBase* self, QBObjectBase* other, double object, int alarm, double steps) {
    game::With(self, other, object, [&](QBObjectBase* i) { game::SetAlarm(i, alarm, steps); });
}
void Destroy(QBObjectBase* self, QBObjectBase* other, double object) {
    game::With(self, other, object, [&](QBObjectBase* i) { game::Call(b_instance_destroy, i, self); });
}
// The dessert's place over the counter, beside the knife layout's shift.
double DessertX() { return 484 + game::ObjReal(asset::obj_shop, v_x_knife); }

// The dessert after its first purchase: one more for the stock, the card left open.
void Refill(QBObjectBase* self, QBObjectBase* other) {
    // The coins are already paid, but the stock is not raised here: the flying "+" adds the
    // dessert on arrival and sets the shop's alarm 2, which saves 45 steps later. As sold stays 0,
    // the button's alarm 2 only springs it back and never starts the close-out.
    game::Run(vhl_Script_scr_stop_reading, self, other);
    const double pitch = game::CallReal(b_random_range, self, other, {0.97, 1.03});
    // The 0 before the pitch is the start offset; the pitch varies by up to 3 percent either way.
    game::Call(b_audio_play_sound, self, other, {asset::snd_shop_buy, 1, false, game::GReal(g_vol1), 0, pitch});
    game::ObjSet(asset::obj_shop, v_scale_basbousa, *game::Num(0.75).get());
    Signal(self, other, asset::obj_shop_coin_icon);
    Destroy(self, other, asset::obj_hint_basbousa_1);
    Destroy(self, other, asset::obj_hint_basbousa_2);
    // On creation the "+" reads the stock counter's position as its target, so it relies on the
    // counter that FirstDessert made.
    game::Call(b_instance_create_depth, self, other, {DessertX(), 460, -85, asset::obj_shop_basbousa_add});
    EveryAlarm(self, other, asset::obj_shop_tag, 0, 1);
}

// The first dessert: desserts unlocked, the first hint and the stock counter beside the coins.
void FirstDessert(QBObjectBase* self, QBObjectBase* other) {
    game::Call(b_instance_create_depth, self, other, {DessertX(), 460, -50, asset::obj_hint_basbousa_1});
    QBObjectBase* card = self;
    game::With(self, other, asset::obj_shop_coin_icon, [&](QBObjectBase* coin) {
        // Placed from the coin counter's own x: 224 to the left, moved right by size, and at the
        // same height and depth.
        LocalValue made = game::Call(b_instance_create_depth, coin, card,
                                     {R(coin, v_x) - 224 + R(coin, v_size), R(coin, v_y), R(coin, v_depth),
                                      asset::obj_shop_basbousa_icon});
        // Addresses just the new counter through its returned id. Its alarm 1 gives the greeting
        // pulse and the sparkles one step later.
        game::With(coin, card, RValue_ToReal(made.get()), [](QBObjectBase* counter) { game::SetAlarm(counter, 1, 1); });
    });
}
}  // namespace

// {value: price}: the amount the new paid text is created with.
RValue* vhl_Script____struct___104_obj_shop_box_Mouse_7(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                        RValue** args) {
    VHL_TRACE(kPaidName);
    game::SetMember(self, "value", vhl::Arg(argc, args, 0));
    return result;
}

// {is: item}: tells the upgrade effect which item was bought.
RValue* vhl_Script____struct___105_obj_shop_box_Mouse_7(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                        RValue** args) {
    VHL_TRACE(kEffectName);
    game::SetMember(self, "is", vhl::Arg(argc, args, 0));
    return result;
}

GAME_EVENT(vhl_Object_obj_shop_box_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_shop_box_Mouse_7");
    // Only a press that began on the buy button sets clicked to 1; a release after a press
    // elsewhere does nothing.
    if (!game::Eq(R(self, v_clicked), 1)) return;
    // Set before the coins are checked, so a refusal, a refill and a sale all spring the button
    // back. From -0.3 in steps of 0.1 this takes three alarms.
    game::SetAlarm(self, 2, 1);
    const double price = R(self, v_price), is = R(self, v_is);
    // Strictly less: with 50 coins a price of 50 is accepted and leaves 0.
    if (game::Lt(game::GReal(g_coins), price)) {
        game::Run(vhl_Script_scr_vibrate, self, other);
        Play(self, other, asset::snd_shop_refused);
        Signal(self, other, asset::obj_shop_coin_icon);
        Set(self, v_price_color, kRefusedColour);
        return;
    }

    game::SetG(g_coins, game::GReal(g_coins) - price);
    // Hurries the paid texts of earlier purchases. This has to come before the new text is made,
    // or the new one would be cut short as well.
    game::With(self, other, asset::obj_text_paid, [&](QBObjectBase* paid) {
        if (game::Gt(R(paid, v_stay), 0))
            Set(paid, v_stay, 1);
        else
            game::SetAlarm(paid, 1, 1);
    });
    // Counted before the new text exists. With two older texts it gets depth -102, and the lower
    // depth draws it in front of them.
    const double older = game::CallReal(b_instance_number, self, other, {asset::obj_text_paid});
    LocalValue paidPreset = game::NewStruct(kPaidName, vhl_Script____struct___104_obj_shop_box_Mouse_7, self, {price});
    game::Call(b_instance_create_depth, self, other,
               {game::ObjReal(asset::obj_shop_coin_icon, v_x) - 35, game::ObjReal(asset::obj_shop_coin_icon, v_y) + 9,
                -100 - older, asset::obj_text_paid, paidPreset});

    // Stays null for an id the table lacks, which is why it is tested again before the pop.
    const Item* item = nullptr;
    for (const Item& i : kItems)
        if (game::Eq(is, i.is)) item = &i;
    if (item) {
        const double level = game::GReal(item->levelId);
        // A dessert level of -1 means not bought yet, so that purchase goes on as a normal sale.
        // From level 0 up it is a refill, which leaves before sold is set.
        if (item->is == 16 && !game::Eq(level, -1)) {
            Refill(self, other);
            return;
        }
        if (item->is == 14) game::Run(vhl_Script_scr_vibrate_custom, self, other, {2300, 28});
        // A level of 2 becomes 3; a setsZero item goes from -1 to 0. Everything below that depends
        // on the level must follow this write.
        game::SetG(item->levelId, item->setsZero ? 0 : level + 1);
        const double now = game::GReal(item->levelId);
        // True for the purchase that brings this level from -1 to 0, not for later upgrades.
        if (item->is == 0 && game::Eq(now, 0))
            game::With(self, other, asset::obj_shop_arrow, [&](QBObjectBase* arrow) {
                if (game::Eq(R(arrow, v_is), 11)) Set(arrow, v_visible, 1);
            });
        // The day is noted once, when the heater reaches level 0; later levels keep it.
        if (item->is == 4 && game::Eq(now, 0)) game::SetG(g_heater_day, game::GReal(g_day));
        if (item->is == 14) {
            EveryAlarm(self, other, asset::obj_shop_rightwall, 0, 1);
            Play(self, other, asset::snd_wall_slide);
        }
        // The wall's user event 0 picks its look from up_bg, so it must run after the level was
        // raised.
        if (item->is == 15) Signal(self, other, asset::obj_shop_bg);
        if (item->is == 16) FirstDessert(self, other);
    }

    Signal(self, other, asset::obj_shop);
    EveryAlarm(self, other, asset::obj_shop_tag, 0, 1);
    Signal(self, other, asset::obj_shop_coin_icon);
    // Alarm 2 reads this: once the button is back at 0, it turns the card to image 1 and starts
    // the close-out on alarm 3.
    Set(self, v_sold, 1);
    Play(self, other, asset::snd_shop_buy);
    // The dessert uses the shop's alarm 4 and the others alarm 1, both 47 steps on. Item 14 sets
    // neither, having started its wall and sliding sound above.
    if (game::Eq(is, 16))
        EveryAlarm(self, other, asset::obj_shop, 4, 47);
    else if (!game::Eq(is, 14))
        EveryAlarm(self, other, asset::obj_shop, 1, 47);
    game::Run(vhl_Script_scr_stop_reading, self, other);
    LocalValue effectPreset = game::NewStruct(kEffectName, vhl_Script____struct___105_obj_shop_box_Mouse_7, self, {is});
    // The struct's is is set before the effect's Create event runs, so the effect can read it
    // there.
    game::Call(b_instance_create_depth, self, other, {0, 0, 0, asset::obj_effect_upgrade, effectPreset});
    if (item) game::ObjSetQuiet(asset::obj_shop, item->popId, *game::Num(item->popValue).get());
    // Saved last, when the coins, the level and the heater's day all hold their new values.
    game::Run(vhl_Script_scr_game_save, self, other);
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_shop_box_Mouse_7),
    VhlFunction{kPaidName, reinterpret_cast<void*>(&vhl_Script____struct___104_obj_shop_box_Mouse_7)},
    VhlFunction{kEffectName, reinterpret_cast<void*>(&vhl_Script____struct___105_obj_shop_box_Mouse_7)}};
// Must stay below kVariables: objects at namespace scope are initialised from top to bottom, and
// an earlier registrar would read a vector not yet constructed.
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), kVariables.data(), int(kVariables.size()), nullptr, 0});
}  // namespace
