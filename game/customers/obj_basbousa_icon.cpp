// obj_basbousa_icon: the dessert stock beside the coin counter: the picture, a label strip and the
// count. It pops when a dessert is handed over, squashes with the coin counter and saves the lowered
// stock a while after the first hand-over.
#include "game/base/sprite_font.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_size = -1, v_font = -1, v_scale = -1, v_grow = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_image_speed = -1, v_sprite_index = -1, v_x = -1, v_y = -1, v_basbousas = -1;
const VhlVariableLink kVariables[] = {{"size", &v_size},
                                      {"font", &v_font},
                                      {"scale", &v_scale},
                                      {"grow", &v_grow},
                                      {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale},
                                      {"image_speed", &v_image_speed},
                                      {"sprite_index", &v_sprite_index},
                                      {"x", &v_x},
                                      {"y", &v_y},
                                      {"basbousas", &v_basbousas}};
game::Builtin b_draw_sprite_part{"draw_sprite_part"};
game::Builtin b_draw_sprite_ext{"draw_sprite_ext"};
game::Builtin b_draw_set_halign{"draw_set_halign"};
game::Builtin b_draw_set_font{"draw_set_font"};
game::Builtin b_draw_text{"draw_text"};
const VhlVariableLink kBuiltins[] = {b_draw_sprite_part.link(), b_draw_sprite_ext.link(), b_draw_set_halign.link(),
                                     b_draw_set_font.link(), b_draw_text.link()};
constexpr double kRest = 0.5, kPop = 0.7, kSquashStep = 0.005, kSquashed = -0.125, kWhite = 16777215;

double R(QBObjectBase* self, int32_t id) { return game::Real(self, id); }
void Set(QBObjectBase* self, int32_t id, double v) { vhl::SetReal(self, id, v); }
void SetScale(QBObjectBase* self, double s) {
    Set(self, v_image_xscale, s);
    Set(self, v_image_yscale, s);
}
// The room the count's digits need.
void Measure(QBObjectBase* self) {
    const double stock = game::GReal(v_basbousas);
    Set(self, v_size, game::Le(stock, 9) ? 88 : game::Le(stock, 99) ? 60 : 34);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_basbousa_icon_Create_0) {
    VHL_TRACE("vhl_Object_obj_basbousa_icon_Create_0");
    (void)other;
    SetScale(self, kRest);
    Set(self, v_image_speed, 0);
    Measure(self);
    Set(self, v_font, game::SpriteFont(self, asset::spr_number_glyphs, '+', false, -4));
    Set(self, v_scale, 0);
    Set(self, v_grow, 0);
}

GAME_EVENT(vhl_Object_obj_basbousa_icon_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_basbousa_icon_Alarm_0");
    (void)other;
    Set(self, v_grow, -1);
}

GAME_EVENT(vhl_Object_obj_basbousa_icon_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_basbousa_icon_Alarm_1");
    game::Run(vhl_Script_scr_game_save, self, other);
}

GAME_EVENT(vhl_Object_obj_basbousa_icon_Other_10) {
    VHL_TRACE("vhl_Object_obj_basbousa_icon_Other_10");
    (void)other;
    SetScale(self, kPop);
    Measure(self);
}

GAME_EVENT(vhl_Object_obj_basbousa_icon_Step_0) {
    VHL_TRACE("vhl_Object_obj_basbousa_icon_Step_0");
    (void)other;
    if (game::Gt(R(self, v_image_xscale), kRest)) {
        Set(self, v_image_xscale, R(self, v_image_xscale) - 0.01);
        Set(self, v_image_yscale, R(self, v_image_yscale) - 0.01);
    }
    const double scale = R(self, v_scale), grow = R(self, v_grow);
    if (game::Eq(grow, -1)) {
        if (game::Le(scale - kSquashStep, kSquashed)) {
            Set(self, v_scale, kSquashed);
            Set(self, v_grow, 1);
        } else {
            Set(self, v_scale, scale - kSquashStep);
        }
    } else if (game::Eq(grow, 1)) {
        if (game::Ge(scale + kSquashStep, 0)) {
            Set(self, v_scale, 0);
            Set(self, v_grow, 0);
        } else {
            Set(self, v_scale, scale + kSquashStep);
        }
    }
}

// The strip ends at x whatever the count's width and the pop.
GAME_EVENT(vhl_Object_obj_basbousa_icon_Draw_0) {
    VHL_TRACE("vhl_Object_obj_basbousa_icon_Draw_0");
    const double x = R(self, v_x), y = R(self, v_y), size = R(self, v_size), k = R(self, v_image_xscale) - 1;
    game::Call(b_draw_sprite_part, self, other,
               {asset::spr_number_plate, 0, 0, 0, 210 - size + 60 * k, 58, x - 210 + size - 60 * k, y - 25});
    game::Call(b_draw_sprite_ext, self, other,
               {game::Value(self, v_sprite_index), 0, x, y, R(self, v_image_xscale) + R(self, v_scale),
                R(self, v_image_yscale), 0, kWhite, 1});
    game::Call(b_draw_set_halign, self, other, {2});
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    game::Call(b_draw_text, self, other, {x - 53 - 30 * k, y + 17, game::G(v_basbousas)});
    game::Call(b_draw_set_halign, self, other, {1});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_basbousa_icon_Create_0), VHL_FN(vhl_Object_obj_basbousa_icon_Alarm_0),
                                  VHL_FN(vhl_Object_obj_basbousa_icon_Alarm_1), VHL_FN(vhl_Object_obj_basbousa_icon_Step_0),
                                  VHL_FN(vhl_Object_obj_basbousa_icon_Other_10), VHL_FN(vhl_Object_obj_basbousa_icon_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), GAME_ROWS(kBuiltins)});
}  // namespace
