// obj_shop_bg: shows the kitchen wall of the bought decoration level. The next look waits on its
// layer at alpha 0 while the player can afford it (so a purchase shows it at once); looks that will
// not be shown have their images unloaded, and the first look's element and decoration layer go once
// the wall has been redone. At the top level nothing is left to switch, so it removes itself.
#include "game/base/builtins.h"
#include "game/base/game_code.h"

namespace {
int32_t v_price_bg_1 = -1, v_price_bg_2 = -1, g_up_bg = -1, g_coins = -1;
const VhlVariableLink kVariables[] = {
    {"price_bg_1", &v_price_bg_1}, {"price_bg_2", &v_price_bg_2}, {"up_bg", &g_up_bg}, {"coins", &g_coins}};
using namespace game::builtins;

struct Switch {
    QBObjectBase* self;
    QBObjectBase* other;
    LocalValue Layer(const char* name) { return game::Call(b_layer_get_id, self, other, {name}); }
    LocalValue Element(const char* layer) { return game::Call(b_layer_background_get_id, self, other, {Layer(layer)}); }
    void Show(const LocalValue& element, bool on) { game::Call(b_layer_background_visible, self, other, {element, on}); }
    void Alpha(const LocalValue& element, double a) { game::Call(b_layer_background_alpha, self, other, {element, a}); }
    void Unload(const char* group) { game::Call(b_texturegroup_unload, self, other, {group}); }
    // A group already queued, loaded or fetched is left as it is.
    void Need(const char* group) {
        if (game::Lt(game::CallReal(b_texturegroup_get_status, self, other, {group}), 1))
            game::Call(b_texturegroup_load, self, other, {group});
    }
    // The next look: kept transparent on its layer while affordable, else hidden and unloaded.
    void Next(const LocalValue& element, const char* group, double coins, double price) {
        if (game::Lt(coins, price)) {
            Unload(group);
            Show(element, false);
        } else {
            Alpha(element, 0);
        }
    }
    void DropFirstLook(const LocalValue& things, const LocalValue& element0) {
        game::Call(b_layer_destroy, self, other, {things});
        game::Call(b_layer_background_destroy, self, other, {element0});
    }
};
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_bg_Create_0) {
    VHL_TRACE("vhl_Object_obj_shop_bg_Create_0");
    game::Call(b_event_user, self, other, {0});
}

GAME_EVENT(vhl_Object_obj_shop_bg_Other_10) {
    VHL_TRACE("vhl_Object_obj_shop_bg_Other_10");
    const double level = game::GReal(g_up_bg), coins = game::GReal(g_coins);
    Switch s{self, other};
    const LocalValue element0 = s.Element("Backgrounds_0");
    const LocalValue things = s.Layer("bg0_things");
    const LocalValue element1 = s.Element("Backgrounds_1");
    const LocalValue element2 = s.Element("Backgrounds_2");
    if (game::Eq(level, 0)) {
        s.Next(element1, "tg_bg_1", coins, game::ObjReal(asset::obj_shop, v_price_bg_1));
        s.Show(element2, false);
        s.Unload("tg_bg_2");
    }
    if (game::Eq(level, 1)) {
        s.Unload("tg_bg_0");
        s.Show(element0, false);
        s.Show(element1, true);
        s.Alpha(element1, 1);
        s.Need("tg_bg_1");
        s.Next(element2, "tg_bg_2", coins, game::ObjReal(asset::obj_shop, v_price_bg_2));
        s.DropFirstLook(things, element0);
    }
    if (game::Eq(level, 2)) {
        s.Show(element0, false);
        s.Show(element1, false);
        s.Show(element2, true);
        s.Alpha(element2, 1);
        s.Unload("tg_bg_0");
        s.Unload("tg_bg_1");
        s.Need("tg_bg_2");
        s.DropFirstLook(things, element0);
        game::Call(b_layer_background_destroy, self, other, {element1});
        game::Call(b_instance_destroy, self, other);
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_shop_bg_Create_0), VHL_FN(vhl_Object_obj_shop_bg_Other_10)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
