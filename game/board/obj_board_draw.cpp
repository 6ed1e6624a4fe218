// obj_board: its drawing, and the two timers its set-up arms: alarm 9 shows it, alarm 4 starts its
// looping music. In the last stretch of progress the balance shakes in orange over the goal sum.
#include <algorithm>
#include <cmath>

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/board/board_notice.h"
#include "game/day_clock_end_pause/prize_label.h"

namespace {
// This group lives on the board instance, much of it being the layout its user event 0 works out;
// the next group is read from the globals.
int32_t v_font = -1, v_fnt_num = -1, v_board_alpha = -1, v_draw_wifi = -1, v_x1 = -1, v_x2 = -1, v_yytxt = -1,
        v_ydis = -1, v_txt_yscale = -1, v_dotx1 = -1, v_dotx2 = -1, v_yydot = -1, v_dotdis = -1, v_dotscale = -1,
        v_xx1 = -1, v_xx2 = -1, v_xx3 = -1, v_yynum = -1, v_num_scale = -1, v_progress = -1,
        v_next_day_time = -1, v_san_price = -1, v_visible = -1;
int32_t v_lang = -1, v_coins = -1, v_day = -1, v_upgrades = -1, v_thisisos = -1, v_vol3 = -1;
// Index k holds the variable numbered k + 1, so txt1 is at 0.
int32_t v_txt[6] = {-1, -1, -1, -1, -1, -1}, v_txt_xscale[6] = {-1, -1, -1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"font", &v_font},           {"fnt_num", &v_fnt_num},     {"board_alpha", &v_board_alpha},
    {"draw_wifi", &v_draw_wifi}, {"x1", &v_x1},               {"x2", &v_x2},
    {"yytxt", &v_yytxt},         {"ydis", &v_ydis},           {"txt_yscale", &v_txt_yscale},
    {"dotx1", &v_dotx1},         {"dotx2", &v_dotx2},         {"yydot", &v_yydot},
    {"dotdis", &v_dotdis},       {"dotscale", &v_dotscale},   {"xx1", &v_xx1},
    {"xx2", &v_xx2},             {"xx3", &v_xx3},             {"yynum", &v_yynum},
    {"num_scale", &v_num_scale}, {"progress", &v_progress},   {"next_day_time", &v_next_day_time},
    {"san_price", &v_san_price}, {"visible", &v_visible},     {"lang", &v_lang},
    {"coins", &v_coins},         {"day", &v_day},             {"upgrades", &v_upgrades},
    {"thisisos", &v_thisisos},   {"vol3", &v_vol3},
    {"txt1", &v_txt[0]},         {"txt2", &v_txt[1]},         {"txt3", &v_txt[2]},
    {"txt4", &v_txt[3]},         {"txt5", &v_txt[4]},         {"txt6", &v_txt[5]},
    {"txt_xscale1", &v_txt_xscale[0]}, {"txt_xscale2", &v_txt_xscale[1]}, {"txt_xscale3", &v_txt_xscale[2]},
    {"txt_xscale4", &v_txt_xscale[3]}, {"txt_xscale5", &v_txt_xscale[4]}, {"txt_xscale6", &v_txt_xscale[5]}};
using namespace game::builtins;

// Colours are packed with red in the lowest byte: 27903 is red 255, green 108, blue 0.
constexpr double kDarkBlue = 6177307, kGreen = 2915345, kOrange = 27903, kWhite = 16777215;

using game::self_values::R;

