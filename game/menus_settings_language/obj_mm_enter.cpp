// obj_mm_enter: the menu's Enter button, the word on a green plate (menu_enter.h). It bobs (it nods
// down and shrinks a little, rises, and sends a pulse at the top, every 119 steps); a press and
// release on it leaves the menu through the zoom and fades the menu songs out; a press dragged off it
// is undone. Presses count only with no fade on. The word stays fully drawn while it bobs, and fades
// only with the zoom: pale and turned, it read as decoration rather than a control.
#include "content/texts.h"
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/drop_shadow.h"
#include "game/menus_settings_language/menu_enter.h"
#include "game/menus_settings_language/menus_scripts.h"

namespace {
int32_t v_image_xscale = -1, v_image_yscale = -1, v_scale = -1, v_yy = -1, v_yy_add = -1, v_yy_mode = -1;
int32_t v_clicked = -1, v_font = -1, v_txt = -1, v_alpha = -1, v_lang = -1, v_x = -1, v_y = -1, v_depth = -1;
int32_t v_can_press_mm = -1;
const VhlVariableLink kVariables[] = {
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"scale", &v_scale},
    {"yy", &v_yy},                     {"yy_add", &v_yy_add},             {"yy_mode", &v_yy_mode},
    {"clicked", &v_clicked},           {"font", &v_font},                 {"txt", &v_txt},
    {"alpha", &v_alpha},               {"lang", &v_lang},                 {"x", &v_x},
    {"y", &v_y},                       {"depth", &v_depth},               {"can_press_mm", &v_can_press_mm}};
using namespace game::builtins;

constexpr const char* kShadow = "vhl_Script____struct___63@vhl_Object_obj_mm_enter_Create_0";
// The word's sideways nudge by language.
constexpr double kNudge[14] = {0, 0, -1, 0, 0, 0, -1, 1, -1, 0, 2, 1, 0, 0};
// Every menu song the menu may have started.
constexpr double kSongs[] = {asset::snd_mm_song_ar, asset::snd_mm_song_en, asset::snd_mm_song_de,
                             asset::snd_mm_song_tr, asset::snd_mm_song_zh};

using game::self_values::R;
void Add(QBObjectBase* self, int32_t id, double d) { vhl::SetReal(self, id, R(self, id) + d); }
// The press's give, larger on a larger menu.
double Give() { return 0.25 + 0.25 * (game::ObjReal(asset::obj_mm, v_image_xscale) - 0.9); }
bool Exists(QBObjectBase* self, QBObjectBase* other, double object) {
    return game::CallBool(b_instance_exists, self, other, {object});
}
}  // namespace

// The press area's mask is 8 x 8, centred.
void MenuEnter_Fit(QBObjectBase* self, double menuScale) {
    vhl::SetReal(self, v_image_xscale, kEnterWidth * menuScale / 8);
    vhl::SetReal(self, v_image_yscale, kEnterHeight * menuScale / 8);
}

GAME_EVENT(vhl_Object_obj_mm_enter_Create_0) {
    VHL_TRACE("vhl_Object_obj_mm_enter_Create_0");
    MenuEnter_Fit(self, game::ObjReal(asset::obj_mm, v_image_xscale));
    vhl::SetReal(self, v_scale, 1.2 + game::ObjReal(asset::obj_mm, v_image_xscale) - 0.9);
    vhl::SetReal(self, v_yy, 0);
    vhl::SetReal(self, v_yy_add, 0.6);
    vhl::SetReal(self, v_yy_mode, 1);
    vhl::SetReal(self, v_clicked, 0);
    // Without a language (a reset save sets it back to none) the word stays English rather than
    // reaching the shadow and the Draw event unset.
    vhl::SetReal(self, v_font, asset::fnt_latin);
    vhl::SetString(self, v_txt, std::string(text::enter[1]).c_str());
    game::Run(vhl_Script_scr_set_font, self, other);
    Menus_DropShadow(self, other, *game::Value(self, v_font), kShadow, {12, 3, 3, 1});
    const double lang = game::GReal(v_lang);
    for (int n = 0; n <= 13; ++n) {
        if (!game::Eq(lang, n)) continue;
        vhl::SetString(self, v_txt, std::string(text::enter[size_t(n)]).c_str());
        Add(self, v_x, kNudge[n]);
    }
}

