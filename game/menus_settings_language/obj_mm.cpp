// obj_mm: the main menu. It fits the 1792 x 1024 art to the view, makes the shine, the head, the
// Enter word and the settings gear, plays the menu song of the language and then its lyrics, sends
// sand and clouds across, and draws the art in layers (the head between them) with the credits.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/drop_shadow.h"
#include "game/menus_settings_language/menu_content.h"
#include "game/menus_settings_language/menu_enter.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/menus_settings_language/settings_panel.h"
#include "game/shell/screen_fit.h"

namespace {
int32_t v_x = -1, v_y = -1, v_image_xscale = -1, v_image_yscale = -1, v_depth = -1, v_visible = -1;
int32_t v_last_sand = -1, v_sprite_index = -1, v_image_index = -1, v_image_angle = -1, v_speed = -1;
int32_t v_thisisos = -1, v_consent_resetable = -1, v_lang = -1, v_width = -1, v_height = -1, v_x1 = -1;
int32_t v_x2 = -1, v_y1 = -1, v_y2 = -1, v_vol3 = -1, v_song = -1, v_scale = -1;
const VhlVariableLink kVariables[] = {
    {"x", &v_x},
    {"y", &v_y},
    {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale},
    {"depth", &v_depth},
    {"visible", &v_visible},
    {"last_sand", &v_last_sand},
    {"sprite_index", &v_sprite_index},
    {"image_index", &v_image_index},
    {"image_angle", &v_image_angle},
    {"speed", &v_speed},
    {"thisisos", &v_thisisos},
    {"consent_resetable", &v_consent_resetable},
    {"lang", &v_lang},
    {"width", &v_width},
    {"height", &v_height},
    {"x1", &v_x1},
    {"x2", &v_x2},
    {"y1", &v_y1},
    {"y2", &v_y2},
    {"vol3", &v_vol3},
    {"song", &v_song},
    {"scale", &v_scale}};
using namespace game::builtins;

constexpr const char* kScale1 = "vhl_Script____struct___59@vhl_Object_obj_mm_Create_0";
constexpr const char* kScale2 = "vhl_Script____struct___60@vhl_Object_obj_mm_Create_0";
constexpr const char* kShadow1 = "vhl_Script____struct___61@vhl_Object_obj_mm_Create_0";
constexpr const char* kShadow2 = "vhl_Script____struct___62@vhl_Object_obj_mm_Create_0";
constexpr double kWhite = 16777215, kHeadTint = 9552895;

using game::self_values::R;
void Add(QBObjectBase* self, int32_t id, double d) { vhl::SetReal(self, id, R(self, id) + d); }
using game::self_values::Scale;
// Fits the art: wide enough first, then tall enough (each step 0.01, at most 50), and sunk a little
// on a 780-high view when it grew.
void Fit(QBObjectBase* self, QBObjectBase* other) {
    double s = 0.9;
    Scale(self, s);
    vhl::SetReal(self, v_x, 800);
    vhl::SetReal(self, v_y, game::GReal(v_y2));
    const double width = game::GReal(v_width), height = game::GReal(v_height);
    for (int n = 0; n < 50 && game::Gt(width, 1792 * s); ++n) {
        s += 0.01;
        Scale(self, R(self, v_image_xscale) + 0.01);
    }
    s = R(self, v_image_yscale);
    for (int n = 0; n < 50 && game::Gt(height, 1024 * s); ++n) {
        Add(self, v_x, -4);
        s += 0.01;
        Scale(self, R(self, v_image_xscale) + 0.01);
    }
    if (game::Eq(height, 780) && game::Gt(R(self, v_image_xscale), 0.98))
        Add(self, v_y, (R(self, v_image_xscale) - 0.98) * 400);
    vhl::SetReal(self, v_x, game::CallReal(b_round, self, other, {R(self, v_x)}));
    vhl::SetReal(self, v_y, game::CallReal(b_round, self, other, {R(self, v_y)}));
}

// Where the Enter button stands above the menu's anchor at the menu's scale.
// (our art stands it on the counter before the stall, menu_enter.h).
double EnterY(QBObjectBase* self) { return R(self, v_y) - kEnterAbove * R(self, v_image_yscale); }

// After the window changed size: the art fits the new view, and what stands on it (the shine, the
// head, the Enter button) keeps its place on the art and takes its scale; the gear follows the view's
// corner. The lyrics and the credits follow the view's edges by themselves.
void Refit(QBObjectBase* self, QBObjectBase* other) {
    const ScreenFit_View& before = ScreenFit_Before();
    game::With(self, other, asset::obj_mm, [&](QBObjectBase* mm) {
        const double x0 = R(mm, v_x), y0 = R(mm, v_y), s0 = R(mm, v_image_xscale);
        Fit(mm, other);
        // `with` runs its body as each instance in turn: the menu's own values are read first.
        const double x = R(mm, v_x), y = R(mm, v_y), s = R(mm, v_image_xscale), enterY = EnterY(mm);
        const auto onArt = [&](QBObjectBase* i) {
            Add(i, v_x, x - x0);
            Add(i, v_y, y - y0);
            Scale(i, s);
        };
        game::With(mm, other, asset::obj_arma_shine, onArt);
        game::With(mm, other, asset::obj_mm_head, [&](QBObjectBase* head) {
            onArt(head);
            Add(head, v_x, (s - s0) * 20);
        });
        game::With(mm, other, asset::obj_mm_enter, [&](QBObjectBase* enter) {
            Add(enter, v_x, x - x0);
            vhl::SetReal(enter, v_y, enterY);
            MenuEnter_Fit(enter, s);
            Add(enter, v_scale, s - s0);
        });
    });
    Settings_FollowView(self, other, game::GReal(v_x1) - before.x1, game::GReal(v_y1) - before.y1);
}
[[maybe_unused]] const bool g_refit = ScreenFit_Register(asset::room_mm, Refit);

// A made instance starts at the menu's scale.
RValue* ScaleStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    game::SetMember(self, "image_xscale", vhl::Arg(argc, args, 0));
    game::SetMember(self, "image_yscale", vhl::Arg(argc, args, 1));
    return result;
}
RValue* vhl_Script____struct___59_obj_mm_Create_0(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc,
                                                  RValue** args) {
    VHL_TRACE(kScale1);
    return ScaleStruct(self, other, result, argc, args);
}
RValue* vhl_Script____struct___60_obj_mm_Create_0(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc,
                                                  RValue** args) {
    VHL_TRACE(kScale2);
    return ScaleStruct(self, other, result, argc, args);
}