void Text(QBObjectBase* self, QBObjectBase* other, double x, double y, const game::Arg& text, double xs, double ys,
          double angle = 0) {
    game::Call(b_draw_text_transformed, self, other, {x, y, text, xs, ys, angle});
}
// The label's x scale, narrowed where the label would reach its value `room` away (a space at least
// between them, in either reading direction): the layout's per-language scales do not know our faces.
double LabelScale(QBObjectBase* self, QBObjectBase* other, const game::Arg& text, double scale, double ys, double room) {
    // The width is measured in the font currently set, so the caller must have chosen the label's
    // font already.
    const double width = game::CallReal(b_string_width, self, other, {text});
    const double space = game::CallReal(b_string_width, self, other, {" "}) * ys;
    // An empty label keeps its scale, which also avoids dividing by zero. Otherwise, with a width
    // of 100, a scale of 1, a space of 8 and a room of 90, 108 does not fit and the scale becomes
    // 0.82.
    if (!(width > 0) || width * scale + space <= room) return scale;
    // A room smaller than the space gives 0, since a negative scale would mirror the text.
    return std::max(0.0, (room - space) / width);
}
std::string Shown(QBObjectBase* self, const char* prefix, const LocalValue& v) {
    return NumberText(self, prefix, *v.get());
}
}  // namespace