GAME_EVENT(vhl_Object_obj_mm_enter_Step_0) {
    VHL_TRACE("vhl_Object_obj_mm_enter_Step_0");
    if (Exists(self, other, asset::obj_mm_zoom)) {
        Add(self, v_yy, 0.5);
        return;
    }
    if (game::Eq(R(self, v_yy_mode), 1)) {
        Add(self, v_yy, R(self, v_yy_add));
        Add(self, v_yy_add, -0.01);
        Add(self, v_scale, -0.005);
        if (game::Eq(R(self, v_yy_add), 0)) vhl::SetReal(self, v_yy_mode, -1);
    }
    if (game::Eq(R(self, v_yy_mode), -1)) {
        Add(self, v_yy_add, 0.01);
        Add(self, v_scale, 0.005);
        Add(self, v_yy, -R(self, v_yy_add));
        if (game::Eq(R(self, v_yy_add), 0.6)) {
            vhl::SetReal(self, v_yy_mode, 1);
            game::Call(b_instance_create_depth, self, other,
                       {R(self, v_x), R(self, v_y), R(self, v_depth) - 1, asset::obj_hint_novibrate});
        }
    }
}

GAME_EVENT(vhl_Object_obj_mm_enter_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_mm_enter_Mouse_4");
    if (Exists(self, other, asset::obj_fade_in) || Exists(self, other, asset::obj_fade_out)) return;
    bool held = false;
    game::With(self, other, asset::obj_consent_reset, [&](QBObjectBase* c) {
        if (game::Eq(game::Real(c, v_can_press_mm), 0)) held = true;
    });
    if (held || !game::Eq(R(self, v_clicked), 0)) return;
    vhl::SetReal(self, v_clicked, 1);
    Add(self, v_scale, -Give());
    game::Run(vhl_Script_c1, self, other);
}

GAME_EVENT(vhl_Object_obj_mm_enter_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_mm_enter_Mouse_7");
    if (!game::Eq(R(self, v_clicked), 1)) return;
    vhl::SetReal(self, v_clicked, 2);
    Add(self, v_scale, Give());
    game::Run(vhl_Script_c2, self, other);
    game::Call(b_instance_create_depth, self, other, {0, 0, 0, asset::obj_mm_zoom});
    for (double song : kSongs)
        if (game::CallBool(b_audio_is_playing, self, other, {song}))
            game::Call(b_audio_sound_gain, self, other, {song, 0, 2750});
}

GAME_EVENT(vhl_Object_obj_mm_enter_Mouse_11) {
    VHL_TRACE("vhl_Object_obj_mm_enter_Mouse_11");
    if (!game::Eq(R(self, v_clicked), 1)) return;
    vhl::SetReal(self, v_clicked, 0);
    Add(self, v_scale, Give());
    game::Run(vhl_Script_c3, self, other);
}

GAME_EVENT(vhl_Object_obj_mm_enter_Draw_0) {
    VHL_TRACE("vhl_Object_obj_mm_enter_Draw_0");
    const double menu = game::ObjReal(asset::obj_mm, v_image_xscale), rest = 1.2 + menu - 0.9;
    // The bob and the press shrink the plate a little and nod it down; the zoom out fades it.
    const double yy = R(self, v_yy), dip = rest - R(self, v_scale);
    const bool leaving = Exists(self, other, asset::obj_mm_zoom);
    vhl::SetReal(self, v_alpha, leaving ? 1 - yy / 24 : 1);
    const double alpha = R(self, v_alpha), plate = menu * (1 - 0.3 * dip), x = R(self, v_x);
    const double y = R(self, v_y) + (leaving ? yy : yy * 0.3), white = 16777215;
    game::Call(b_draw_sprite_ext, self, other, {asset::spr_mm_enter, 0, x, y, plate, plate, 0, white, alpha});
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    // The word at the button's resting scale, shrinking with the plate, and never wider than the
    // plate's face nor, its line's leading aside, taller; a script with a tall line sits a little
    // higher, as its marks reach further down than up.
    const double width = game::CallReal(b_string_width, self, other, {game::Value(self, v_txt)});
    const double height = game::CallReal(b_string_height, self, other, {game::Value(self, v_txt)});
    double scale = rest * (1 - 0.3 * dip);
    if (width > 0 && scale * width > kEnterFace * plate) scale = kEnterFace * plate / width;
    if (height > 0 && scale * height * 0.75 > kEnterFaceHeight * plate) scale = kEnterFaceHeight * plate / (height * 0.75);
    game::Call(b_draw_text_transformed_color, self, other,
               {x, y - 0.075 * height * scale, game::Value(self, v_txt), scale, scale, 0, white, white, white, white,
                alpha});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_mm_enter_Create_0), VHL_FN(vhl_Object_obj_mm_enter_Step_0),
                                  VHL_FN(vhl_Object_obj_mm_enter_Mouse_4),  VHL_FN(vhl_Object_obj_mm_enter_Mouse_7),
                                  VHL_FN(vhl_Object_obj_mm_enter_Mouse_11), VHL_FN(vhl_Object_obj_mm_enter_Draw_0),
                                  MENUS_DROP_SHADOW_ROW(kShadow)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