// The song of each lyric set and the steps from its start to the lyrics.
struct Song {
    double lang, sound, lyricsAfter;
};
constexpr Song kSongs[] = {{0, asset::snd_mm_song_ar, 2},
                           {5, asset::snd_mm_song_de, 240},
                           {7, asset::snd_mm_song_tr, 309},
                           {10, asset::snd_mm_song_zh, 215}};
constexpr Song kOtherSong = {-1, asset::snd_mm_song_en, 2};

void Layer(QBObjectBase* self, QBObjectBase* other, double sprite, double frame) {
    game::Call(b_draw_sprite_ext, self, other,
               {sprite, frame, R(self, v_x), R(self, v_y), R(self, v_image_xscale), R(self, v_image_yscale), 0, kWhite, 1});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_mm_Create_0) {
    VHL_TRACE("vhl_Object_obj_mm_Create_0");
    game::SetAlarm(self, 9, 3);
    game::SetAlarm(self, 2, 10);
    // The consent button belongs to the mobile builds only.
    if (game::Gt(game::GReal(v_thisisos), 0) && game::Eq(game::GReal(v_consent_resetable), 1))
        game::Call(b_instance_create_depth, self, other,
                   {game::GReal(v_x1) + 300, game::GReal(v_y1) + 35, -8, asset::obj_consent_reset});
    game::SetAlarm(self, 0, 250);
    game::SetAlarm(self, 1, game::CallReal(b_irandom_range, self, other, {1, 90}));
    vhl::Set(self, v_last_sand, *game::Call(b_choose, self, other, {1, 2}));
    Fit(self, other);
    const double x = R(self, v_x), y = R(self, v_y), s = R(self, v_image_xscale), depth = R(self, v_depth);
    LocalValue shine = game::NewStruct(kScale1, vhl_Script____struct___59_obj_mm_Create_0, self, {s, R(self, v_image_yscale)});
    game::Call(b_instance_create_depth, self, other, {x, y, depth, asset::obj_arma_shine, shine});
    LocalValue head = game::NewStruct(kScale2, vhl_Script____struct___60_obj_mm_Create_0, self, {s, R(self, v_image_yscale)});
    game::Call(b_instance_create_depth, self, other, {x - (1.1 - s) * 20, y, depth, asset::obj_mm_head, head});
    game::Call(b_instance_create_depth, self, other, {x + 12, EnterY(self), -1, asset::obj_mm_enter});
    game::Call(b_instance_create_depth, self, other,
               {game::GReal(v_x1), game::GReal(v_y1) + 10, -1, asset::obj_settings_gear});
    Menus_DropShadow(self, other, *game::Num(asset::fnt_mm_credits), kShadow1, {4, 2, 2, 1});
    Menus_DropShadow(self, other, *game::Num(asset::fnt_mm_mark), kShadow2, {4, 2, 2, 1});
}

GAME_EVENT(vhl_Object_obj_mm_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_mm_Alarm_0");
    game::Call(b_instance_create_depth, self, other, {-700, 230, 50, asset::obj_clouds});
    game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {500, 800}));
}

