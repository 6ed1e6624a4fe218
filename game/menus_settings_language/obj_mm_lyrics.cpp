// obj_mm_lyrics: the menu song's words, a line at a time near the bottom of the view. Each line rises
// at its cue, swells while it is sung and drops at the next; the cues follow the song's own playback
// position (global.song), so the words keep with the audio. After the last cue the object goes.
#include <algorithm>
#include <vector>

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/drop_shadow.h"
#include "game/menus_settings_language/menu_content.h"
#include "game/menus_settings_language/menus_scripts.h"

namespace {
// The first eight ids name variables of the instance; lang, y2, x2 and song below are read as
// globals.
int32_t v_font = -1, v_finish = -1, v_yy = -1, v_scale = -1, v_show = -1, v_dor = -1, v_track = -1, v_txt = -1;
int32_t v_lang = -1, v_y2 = -1, v_x2 = -1, v_song = -1;
const VhlVariableLink kVariables[] = {{"font", &v_font}, {"finish", &v_finish}, {"yy", &v_yy},     {"scale", &v_scale},
                                      {"show", &v_show}, {"dor", &v_dor},       {"track", &v_track}, {"txt", &v_txt},
                                      {"lang", &v_lang}, {"y2", &v_y2},         {"x2", &v_x2},
                                      {"song", &v_song}};
using namespace game::builtins;

// This key is passed to Menus_DropShadow in Create_0 and registered again in kFunctions, so both
// must use the same constant.
constexpr const char* kShadow = "vhl_Script____struct___64@vhl_Object_obj_mm_lyrics_Create_0";

// Cue k (1-based) fires at song position cues[k - 1] seconds; the last ends the last line.
const std::vector<double> kArabicCues = {2.9,  3.85, 7.5,  7.8,  11.3, 11.8, 15.15, 15.8, 18.7, 19.5, 23.2, 23.5, 27,
                                         27.3, 31.1, 31.4, 34.8, 35.1, 38.7, 39,    42.7, 43,   46.65, 46.9, 50.5, 50.8,
                                         53.5, 54.3, 57.9, 58.2, 61,   62,   65.5,  65.8, 69.5, 69.8, 73.4, 73.7, 81.5};
const std::vector<double> kGermanCues = {7.2,  8.65, 12,   13.45, 17.4, 18.05, 21.6, 23.45, 25.65,
                                         25.85, 28.25, 28.45, 30.5, 30.7, 33, 33.4, 36, 37.4,
                                         40.8, 42,   45.9, 46.8, 50.4, 52.2, 55.8, 56.75, 60};
const std::vector<double> kTurkishCues = {7.5,  7.9,  10.15, 10.35, 12.8,  13,   15.65, 15.85, 18.35, 18.5, 21.1,
                                          21.25, 23.5, 23.65, 27.25, 35.25, 37.8, 37.95, 40.4, 40.7, 43.1, 43.25,
                                          46.36, 51.15, 53.8, 53.95, 56.25, 56.7, 59.15, 59.3, 62.73};
const std::vector<double> kChineseCues = {6.4,  6.8,  9.9,   10.7, 13.6,  13.8, 17.5, 18.1,  21.55, 21.9, 25.1, 25.8, 29.1,
                                          29.3, 32.5, 32.7,  35.1, 35.3,  37.75, 38,  40.5,  40.7,  44.15, 44.8, 47.55,
                                          47.75, 51.07, 51.5, 52.65, 52.85, 55.6, 55.8, 59.4, 61, 63.3, 64.85, 67.25};
const std::vector<double> kEnglishCues = {4.42, 5.5,  11.1, 11.6, 15,   15.2, 19.9, 20.4, 22.3, 22.6, 26.4, 26.6, 29.1,
                                          29.3, 32.3, 32.5, 35.3, 35.6, 41.2, 41.5, 43.6, 43.9, 46.8, 47,   49.9, 50.1,
                                          54.9, 55.3, 57.4, 58.4, 63.5, 63.7, 67.3, 67.5, 70,   70.2, 75.5};

// What one language needs to be sung. cues points at one of the namespace-scope lists above, so a
// copy is cheap and the pointer outlives it.
struct Lyrics {
    LyricSet set;
    double font;
    const std::vector<double>* cues;  // finish = cues + 1
};
// The set of global.lang: four languages sing their own words, every other one the English.
Lyrics SetOf(double lang) {
    // English is the starting value, and at most one of the tests below replaces it, so an unknown
    // language number still gets a full set.
    Lyrics l = {kLyricsEnglish, asset::fnt_latin, &kEnglishCues};
    if (game::Eq(lang, 0)) l = {kLyricsArabic, asset::fnt_arabic, &kArabicCues};
    if (game::Eq(lang, 5)) l = {kLyricsGerman, asset::fnt_latin, &kGermanCues};
    if (game::Eq(lang, 7)) l = {kLyricsTurkish, asset::fnt_turkish, &kTurkishCues};
    if (game::Eq(lang, 10)) l = {kLyricsChinese, asset::fnt_chinese, &kChineseCues};
    return l;
}

using game::self_values::R;
void Add(QBObjectBase* self, int32_t id, double d) { vhl::SetReal(self, id, R(self, id) + d); }
}  // namespace

