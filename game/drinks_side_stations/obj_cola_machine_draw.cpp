// The cola machine's Draw: body, the cups in their places with their drink, the streams, the cup
// fronts over the streams, and the taps on top, all at the machine's depth. A full cup keeps its open
// form while the first stream stands on its side.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/drinks_side_stations/cola_station.h"

namespace {
// Paints the whole cola machine back to front in one event: its own sprite, both cups with their
// drink, the streams, the cup fronts and last the taps. That order makes a stream seem to fall
// into a cup, since the front goes over it. Everything is read from the machine and the stream
// instances and nothing is written back, so the picture follows whatever other events left in the
// fill counts, tap flags and grow values. Side 1 lies left of the machine's x and shows mirinda,
// side 2 lies right of it and shows pepsi.
int32_t v_a_place = -1, v_b_place = -1, v_a_tap = -1, v_b_tap = -1, v_mirinda = -1, v_pepsi = -1, v_a_grow = -1,
        v_b_grow = -1, v_image_index = -1, v_x = -1, v_y = -1, v_sprite_index = -1, v_mode = -1, v_top = -1;
// The id slots start at -1 and nothing else here writes them, so a variable read in Draw needs a
// row in this table.
const VhlVariableLink kVariables[] = {
    {"a_place", &v_a_place}, {"b_place", &v_b_place}, {"a_tap", &v_a_tap},   {"b_tap", &v_b_tap},
    {"mirinda", &v_mirinda}, {"pepsi", &v_pepsi},     {"a_grow", &v_a_grow}, {"b_grow", &v_b_grow},
    {"image_index", &v_image_index}, {"x", &v_x},     {"y", &v_y},           {"sprite_index", &v_sprite_index},
    {"mode", &v_mode},       {"top", &v_top}};
using namespace game::builtins;

constexpr double kWhite = 16777215, kFull = 20;
constexpr double kRestY = 65, kPressedY = 62, kPressedScale = 1.1, kDrinkY = 69;
constexpr double kStripW = 10, kStripH = 95, kMirroredY = 85;
constexpr double kTapLowerClosedY = -13, kTapLowerOpenY = -9, kLeverY = -46, kLeverSink = 3;
// Sides are numbered from 1, so entry 0 is only filler.
constexpr double kTapLowerX[3] = {0, -36, 35}, kLeverX[3] = {0, -36, 37};

using game::self_values::R;

// A cup picture of place `is` in its rest form, or its pressed form while the side bounces.
void Cup(QBObjectBase* self, QBObjectBase* other, int is, double sprite, double frame, bool pressed) {
    const double x = R(self, v_x) + cola::kCupOffset[is], y = R(self, v_y);
    // The pressed picture is 1.1 times as large and placed 3 pixels higher, at y + 62 instead of y
    // + 65.
    if (pressed)
        game::Call(b_draw_sprite_ext, self, other,
                   {sprite, frame, x, y + kPressedY, kPressedScale, kPressedScale, 0, kWhite, 1});
    else
        game::Call(b_draw_sprite, self, other, {sprite, frame, x, y + kRestY});
}

void Tap(QBObjectBase* self, QBObjectBase* other, int is, bool open, double grow) {
    const double x = R(self, v_x), y = R(self, v_y), level = R(self, v_image_index);
    game::Call(b_draw_sprite, self, other,
               {asset::spr_tap_lower, level, x + kTapLowerX[is], y + (open ? kTapLowerOpenY : kTapLowerClosedY)});
    // Only a closed lever follows the bounce: grow 1 puts it at y - 43, grow 0 at y - 46. An open
    // one stays at y - 46.
    game::Call(b_draw_sprite, self, other,
               {open ? asset::spr_tap_open : asset::spr_tap_closed, level, x + kLeverX[is],
                y + kLeverY + (open ? 0 : grow * kLeverSink)});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_cola_machine_Draw_0) {
    VHL_TRACE("vhl_Object_obj_cola_machine_Draw_0");
    game::Call(b_draw_self, self, other);
    const double x = R(self, v_x), y = R(self, v_y);
    const bool streams = game::CallBool(b_instance_exists, self, other, {asset::obj_cola_sab});
    // The 0 is never compared, because each use of firstX stands behind a test of streams.
    const double firstX = streams ? game::ObjReal(asset::obj_cola_sab, v_x) : 0;
    const bool aShown = game::Eq(R(self, v_a_place), 1), bShown = game::Eq(R(self, v_b_place), 1);
    const double mirinda = R(self, v_mirinda), pepsi = R(self, v_pepsi);
    const bool aPressed = !game::Eq(R(self, v_a_grow), 0), bPressed = !game::Eq(R(self, v_b_grow), 0);
    if (aShown) {
        // At 20 the closed picture is used, unless the first stream is at or left of x. Then the
        // open cup is drawn with drink frame 19, which leaves the stream visible inside it.
        if (game::Eq(mirinda, kFull) && !(streams && game::Le(firstX, x))) {
            Cup(self, other, 1, asset::spr_cup_full, 0, aPressed);
        } else {
            Cup(self, other, 1, asset::spr_cup_empty, 0, aPressed);
            // Counts start at 1 and frames at 0, so count 1 shows frame 0 and an empty cup must
            // skip the call.
            if (game::Gt(mirinda, 0))
                game::Call(b_draw_sprite, self, other, {asset::spr_drink_a, mirinda - 1, x - 36, y + kDrinkY});
        }
    }
    if (bShown) {
        if (game::Eq(pepsi, kFull) && !(streams && game::Ge(firstX, x))) {
            Cup(self, other, 2, asset::spr_cup_full, 1, bPressed);
        } else {
            Cup(self, other, 2, asset::spr_cup_empty, 0, bPressed);
            if (game::Gt(pepsi, 0))
                game::Call(b_draw_sprite, self, other, {asset::spr_drink_b, pepsi - 1, x + 36, y + kDrinkY});
        }
    }
    if (streams) {
        game::With(self, other, asset::obj_cola_sab, [&](QBObjectBase* s) {
            const double sprite = R(s, v_sprite_index), frame = R(s, v_image_index), top = R(s, v_top);
            const double sx = R(s, v_x), sy = R(s, v_y), mode = R(s, v_mode);
            // A strip from the picture's last row on holds nothing (a stream's first step): the
            // runtime refuses an empty part with an error line, so none is asked for.
            const bool rows = game::Lt(top, kStripH);
            // Rows from top downwards are drawn just under the tap, so the strip lengthens as top
            // falls: top 91 leaves 4 rows, top 0 all 95. In mode 2 the strip is flipped and hangs
            // upwards from sy + 85, so a rising top shortens it from the tap end while its foot
            // stays in the cup.
            if (game::Eq(mode, 0) && rows)
                game::Call(b_draw_sprite_part, s, self, {sprite, frame, 0, top, kStripW, kStripH, sx - 1, sy + 1});
            else if (game::Eq(mode, 1))
                game::Call(b_draw_sprite, s, self, {sprite, frame, sx - 1, sy});
            else if (game::Eq(mode, 2) && rows)
                game::Call(b_draw_sprite_part_ext, s, self,
                           {sprite, frame, 0, top, kStripW, kStripH, sx - 1, sy + kMirroredY, 1, -1, kWhite, 1});
        });
    }
    // The front is needed only with the open form; it takes the same pressed flag as the back so
    // that both halves match in size and place.
    if (aShown && (game::Lt(mirinda, kFull) || (streams && game::Lt(firstX, x))))
        Cup(self, other, 1, asset::spr_cup_empty, 1, aPressed);
    if (bShown && (game::Lt(pepsi, kFull) || (streams && game::Gt(firstX, x))))
        Cup(self, other, 2, asset::spr_cup_empty, 1, bPressed);
    Tap(self, other, 1, !game::Eq(R(self, v_a_tap), 0), R(self, v_a_grow));
    Tap(self, other, 2, !game::Eq(R(self, v_b_tap), 0), R(self, v_b_grow));
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_cola_machine_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