GAME_EVENT(vhl_Object_obj_mm_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_mm_Alarm_1");
    LocalValue made = game::Call(b_instance_create_depth, self, other, {-300, 730, -1, asset::obj_mm_sand});
    const bool was1 = game::Eq(R(self, v_last_sand), 1);
    vhl::SetReal(self, v_last_sand, was1 ? 2 : 1);
    const double look = was1 ? asset::spr_mm_sand_2 : asset::spr_mm_sand_1;
    game::With(self, other, RValue_ToReal(made.get()), [&](QBObjectBase* s) { vhl::SetReal(s, v_sprite_index, look); });
}

GAME_EVENT(vhl_Object_obj_mm_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_mm_Alarm_2");
    const double lang = game::GReal(v_lang);
    Song song = kOtherSong;
    for (const Song& s : kSongs)
        if (game::Eq(lang, s.lang)) song = s;
    game::SetG(v_song, *game::Call(b_audio_play_sound, self, other, {song.sound, 4, false}));
    game::Call(b_audio_sound_gain, self, other, {song.sound, game::G(v_vol3), 0});
    game::SetAlarm(self, 3, song.lyricsAfter);
}

GAME_EVENT(vhl_Object_obj_mm_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_mm_Alarm_3");
    game::Call(b_instance_create_depth, self, other, {0, 0, -2, asset::obj_mm_lyrics});
}

GAME_EVENT(vhl_Object_obj_mm_Alarm_9) {
    VHL_TRACE("vhl_Object_obj_mm_Alarm_9");
    (void)other;
    vhl::SetReal(self, v_visible, 1);
}

GAME_EVENT(vhl_Object_obj_mm_Draw_0) {
    VHL_TRACE("vhl_Object_obj_mm_Draw_0");
    const double lang = game::GReal(v_lang);
    Layer(self, other, asset::spr_mm_back, 0);
    Layer(self, other, asset::spr_mm_lang_back, lang);
    game::With(self, other, asset::obj_arma_shine, [&](QBObjectBase* shine) {
        if (!game::Eq(game::Real(shine, v_speed), 0)) game::Call(b_draw_self, shine, other);
    });
    Layer(self, other, asset::spr_mm_mid_1, 0);
    Layer(self, other, asset::spr_mm_mid_2, 0);
    game::With(self, other, asset::obj_mm_head, [&](QBObjectBase* h) {
        auto r = [&](int32_t id) { return game::Real(h, id); };
        game::Call(b_draw_sprite_ext, h, other,
                   {r(v_sprite_index), r(v_image_index), r(v_x), r(v_y), r(v_image_xscale) * 0.9,
                    game::Real(h, v_image_yscale) * 0.9, r(v_image_angle), kHeadTint, 1});
    });
    game::Call(b_draw_self, self, other);
    Layer(self, other, asset::spr_mm_lang_front, lang);
    // The credits, faint in the bottom-right corner.
    const double x2 = game::GReal(v_x2), y2 = game::GReal(v_y2);
    game::Call(b_draw_set_alpha, self, other, {0.35});
    game::Call(b_draw_set_font, self, other, {asset::fnt_mm_mark});
    // A line apart each, as the credits' font sets them (its lines are taller than the 20 of the design).
    const double row = y2 - 38, step = kMenuCreditsStep;
    game::Call(b_draw_text, self, other, {x2 - 252, row - step, "\u00A9"});
    game::Call(b_draw_set_font, self, other, {asset::fnt_mm_credits});
    game::Call(b_draw_text_transformed, self, other, {x2 - 166, row - 2 * step, "v1.0.46.0", 0.9, 0.9, 0});
    game::Call(b_draw_text_transformed, self, other, {x2 - 151, row - step, "Dunmarrow", 0.9, 0.9, 0});
    game::Call(b_draw_text_transformed, self, other, {x2 - 165, row, MenuContent_Maker(), 0.9, 0.9, 0});
    game::Call(b_draw_set_alpha, self, other, {1});
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_mm_Create_0),  VHL_FN(vhl_Object_obj_mm_Alarm_0), VHL_FN(vhl_Object_obj_mm_Alarm_1),
    VHL_FN(vhl_Object_obj_mm_Alarm_2),   VHL_FN(vhl_Object_obj_mm_Alarm_3), VHL_FN(vhl_Object_obj_mm_Alarm_9),
    VHL_FN(vhl_Object_obj_mm_Draw_0),
    VhlFunction{kScale1, reinterpret_cast<void*>(&vhl_Script____struct___59_obj_mm_Create_0)},
    VhlFunction{kScale2, reinterpret_cast<void*>(&vhl_Script____struct___60_obj_mm_Create_0)},
    MENUS_DROP_SHADOW_ROW(kShadow1), MENUS_DROP_SHADOW_ROW(kShadow2)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