GAME_EVENT(vhl_Object_obj_mm_lyrics_Create_0) {
    VHL_TRACE("vhl_Object_obj_mm_lyrics_Create_0");
    // Font and finish are taken once here, while the cues and words are looked up again from
    // global.lang later; the language has to stay the same while this object lives for them to
    // agree.
    const Lyrics l = SetOf(game::GReal(v_lang));
    vhl::SetReal(self, v_font, l.font);
    // The count starts at 1 and each cue adds 1, so 27 cues end at 28, the value Step_0 waits for
    // before it removes the object.
    vhl::SetReal(self, v_finish, double(l.cues->size() + 1));
    Menus_DropShadow(self, other, *game::Num(l.font), kShadow, {12, 3, 3, 1});
    // Starts below the resting place at y2 + 60, so the first line has 160 pixels to rise, 11
    // steps at 15 a step.
    vhl::SetReal(self, v_yy, game::GReal(v_y2) + 100);
    vhl::SetReal(self, v_scale, 1);
    vhl::SetReal(self, v_show, 0);
    vhl::SetReal(self, v_dor, 0);
    vhl::SetReal(self, v_track, 0);
    game::Call(b_event_user, self, other, {0});
}

// One cue: an odd count brings in its line, an even one lets the shown line drop with its words.
GAME_EVENT(vhl_Object_obj_mm_lyrics_Other_10) {
    VHL_TRACE("vhl_Object_obj_mm_lyrics_Other_10");
    (void)other;
    Add(self, v_dor, 1);
    vhl::SetReal(self, v_show, game::Eq(R(self, v_show), 0) ? 1 : 0);
    const int dor = int(R(self, v_dor));
    // txt is left alone on an even count, so the old words stay on screen while they drop.
    if (dor % 2 == 0) return;
    const std::vector<std::string>& lines = MenuContent_Lyrics(SetOf(game::GReal(v_lang)).set);
    const size_t line = size_t((dor + 1) / 2);
    vhl::SetString(self, v_txt, line <= lines.size() ? lines[line - 1].c_str() : "");
}

GAME_EVENT(vhl_Object_obj_mm_lyrics_Step_0) {
    VHL_TRACE("vhl_Object_obj_mm_lyrics_Step_0");
    const double y2 = game::GReal(v_y2);
    if (game::Eq(R(self, v_show), 1)) {
        const double yy = R(self, v_yy);
        // Rises 15 a step and stops exactly at y2 - 60 instead of overshooting. From there the
        // line keeps creeping up and growing slightly until its drop.
        if (game::Gt(yy, y2 - 60)) {
            vhl::SetReal(self, v_yy, game::Le(yy - 15, y2 - 60) ? y2 - 60 : yy - 15);
        } else {
            Add(self, v_scale, 0.001);
            Add(self, v_yy, -0.02);
        }
        // The quick swell from 1 to about 1.5 takes some 13 steps and overlaps the rise; after it
        // the slow 0.001 growth goes on alone.
        if (game::Lt(R(self, v_scale), 1.5)) Add(self, v_scale, 0.04);
    }
    // A parked line sits at exactly y2 + 60 and fails this test, so nothing moves between lines.
    // If the next cue comes before the drop ends, the new line rises from wherever the old one had
    // got to, with its scale.
    if (game::Eq(R(self, v_show), 0) && game::Lt(R(self, v_yy), y2 + 60)) {
        if (game::Lt(R(self, v_yy) + 20, y2 + 60)) {
            Add(self, v_yy, 20);
        } else {
            // Tested only when the drop is complete, so the last line leaves the screen before the
            // object goes. The return keeps the rest of the step from running on a destroyed
            // instance.
            if (game::Eq(R(self, v_dor), R(self, v_finish))) {
                game::Call(b_instance_destroy, self, other);
                return;
            }
            vhl::SetReal(self, v_yy, y2 + 60);
            // Starts the next line at plain size even if the shrinking below has not finished.
            vhl::SetReal(self, v_scale, 1);
        }
        if (game::Gt(R(self, v_scale), 1)) Add(self, v_scale, -0.04);
    }
    vhl::SetReal(self, v_track, game::CallReal(b_audio_sound_get_track_position, self, other, {game::G(v_song)}));
    const std::vector<double>& cues = *SetOf(game::GReal(v_lang)).cues;
    const double dor = R(self, v_dor), track = R(self, v_track);
    // Just the cue whose number equals dor can fire, one a step; if playback jumps ahead, the
    // missed cues are caught up on the following steps. At finish no number matches any more.
    for (size_t k = 1; k <= cues.size(); ++k)
        if (game::Eq(dor, double(k)) && game::Ge(track, cues[k - 1])) {
            game::Call(b_event_user, self, other, {0});
            break;
        }
}

GAME_EVENT(vhl_Object_obj_mm_lyrics_Draw_0) {
    VHL_TRACE("vhl_Object_obj_mm_lyrics_Draw_0");
    // Set before the width is measured, because string_width uses the current font.
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    const double scale = R(self, v_scale), white = 16777215;
    // A long line is narrowed to end short of the credits in the corner (it is centred on the view).
    const LocalValue txt = game::Value(self, v_txt);
    const double room = 2 * (game::GReal(v_x2) - 800 - kMenuCreditsReach - 10);
    const double width = game::CallReal(b_string_width, self, other, {txt});
    // Only the width is squeezed; the height keeps the full scale. With width 1000, scale 1.5 and
    // room 1200, the 1500 would not fit, so xscale becomes 1.2. The max keeps a negative room from
    // mirroring the text, and the width test avoids dividing by zero for an empty one.
    const double xscale = width * scale > room && width > 0 ? std::max(0.0, room / width) : scale;
    game::Call(b_draw_text_transformed_color, self, other,
               {800, R(self, v_yy), txt, xscale, scale, 0, white, white, white, white, 1});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_mm_lyrics_Create_0), VHL_FN(vhl_Object_obj_mm_lyrics_Other_10),
                                  VHL_FN(vhl_Object_obj_mm_lyrics_Step_0), VHL_FN(vhl_Object_obj_mm_lyrics_Draw_0),
                                  MENUS_DROP_SHADOW_ROW(kShadow)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
