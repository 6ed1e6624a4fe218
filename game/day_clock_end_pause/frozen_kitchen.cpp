/*
 * Keeps a still image of the kitchen as one or two sprites and draws it darkened. Setup gives the
 * owner its scales, layer ids and empty handles. TakePicture expects a captured surface in
 * `isurface`, measures the scales again on it and trades it for sprites. Draw uses those sprites
 * for as long as they exist, and Release deletes what is left. The handles live on the owner
 * instance, with -1 for none, while the view's rectangle and size are read from globals.
 */
#include "game/day_clock_end_pause/frozen_kitchen.h"

#include "game/base/builtins.h"

namespace {
int32_t v_xscale = -1, v_yscale = -1, v_width = -1, v_height = -1, v_display_w = -1, v_display_h = -1;
int32_t v_ibg0 = -1, v_ibg00 = -1, v_ibg1 = -1, v_ibg2 = -1, v_surfaces = -1, v_thisisos = -1, v_isurface = -1;
int32_t v_spr_surface_1 = -1, v_spr_surface_2 = -1, v_lag = -1, v_x1 = -1, v_y1 = -1, v_x2 = -1, v_y2 = -1;
int32_t v_picture_x = -1, v_picture_y = -1;
const VhlVariableLink kVariables[] = {
    {"xscale", &v_xscale},       {"yscale", &v_yscale},       {"width", &v_width},
    {"height", &v_height},       {"display_w", &v_display_w}, {"display_h", &v_display_h},
    {"ibg0", &v_ibg0},           {"ibg00", &v_ibg00},         {"ibg1", &v_ibg1},
    {"ibg2", &v_ibg2},           {"surfaces", &v_surfaces},   {"thisisos", &v_thisisos},
    {"isurface", &v_isurface},   {"spr_surface_1", &v_spr_surface_1}, {"spr_surface_2", &v_spr_surface_2},
    {"lag", &v_lag},             {"x1", &v_x1},               {"y1", &v_y1},
    {"x2", &v_x2},               {"y2", &v_y2},               {"picture_x", &v_picture_x},
    {"picture_y", &v_picture_y}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

constexpr double kVeilAlpha = 0.55;

// Setup's choice, read back by both TakePicture and Draw so that they agree on the number of
// sprites.
bool TwoSprites(QBObjectBase* self) { return game::Eq(game::Real(self, v_surfaces), 2); }

bool SpriteExists(QBObjectBase* self, int32_t id) {
    return game::CallBool(b_sprite_exists, self, self, {vhl::Read(self, id)});
}

// Fills the view's current rectangle: the four zeros are black corners and the false asks for a
// filled shape, not an outline. It obeys the current draw alpha, which lets Draw use it both as
// solid backdrop and as veil.
void PlayArea(QBObjectBase* self) {
    game::Call(b_draw_rectangle_colour, self, self,
               {game::GReal(v_x1), game::GReal(v_y1), game::GReal(v_x2), game::GReal(v_y2), 0, 0, 0, 0, false});
}

// The white blend and alpha 1 leave the picture's own colours unchanged; only the position and the
// scales vary.
void DrawPicture(QBObjectBase* self, int32_t sprite, double x) {
    game::Call(b_draw_sprite_ext, self, self,
               {vhl::Read(self, sprite), 0, x, game::Real(self, v_picture_y), game::Real(self, v_xscale),
                game::Real(self, v_yscale), 0, 0xFFFFFF, 1});
}
}  // namespace

void FrozenKitchen_Setup(QBObjectBase* self) {
    // Room units per display pixel: a view 1600 wide on a display 3200 wide gives 0.5. These
    // values hold until TakePicture measures a real surface.
    vhl::SetReal(self, v_xscale, game::GReal(v_width) / game::GReal(v_display_w));
    vhl::SetReal(self, v_yscale, game::GReal(v_height) / game::GReal(v_display_h));
    vhl::Set(self, v_ibg0, *game::Call(b_layer_background_get_id, self, self, {"Backgrounds_0"}));
    // Unlike its three neighbours, this is the id of the layer itself, not of a background element
    // on a layer.
    vhl::Set(self, v_ibg00, *game::Call(b_layer_get_id, self, self, {"bg0_things"}));
    vhl::Set(self, v_ibg1, *game::Call(b_layer_background_get_id, self, self, {"Backgrounds_1"}));
    vhl::Set(self, v_ibg2, *game::Call(b_layer_background_get_id, self, self, {"Backgrounds_2"}));
    // Both conditions must hold: a display exactly 2048 wide, or a `thisisos` of 0, still gets a
    // single sprite.
    const bool split = game::Gt(game::GReal(v_display_w), 2048) && game::Gt(game::GReal(v_thisisos), 0);
    vhl::SetReal(self, v_surfaces, split ? 2 : 1);
    vhl::SetReal(self, v_picture_x, game::GReal(v_x1));
    vhl::SetReal(self, v_picture_y, game::GReal(v_y1));
    // No picture and no surface yet: the Room End release finds nothing to free.
    for (int32_t id : {v_isurface, v_spr_surface_1, v_spr_surface_2}) vhl::SetReal(self, id, -1);
}

void FrozenKitchen_TakePicture(QBObjectBase* self) {
    const LocalValue surface = vhl::Read(self, v_isurface);
    // The picture is the frame the freeze copied, of the size it had then: it covers the view as
    // it stood, and stays there however the window changes while it shows (the new view's extra
    // room lies under the veil). Taken from the surface, a window resized since the kitchen opened
    // neither cuts the picture nor leaves it unmade.
    const double w = game::CallReal(b_surface_get_width, self, self, {surface});
    const double h = game::CallReal(b_surface_get_height, self, self, {surface});
    // An empty size would divide by zero; in that case the scales from Setup stay.
    if (w > 0 && h > 0) {
        vhl::SetReal(self, v_xscale, game::GReal(v_width) / w);
        vhl::SetReal(self, v_yscale, game::GReal(v_height) / h);
    }
    vhl::SetReal(self, v_picture_x, game::GReal(v_x1));
    vhl::SetReal(self, v_picture_y, game::GReal(v_y1));
    // The halves meet at w / 2: a surface 2400 wide gives one sprite from 0 to 1200 and another
    // from 1200 to 2400.
    if (TwoSprites(self)) {
        vhl::Set(self, v_spr_surface_1,
                 *game::Call(b_sprite_create_from_surface, self, self, {surface, 0, 0, w / 2, h, false, false, 0, 0}));
        vhl::Set(self, v_spr_surface_2, *game::Call(b_sprite_create_from_surface, self, self,
                                                    {surface, w / 2, 0, w / 2, h, false, false, 0, 0}));
    } else {
        vhl::Set(self, v_spr_surface_1,
                 *game::Call(b_sprite_create_from_surface, self, self, {surface, 0, 0, w, h, false, false, 0, 0}));
    }
    // The sprites hold their own copy of the pixels, so the surface can go, but only after the
    // last of them is made.
    game::Call(b_surface_free, self, self, {surface});
    // A later surface may get the freed id: the Room End release must not free it.
    vhl::SetReal(self, v_isurface, -1);
}

void FrozenKitchen_Draw(QBObjectBase* self) {
    const bool two = TwoSprites(self);
    // A `lag` other than 0 rules the picture out even when it exists, and in split mode one half
    // alone is not enough.
    const bool picture = game::Eq(game::GReal(v_lag), 0) && SpriteExists(self, v_spr_surface_1) &&
                         (!two || SpriteExists(self, v_spr_surface_2));
    if (!picture) {
        PlayArea(self);
        return;
    }
    // Black under the picture: where a view grown since the freeze reaches past it.
    PlayArea(self);
    const double x = game::Real(self, v_picture_x);
    DrawPicture(self, v_spr_surface_1, x);
    // The second half starts where the scaled first one ends: 1200 pixels at an xscale of 0.5 put
    // it 600 room units right of picture_x.
    if (two)
        DrawPicture(self, v_spr_surface_2,
                    x + game::Real(self, v_xscale) *
                            game::CallReal(b_sprite_get_width, self, self, {vhl::Read(self, v_spr_surface_1)}));
    game::Call(b_draw_set_alpha, self, self, {kVeilAlpha});
    PlayArea(self);
    // Draw alpha stays in force for whatever is drawn next, so it has to go back to 1.
    game::Call(b_draw_set_alpha, self, self, {1});
}

void FrozenKitchen_Release(QBObjectBase* self) {
    // With a single sprite the second id is still -1, and the existence check passes over it.
    for (int32_t id : {v_spr_surface_1, v_spr_surface_2})
        if (SpriteExists(self, id)) game::Call(b_sprite_delete, self, self, {vhl::Read(self, id)});
    // TakePicture leaves -1 here, so a surface that still exists was captured but not yet turned
    // into a picture.
    const LocalValue surface = vhl::Read(self, v_isurface);
    if (game::CallBool(b_surface_exists, self, self, {surface})) game::Call(b_surface_free, self, self, {surface});
}
