// scr_pause: freezes the kitchen for the calling pause overlay, or lets it go again. The caller owns
// paused, ibg0, ibg00, ibg1, ibg2 (the kitchen's background and layer ids), isurface, surfaces,
// spr_surface_1/2 (the snapshot sprites its alarm 3 makes) and alarm 3.
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_paused = -1, v_ibg0 = -1, v_ibg00 = -1, v_ibg1 = -1, v_ibg2 = -1, v_isurface = -1, v_surfaces = -1;
int32_t v_spr_surface_1 = -1, v_spr_surface_2 = -1, v_up_bg = -1, v_display_w = -1, v_display_h = -1;
int32_t v_application_surface = -1;
const VhlVariableLink kVariables[] = {
    {"paused", &v_paused},       {"ibg0", &v_ibg0},         {"ibg00", &v_ibg00},
    {"ibg1", &v_ibg1},           {"ibg2", &v_ibg2},         {"isurface", &v_isurface},
    {"surfaces", &v_surfaces},   {"spr_surface_1", &v_spr_surface_1}, {"spr_surface_2", &v_spr_surface_2},
    {"up_bg", &v_up_bg},         {"display_w", &v_display_w}, {"display_h", &v_display_h},
    {"application_surface", &v_application_surface}};
using namespace game::builtins;

// The background of the level in force shown (unfreeze) or hidden (freeze).
void ShowKitchenBackground(QBObjectBase* self, QBObjectBase* other, bool show) {
    const double level = game::GReal(v_up_bg);
    if (game::Eq(level, 0)) {
        game::Call(b_layer_background_visible, self, other, {vhl::Read(self, v_ibg0), show});
        game::Call(b_layer_set_visible, self, other, {vhl::Read(self, v_ibg00), show});
    }
    if (game::Eq(level, 1)) game::Call(b_layer_background_visible, self, other, {vhl::Read(self, v_ibg1), show});
    if (game::Eq(level, 2)) game::Call(b_layer_background_visible, self, other, {vhl::Read(self, v_ibg2), show});
}

void DeleteSnapshot(QBObjectBase* self, QBObjectBase* other, int32_t id) {
    LocalValue sprite = vhl::Read(self, id);
    if (game::CallBool(b_sprite_exists, self, other, {sprite}))
        game::Call(b_sprite_delete, self, other, {sprite});
}
}  // namespace

GAME_SCRIPT(vhl_Script_scr_pause) {
    VHL_TRACE("vhl_Script_scr_pause");
    (void)argc, (void)args;
    const bool paused = RValue_ToBool(vhl::Read(self, v_paused).get());
    if (!paused) {
        ShowKitchenBackground(self, other, false);
        vhl::Set(self, v_isurface,
                 *game::Call(b_surface_create, self, other, {game::GReal(v_display_w), game::GReal(v_display_h)}));
        game::Call(b_surface_set_target, self, other, {vhl::Read(self, v_isurface)});
        game::Call(b_draw_surface, self, other, {game::Value(self, v_application_surface), 0, 0});
        game::Call(b_surface_reset_target, self, other);
        game::SetAlarm(self, 3, 1);
        game::Call(b_instance_deactivate_all, self, other, {true});
        // The window's watcher stays: a window resized while the kitchen is frozen refits the view.
        game::Call(b_instance_activate_object, self, other, {asset::obj_screen_fit});
        vhl::SetReal(self, v_spr_surface_1, -1);
        if (game::Eq(game::Real(self, v_surfaces), 2)) vhl::SetReal(self, v_spr_surface_2, -1);
        vhl::SetReal(self, v_paused, 1);
    } else {
        ShowKitchenBackground(self, other, true);
        DeleteSnapshot(self, other, v_spr_surface_1);
        if (game::Eq(game::Real(self, v_surfaces), 2)) DeleteSnapshot(self, other, v_spr_surface_2);
        game::Call(b_instance_activate_all, self, other);
        vhl::SetReal(self, v_paused, 0);
    }
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_pause)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_pause);
