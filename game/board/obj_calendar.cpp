// obj_calendar: the day number in large tilted digits under a caption in the player's language. It
// moves towards the top left on larger views; its digit font comes from the shared sprite fonts, so a
// calendar made every day adds no font.
#include "game/base/builtins.h"
#include "game/board/board_layout.h"
#include "game/base/self_values.h"
#include "game/base/sprite_font.h"

namespace {
// Places the calendar once at creation, picks the digit spacing for the day number, then draws
// sprite, caption and digits from the stored values. Create must run first, because Draw only
// reads x, y, xx, yy and font and works out no position of its own.
int32_t v_width = -1, v_height = -1, v_day = -1, v_lang = -1, v_x = -1, v_y = -1, v_xstart = -1, v_ystart = -1, v_xx = -1, v_yy = -1, v_font = -1;
const VhlVariableLink kVariables[] = {{"width", &v_width}, {"height", &v_height}, {"day", &v_day},
                                      {"lang", &v_lang},   {"x", &v_x},           {"y", &v_y}, {"xstart", &v_xstart}, {"ystart", &v_ystart},
                                      {"xx", &v_xx},       {"yy", &v_yy},         {"font", &v_font}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
constexpr double kWhite = 16777215;
}  // namespace

void Calendar_Place(QBObjectBase* self, QBObjectBase* other) {
    const double width = game::GReal(v_width), height = game::GReal(v_height);
    // Starting again from xstart and ystart keeps the shifts from adding up if this runs more than
    // once.
    Set(self, v_x, R(self, v_xstart));
    Set(self, v_y, R(self, v_ystart));
    // A width of 2000 moves it 140 pixels left; from an xstart of 100 that gives -40, which the
    // next line holds at -25.
    if (game::Gt(width, 1600)) Set(self, v_x, R(self, v_x) - game::CallReal(b_round, self, other, {(width - 1600) * 0.35}));
    if (game::Lt(R(self, v_x), -25)) Set(self, v_x, -25);
    if (game::Gt(height, 780)) Set(self, v_y, R(self, v_y) - game::CallReal(b_round, self, other, {(height - 780) * 0.5}));
    // The digits' origin is taken after the shifts, so it follows the final position.
    Set(self, v_yy, R(self, v_y) + 18);
    const double day = game::GReal(v_day), x = R(self, v_x);
    // The inset depends on the day: 6 up to 99, 2 from 100 to 199, 3 from 200. With x at 10, day
    // 150 starts at 12.
    Set(self, v_xx, x + (game::Le(day, 99) ? 6 : game::Lt(day, 200) ? 2 : 3));
}

GAME_EVENT(vhl_Object_obj_calendar_Create_0) {
    VHL_TRACE("vhl_Object_obj_calendar_Create_0");
    Calendar_Place(self, other);
    const double day = game::GReal(v_day);
    // Three-digit days are set tighter, at -6 instead of -3.
    const double separation = game::Le(day, 99) ? -3 : -6;
    Set(self, v_font, game::SpriteFont(self, asset::spr_calendar_digits, 48, false, separation));
}

GAME_EVENT(vhl_Object_obj_calendar_Draw_0) {
    VHL_TRACE("vhl_Object_obj_calendar_Draw_0");
    game::Call(b_draw_self, self, other);
    game::Call(b_draw_sprite, self, other, {asset::spr_calendar_caption, game::G(v_lang), R(self, v_x), R(self, v_y)});
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    // Angle 5 tilts the number, and the wrap width of 999 keeps it on one line.
    game::Call(b_draw_text_ext_transformed_color, self, other,
               {R(self, v_xx), R(self, v_yy), game::G(v_day), 0, 999, 1, 1, 5, kWhite, kWhite, kWhite, kWhite, 1});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_calendar_Create_0), VHL_FN(vhl_Object_obj_calendar_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