GAME_EVENT(vhl_Object_obj_board_Draw_0) {
    VHL_TRACE("vhl_Object_obj_board_Draw_0");
    game::Call(b_draw_self, self, other);
    // In language 0 the text is right-aligned, so each label's x is its right edge and the label
    // runs leftwards from it.
    game::Call(b_draw_set_halign, self, other, {game::Eq(game::GReal(v_lang), 0) ? 2 : 0});
    game::Call(b_draw_set_valign, self, other, {0});
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    // The no-connection notice takes the board's place while it is shown.
    if (!game::Eq(R(self, v_draw_wifi), 0)) {
        BoardNotice_Draw(self, other);
        return;
    }
    game::Call(b_draw_set_alpha, self, other, {game::Value(self, v_board_alpha)});
    game::Call(b_draw_set_colour, self, other, {kDarkBlue});

    const double x1 = R(self, v_x1), yytxt = R(self, v_yytxt), ydis = R(self, v_ydis), ys = R(self, v_txt_yscale);
    // The first two labels share the top row, the second at x2; the other four follow below, one
    // ydis apart.
    const double labelX[6] = {x1, R(self, v_x2), x1, x1, x1, x1};
    const double labelY[6] = {yytxt, yytxt, yytxt + ydis, yytxt + 2 * ydis, yytxt + 3 * ydis, yytxt + 4 * ydis};
    const double valueX[6] = {R(self, v_xx1), R(self, v_xx2), R(self, v_xx3), R(self, v_xx3), R(self, v_xx3), R(self, v_xx3)};
    for (int k = 0; k < 6; ++k) {
        const LocalValue label = game::Value(self, v_txt[k]);
        // The distance is taken without its sign because the value lies left of its label in one
        // reading direction and right of it in the other.
        const double xs = LabelScale(self, other, label, R(self, v_txt_xscale[k]), ys, std::abs(valueX[k] - labelX[k]));
        Text(self, other, labelX[k], labelY[k], label, xs, ys);
    }

    // The number font is set before the bullets, as their width below is measured in the font that
    // draws them.
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_fnt_num)});
    const double dotx1 = R(self, v_dotx1), yydot = R(self, v_yydot), dotdis = R(self, v_dotdis);
    const double dotscale = R(self, v_dotscale);
    const double dotX[6] = {dotx1, R(self, v_dotx2), dotx1, dotx1, dotx1, dotx1};
    const double dotY[6] = {yydot, yydot, yydot + dotdis, yydot + 2 * dotdis, yydot + 3 * dotdis, yydot + 4 * dotdis};
    // A bullet's advance stops short of its label (right of it in Arabic, left otherwise).
    const bool rtl = game::Eq(game::GReal(v_lang), 0);
    const double dotWidth = game::CallReal(b_string_width, self, other, {"•"}) * dotscale;
    for (int k = 0; k < 6; ++k) {
        // With a label at 100 and a bullet 12 wide, a left-to-right bullet laid out at 95 moves to
        // 88 while one at 80 stays. Read from the right, one at 105 moves to 112.
        const double x = rtl ? std::max(dotX[k], labelX[k] + dotWidth) : std::min(dotX[k], labelX[k] - dotWidth);
        Text(self, other, x, dotY[k], "•", dotscale, dotscale);
    }

    game::Call(b_draw_set_colour, self, other, {kGreen});
    const double xx1 = R(self, v_xx1), xx3 = R(self, v_xx3), yynum = R(self, v_yynum), ns = R(self, v_num_scale);
    const double progress = R(self, v_progress);
    const std::string balance = Shown(self, "$", game::G(v_coins));
    // At 100 the goal is reached and the plain balance returns, so the special form covers 95 up
    // to but not including 100.
    if (game::Ge(progress, 95) && game::Lt(progress, 100)) {
        game::Call(b_draw_set_colour, self, other, {kOrange});
        // A new angle between -2 and 2 degrees is drawn at every Draw, which makes the shake
        // without any stored state.
        Text(self, other, xx1, yynum - 45, balance.c_str(), ns * 1.05, ns * 1.05,
             game::CallReal(b_random_range, self, other, {-2, 2}));
        game::Call(b_draw_text, self, other, {xx1, yynum - 20, "------"});
        // The goal sum shown depends on thisisos: 25000 for 0, 50000 for any other value.
        if (game::Eq(game::GReal(v_thisisos), 0))
            Text(self, other, xx1, yynum + 10, "$25000", ns * 1.05, ns * 1.05);
        else
            Text(self, other, xx1, yynum + 5, "$50000", ns * 1.05, ns * 1.05);
        // Back to green, because the values below are drawn in the current colour.
        game::Call(b_draw_set_colour, self, other, {kGreen});
    } else {
        Text(self, other, xx1, yynum, balance.c_str(), ns, ns);
    }
    Text(self, other, R(self, v_xx2), yynum, game::G(v_day), ns, ns);
    // Values step down by ydis like the labels, not by the bullets' dotdis, so they stay level
    // with their labels. The text built here lives until the call ends, long enough for the
    // drawing.
    Text(self, other, xx3, yynum + ydis, Shown(self, "", game::Value(self, v_progress)).append("%").c_str(), ns, ns);
    Text(self, other, xx3, yynum + 2 * ydis, Shown(self, "", game::G(v_upgrades)).append("/36").c_str(), ns, ns);
    Text(self, other, xx3, yynum + 3 * ydis, game::Value(self, v_next_day_time), ns, ns);
    Text(self, other, xx3, yynum + 4 * ydis, Shown(self, "$ ", game::Value(self, v_san_price)).c_str(), ns, ns);

    // Alpha, alignment and colour stay in force after this event, so they are put back to opaque,
    // centred and white for whatever draws next.
    game::Call(b_draw_set_alpha, self, other, {1});
    game::Call(b_draw_set_halign, self, other, {1});
    game::Call(b_draw_set_valign, self, other, {1});
    game::Call(b_draw_set_colour, self, other, {kWhite});
}

GAME_EVENT(vhl_Object_obj_board_Alarm_9) {
    VHL_TRACE("vhl_Object_obj_board_Alarm_9");
    (void)other;
    // An instance that is not visible gets no Draw event, so turning this on is what starts the
    // drawing above.
    vhl::SetReal(self, v_visible, 1);
}

GAME_EVENT(vhl_Object_obj_board_Alarm_4) {
    VHL_TRACE("vhl_Object_obj_board_Alarm_4");
    game::Call(b_audio_play_sound, self, other, {asset::snd_board_loop, 4, true});
    // LeaveBoard fades this same sound to 0, so the gain has to be set again here. It takes effect
    // at once, at 70 percent of vol3: a vol3 of 0.5 gives 0.35.
    game::Call(b_audio_sound_gain, self, other, {asset::snd_board_loop, game::GReal(v_vol3) * 0.7, 0});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_board_Draw_0), VHL_FN(vhl_Object_obj_board_Alarm_9),
                                  VHL_FN(vhl_Object_obj_board_Alarm_4)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
