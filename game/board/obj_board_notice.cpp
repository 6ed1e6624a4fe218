// The board's no-connection notice: a sign that grows in and settles with a title and a message in the
// player's language, a pulse when raised again, a fade-out 180 steps after, and the board's contents
// fading back in. Alarms 0-3 of obj_board run it.
#include "content/texts.h"
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/board/board_notice.h"
#include "game/day_clock_end_pause/outline_text.h"

namespace {
// Runs the notice as a chain of alarms over a few shared variables: Alarm 0 opens it, Alarm 2
// waits and fades it out, Alarm 3 brings board_alpha back up. Alarm 1 is a side entry for a
// repeated raise and rejoins the chain at Alarm 2. obj_board_play starts or restarts the chain
// from outside by setting alarms on obj_board. BoardNotice_SetUp must run first, since it gives
// the start values the alarms count from and the texts and places BoardNotice_Draw reads.
int32_t v_draw_wifi = -1, v_wifi_alpha = -1, v_wifi_scale = -1, v_wifi_scale_extra = -1, v_wifi_scale_times = -1,
        v_xwifi = -1, v_ywifi = -1, v_wifi_txt_1 = -1, v_wifi_txt_2 = -1, v_wifi_txt_1_scale = -1,
        v_wifi_txt_2_scale = -1, v_wifi_txt_1_x = -1, v_wifi_txt_1_y = -1, v_wifi_txt_2_y = -1, v_board_alpha = -1,
        v_x = -1, v_y = -1, v_image_xscale = -1, v_image_yscale = -1;
const VhlVariableLink kVariables[] = {
    {"draw_wifi", &v_draw_wifi},     {"wifi_alpha", &v_wifi_alpha},       {"wifi_scale", &v_wifi_scale},
    {"wifi_scale_extra", &v_wifi_scale_extra}, {"wifi_scale_times", &v_wifi_scale_times},
    {"xwifi", &v_xwifi},             {"ywifi", &v_ywifi},                 {"wifi_txt_1", &v_wifi_txt_1},
    {"wifi_txt_2", &v_wifi_txt_2},   {"wifi_txt_1_scale", &v_wifi_txt_1_scale},
    {"wifi_txt_2_scale", &v_wifi_txt_2_scale}, {"wifi_txt_1_x", &v_wifi_txt_1_x},
    {"wifi_txt_1_y", &v_wifi_txt_1_y}, {"wifi_txt_2_y", &v_wifi_txt_2_y}, {"board_alpha", &v_board_alpha},
    {"x", &v_x},                     {"y", &v_y},                         {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Add;
// GameMaker packs a colour with blue in the high byte: 94 * 65536 + 66 * 256 + 27 = 6177307, so
// blue 94, green 66, red 27.
constexpr double kDarkBlue = 6177307, kWhite = 16777215, kShownSteps = 180;

// Title scale, message scale, title rise, title x offset, message rise, by language.
struct Row {
    double a, b, r, d, m;
};
// Indexed by language in the same order as the text tables. The title offset carries its sign: 80
// puts the title right of the board's x in row 0, -82 puts it left elsewhere.
constexpr Row kRows[text::kLanguages] = {{1.8, 1.1, 105, 80, 20},   {1.8, 1.1, 125, -82, 26}, {1.6, 1.1, 125, -82, 26},
                                         {1.6, 0.98, 125, -82, 26}, {1.6, 0.92, 125, -82, 26}, {1.6, 1, 125, -82, 26},
                                         {1.8, 0.86, 125, -82, 26}, {1.6, 1.05, 125, -82, 26}, {1.8, 1.1, 115, -82, 20},
                                         {1.85, 0.98, 125, -82, 26}, {1.9, 1.1, 130, -82, 26}, {1.85, 1.3, 130, -82, 26},
                                         {1.8, 1.2, 128, -82, 26},  {1.5, 0.96, 125, -82, 26}};

// What the set-up gives and every closing gives back.
void Hidden(QBObjectBase* self) {
    Set(self, v_wifi_alpha, 0);
    // The opening adds 0.05 fourteen times and takes it off six times, so 0.6 is the start that
    // lets it settle at 1; a change here needs a change there.
    Set(self, v_wifi_scale, 0.6);
    Set(self, v_wifi_scale_extra, 0);
    Set(self, v_wifi_scale_times, 0);
}
}  // namespace

// Places are worked out once from the current position and scale, so a board that moves or grows
// afterwards needs another call. draw_wifi and board_alpha are not set here.
void BoardNotice_SetUp(QBObjectBase* self) {
    Hidden(self);
    const double k = R(self, v_image_xscale) - 0.88, q = R(self, v_image_yscale) - 0.88;
    const double x = R(self, v_x), y = R(self, v_y);
    const int lang = TextLanguage();
    // The sign takes the side the title leaves free: left of x for language 0, right of it for the
    // others.
    Set(self, v_xwifi, lang == 0 ? x - 130 - q * 130 : x + 130 + q * 130);
    Set(self, v_ywifi, y - 130 - q * 130);
    vhl::SetString(self, v_wifi_txt_1, std::string(text::no_connection_title[size_t(lang)]).c_str());
    vhl::SetString(self, v_wifi_txt_2, std::string(text::no_connection_text[size_t(lang)]).c_str());
    const Row& row = kRows[lang];
    // The factors k and q are the scale above 0.88: at 0.98 a title scale of 1.8 becomes 1.98, and
    // a rise of 125 becomes 137.5.
    Set(self, v_wifi_txt_1_scale, row.a + k * row.a);
    Set(self, v_wifi_txt_2_scale, row.b + k * row.b);
    Set(self, v_wifi_txt_1_x, x + row.d + k * row.d);
    Set(self, v_wifi_txt_1_y, y - row.r - q * row.r);
    Set(self, v_wifi_txt_2_y, y - row.m - q * row.m);
}

// Uses whatever font is current, and leaves the alignment centred both ways and the colour white
// for the drawing that follows. draw_wifi is not tested here; with the values of Hidden the alpha
// is 0 and nothing shows.
void BoardNotice_Draw(QBObjectBase* self, QBObjectBase* other) {
    // The pulse is added before the board's scale is applied, so it grows in proportion with the
    // board.
    const double s = (R(self, v_wifi_scale) + R(self, v_wifi_scale_extra)) * R(self, v_image_xscale);
    const double alpha = R(self, v_wifi_alpha);
    game::Call(b_draw_sprite_ext, self, other,
               {asset::spr_no_wifi, 0, R(self, v_xwifi), R(self, v_ywifi), s, s, 0, kWhite, alpha});
    game::Call(b_draw_set_halign, self, other, {1});
    game::Call(b_draw_set_valign, self, other, {1});
    const double s1 = R(self, v_wifi_txt_1_scale), s2 = R(self, v_wifi_txt_2_scale);
    game::Call(b_draw_text_transformed_color, self, other,
               {R(self, v_wifi_txt_1_x), R(self, v_wifi_txt_1_y), game::Value(self, v_wifi_txt_1), s1, s1, 0, kDarkBlue,
                kDarkBlue, kDarkBlue, kDarkBlue, alpha});
    game::Call(b_draw_text_transformed_color, self, other,
               {800, R(self, v_wifi_txt_2_y), game::Value(self, v_wifi_txt_2), s2, s2, 0, kDarkBlue, kDarkBlue,
                kDarkBlue, kDarkBlue, alpha});
    game::Call(b_draw_set_colour, self, other, {kWhite});
}

// The opening: fading in, the sign swelling past its size and settling.
GAME_EVENT(vhl_Object_obj_board_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_board_Alarm_0");
    (void)other;
    Add(self, v_wifi_alpha, 0.05);
    // The alpha doubles as the clock of the swelling: in round numbers the scale climbs from 0.6
    // to 1.3 while alpha goes to 0.7, then drops to 1 as alpha reaches 1.
    Add(self, v_wifi_scale, game::Le(R(self, v_wifi_alpha), 0.7) ? 0.05 : -0.05);
    if (game::Lt(R(self, v_wifi_alpha), 1))
        game::SetAlarm(self, 0, 1);
    else
        game::SetAlarm(self, 2, kShownSteps);
}

// The pulse of a second raise: 8 steps up to +0.2 and back.
GAME_EVENT(vhl_Object_obj_board_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_board_Alarm_1");
    (void)other;
    Add(self, v_wifi_scale_times, 1);
    // Steps 1 to 4 add up to 0.2 and steps 5 to 8 take it off again, so the extra ends where it
    // began.
    Add(self, v_wifi_scale_extra, game::Le(R(self, v_wifi_scale_times), 4) ? 0.05 : -0.05);
    if (game::Eq(R(self, v_wifi_scale_times), 8)) {
        // The count must be back at 0 for the next pulse. The display time then starts afresh,
        // because the raise had stopped Alarm 2.
        Set(self, v_wifi_scale_times, 0);
        game::SetAlarm(self, 2, kShownSteps);
    } else {
        game::SetAlarm(self, 1, 1);
    }
}

// Comes first when the display time is over and then re-arms itself each step, taking about 20
// steps from alpha 1 to 0.
GAME_EVENT(vhl_Object_obj_board_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_board_Alarm_2");
    (void)other;
    Add(self, v_wifi_alpha, -0.05);
    if (game::Gt(R(self, v_wifi_alpha), 0)) {
        game::SetAlarm(self, 2, 1);
        return;
    }
    Set(self, v_draw_wifi, 0);
    // Resets only after the fade, so the next raise opens from the small, clear state.
    Hidden(self);
    // The contents start from clear and Alarm 3 fades them in, which keeps them from appearing at
    // once when the sign is gone.
    Set(self, v_board_alpha, 0);
    game::SetAlarm(self, 3, 1);
}

GAME_EVENT(vhl_Object_obj_board_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_board_Alarm_3");
    (void)other;
    Add(self, v_board_alpha, 0.05);
    // About 20 steps to full; the alarm is then left unset and the chain ends.
    if (game::Lt(R(self, v_board_alpha), 1)) game::SetAlarm(self, 3, 1);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_board_Alarm_0), VHL_FN(vhl_Object_obj_board_Alarm_1),
                                  VHL_FN(vhl_Object_obj_board_Alarm_2), VHL_FN(vhl_Object_obj_board_Alarm_3)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
