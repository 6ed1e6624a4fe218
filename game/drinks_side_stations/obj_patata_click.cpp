// obj_patata_click: the potato cutter. Held (or, at the top level, by itself) it raises the potatoes,
// wobbles them and fills the cut bar; a full bar sends the cut bundle to the fryer. Letting go lowers
// the potatoes and keeps the progress; a tap while the fryer is busy is refused.
#include <algorithm>

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/fries_station/fries.h"

namespace {
// Drives the cutter by `pressed`: 0 is idle, 1 raises the potatoes and then cuts, -1 lowers them
// again. Step_1 turns pointer presses and releases into starts, refusals and cancels, Step_0
// advances the motion and the bar, and Other_10 is the shared cancel for both a release and a
// pointer that strays. The global up_patata picks the pace and whether the cut must be held:
// levels below 2 need a pointer, level 2 is started by alarm 1. `yy` is the lift, from 0 down to
// -150, and `health` is the bar, from 0 to 100.
int32_t v_mo_i = -1, v_pressed = -1, v_yy = -1, v_rot1 = -1, v_rot2 = -1, v_rot3 = -1, v_rot_mode = -1,
        v_health_spd = -1, v_dis1 = -1, v_dis2 = -1, v_dis3 = -1, v_alpha1 = -1, v_alpha2 = -1, v_alpha3 = -1,
        v_wid = -1, v_yscale_start = -1, v_health = -1, v_x = -1, v_y = -1, v_ystart = -1, v_image_xscale = -1,
        v_image_yscale = -1, v_full = -1, v_visible = -1, v_up_patata = -1, v_day = -1, v_width = -1, v_vol1 = -1;
// The registrar reaches the slots only through these rows; one without a row would keep its -1.
const VhlVariableLink kVariables[] = {
    {"mo_i", &v_mo_i},           {"pressed", &v_pressed},       {"yy", &v_yy},
    {"rot1", &v_rot1},           {"rot2", &v_rot2},             {"rot3", &v_rot3},
    {"rot_mode", &v_rot_mode},   {"health_spd", &v_health_spd}, {"dis1", &v_dis1},
    {"dis2", &v_dis2},           {"dis3", &v_dis3},             {"alpha1", &v_alpha1},
    {"alpha2", &v_alpha2},       {"alpha3", &v_alpha3},         {"wid", &v_wid},
    {"yscale_start", &v_yscale_start}, {"health", &v_health},   {"x", &v_x},
    {"y", &v_y},                 {"ystart", &v_ystart},         {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}, {"full", &v_full},       {"visible", &v_visible},
    {"up_patata", &v_up_patata}, {"day", &v_day},               {"width", &v_width},
    {"vol1", &v_vol1}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_released = b_device_mouse_check_button_released;

// kLift must divide kUp evenly. The rise is clamped but the lowering in Step_0 waits for yy to be
// exactly 0: with 15 it takes ten steps from -150, while a lift of 20 would go from -10 to 10 and
// leave `pressed` at -1.
constexpr double kUp = -150, kLift = 15, kFull = 100, kWhite = 16777215;
constexpr double kRestXScale = 14, kRestYScale = 21, kRestYScaleBesideFries = 18.75, kCutYScale = 36, kCutRaise = 152;

using game::self_values::Is;
using game::self_values::Add;
bool Exists(QBObjectBase* self, QBObjectBase* other, double object) {
    return game::CallBool(b_instance_exists, self, other, {object});
}
// `factor` is a share of the global volume vol1, so 0.4 plays at 40 percent of it.
void Sound(QBObjectBase* self, QBObjectBase* other, double sound, double factor) {
    game::Call(b_audio_play_sound, self, other, {sound, 1, false, game::GReal(v_vol1) * factor});
}
void Rotations(QBObjectBase* self, double r1, double r2, double r3) {
    vhl::SetReal(self, v_rot1, r1);
    vhl::SetReal(self, v_rot2, r2);
    vhl::SetReal(self, v_rot3, r3);
}
// rot1 stands for all three angles, since Rotations sets them together, and dis1 for the slide.
// During the wobble rot1 can pass through 0, but yy is then -150, so the potatoes do not count as
// resting.
bool AtRest(QBObjectBase* self) { return Is(self, v_yy, 0) && Is(self, v_rot1, 0) && Is(self, v_dis1, 0); }
// Decides both whether a pointer must keep holding and whether the click area is changed during a
// cut.
bool Held() { return game::Lt(game::GReal(v_up_patata), 2); }
// Back to the resting click area (only the held levels ever change it).
void RestArea(QBObjectBase* self) {
    // Relies on yscale_start, which Create stores only for the held levels after the resting scale
    // has been chosen.
    vhl::SetReal(self, v_image_yscale, game::Real(self, v_yscale_start));
    vhl::SetReal(self, v_y, game::Real(self, v_ystart));
}
}  // namespace

GAME_EVENT(vhl_Object_obj_patata_click_Create_0) {
    VHL_TRACE("vhl_Object_obj_patata_click_Create_0");
    vhl::SetReal(self, v_mo_i, -1);
    vhl::SetReal(self, v_image_xscale, kRestXScale);
    vhl::SetReal(self, v_image_yscale, kRestYScale);
    if (Exists(self, other, asset::obj_fries_main)) vhl::SetReal(self, v_image_yscale, kRestYScaleBesideFries);
    // Must follow the choice between 21 and 18.75, or a cancel would restore the wrong height.
    if (Held()) vhl::SetReal(self, v_yscale_start, game::Real(self, v_image_yscale));
    for (int32_t id : {v_alpha1, v_alpha2, v_alpha3}) vhl::SetReal(self, id, 1);
    for (int32_t id : {v_dis1, v_dis2, v_dis3, v_wid}) vhl::SetReal(self, id, 0);
    const double width = game::GReal(v_width);
    // Wider screens shift the whole cutter right: at width 1800, wid is 30, x moves by 22.5 and
    // the x scale grows by 3. The cap of 40 is reached at a width of about 1867. Chips, cuts and
    // drawing add the same wid.
    if (game::Gt(width, 1600)) {
        vhl::SetReal(self, v_wid, std::min((width - 1600) * 0.15, 40.0));
        Add(self, v_x, game::Real(self, v_wid) * 0.75);
        Add(self, v_image_xscale, game::Real(self, v_wid) * 0.1);
    }
    vhl::SetReal(self, v_pressed, 0);
    vhl::SetReal(self, v_health, 0);
    vhl::SetReal(self, v_yy, 0);
    Rotations(self, 0, 0, 0);
    // rot_mode is the signed wobble per step and health_spd the fill per step, so a full bar takes
    // about 286, 134 or 100 cutting steps at levels 0, 1 and 2.
    const double level = game::GReal(v_up_patata);
    if (game::Eq(level, 0)) {
        vhl::SetReal(self, v_rot_mode, 1);
        vhl::SetReal(self, v_health_spd, 0.35);
    } else if (game::Eq(level, 1)) {
        vhl::SetReal(self, v_rot_mode, 2);
        vhl::SetReal(self, v_health_spd, 0.75);
    } else if (game::Eq(level, 2)) {
        vhl::SetReal(self, v_rot_mode, 3);
        vhl::SetReal(self, v_health_spd, 1);
        // Level 2 needs no press: Alarm_1 sets `pressed` 20 steps from now.
        game::SetAlarm(self, 1, 20);
    }
    // Comes after the levels so that it overrides them: on day 1 the bar takes about 250 steps
    // whatever the level.
    if (game::Eq(game::GReal(v_day), 1)) vhl::SetReal(self, v_health_spd, 0.4);
}

// Taps: a start, a refusal while the fryer is busy, and the release that cancels a held cut.
GAME_EVENT(vhl_Object_obj_patata_click_Step_1) {
    VHL_TRACE("vhl_Object_obj_patata_click_Step_1");
    for (int i = 0; i < 3; ++i) {
        if (!fries::PressedOnSelf(self, other, i)) continue;
        if (game::Eq(game::ObjReal(asset::obj_pause, v_visible), 0)) return;
        // Set before the checks below, so a second pointer pressed during a running cut becomes
        // the one whose release and position count.
        vhl::SetReal(self, v_mo_i, i);
        if (Exists(self, other, asset::obj_patata_cuts) || Is(self, v_pressed, 1)) return;
        // Read once for both tests, so a press either starts a cut or is refused, not both.
        const double full = game::ObjReal(asset::obj_fryer, v_full);
        if (Held() && game::Eq(full, 0)) {
            // A start from rest plays its own sound and leaves the follow sound to alarm 11 three
            // steps later; potatoes caught while still moving play it at once.
            if (AtRest(self)) {
                Sound(self, other, asset::snd_juice_taken, 0.3);
                game::SetAlarm(self, 11, 3);
            } else {
                Sound(self, other, asset::snd_potato_follow, 1);
            }
            vhl::SetReal(self, v_pressed, 1);
            // The area grows and moves up with the potatoes, because Step_0 cancels the cut when
            // the pointer is more than 20 outside it.
            vhl::SetReal(self, v_image_yscale, kCutYScale);
            vhl::SetReal(self, v_y, game::Real(self, v_ystart) - kCutRaise);
        }
        if (game::Gt(full, 0)) {
            Sound(self, other, asset::snd_potato_refuse, 0.4);
            game::Call(b_instance_create_depth, self, other,
                       {game::ObjReal(asset::obj_fryer, v_x), game::ObjReal(asset::obj_fryer, v_y) - 40, -10,
                        asset::obj_circle_hint});
            // The jerk moves rot1 off 0, so Draw uses its rotated branch until alarm 0 straightens
            // the potatoes five steps later.
            Rotations(self, -20, 18, -16);
            game::SetAlarm(self, 0, 5);
        }
    }
    const double mo = game::Real(self, v_mo_i);
    // Testing for -1 first keeps the release query to a real pointer.
    if (game::Eq(mo, -1) || !game::CallBool(b_released, self, other, {mo, 1})) return;
    vhl::SetReal(self, v_mo_i, -1);
    // After a finished cut `pressed` is 0, and after a stray it is -1, so the later release only
    // clears the holder.
    if (Held() && Is(self, v_pressed, 1)) game::Call(b_event_user, self, other, {0});
}

GAME_EVENT(vhl_Object_obj_patata_click_Step_0) {
    VHL_TRACE("vhl_Object_obj_patata_click_Step_0");
    // New potatoes slide in from the right and fade in.
    if (game::Gt(game::Real(self, v_dis1), 0)) {
        const struct {
            int32_t dis, alpha;
            double slide, fade;
        } potatoes[] = {{v_dis1, v_alpha1, 2.5, 0.02}, {v_dis2, v_alpha2, 5, 0.06}, {v_dis3, v_alpha3, 3.5, 0.03}};
        // dis1 gates the slide for all three and is the slowest: from 100 each they would need 40,
        // 20 and 29 steps, so from equal starts the others have arrived when it ends. Offsets stop
        // at 0 and alphas at 1.
        for (const auto& p : potatoes) {
            const double dis = game::Real(self, p.dis) - p.slide;
            vhl::SetReal(self, p.dis, game::Le(dis, 0) ? 0 : dis);
            const double alpha = game::Real(self, p.alpha) + p.fade;
            vhl::SetReal(self, p.alpha, game::Ge(alpha, 1) ? 1 : alpha);
        }
    }
    if (Is(self, v_pressed, 1)) {
        if (Held()) {
            const double mo = game::Real(self, v_mo_i);
            const double mx = game::CallReal(b_mouse_x, self, other, {mo});
            const double my = game::CallReal(b_mouse_y, self, other, {mo});
            // A pointer that strays cancels just as a release does, and the return keeps this step
            // from lifting or filling any further.
            if (game::Gt(game::CallReal(b_distance_to_point, self, other, {mx, my}), 20)) {
                game::Call(b_event_user, self, other, {0});
                return;
            }
        }
        if (game::Gt(game::Real(self, v_yy), kUp)) {
            // Cutting waits until the lift is complete; the step that reaches -150 only arms the
            // first chip. A cut resumed at -60 needs six more steps.
            const double yy = std::max(game::Real(self, v_yy) - kLift, kUp);
            vhl::SetReal(self, v_yy, yy);
            if (game::Eq(yy, kUp)) game::SetAlarm(self, 2, 1);
            return;
        }
        const double step = game::Real(self, v_rot_mode);
        Add(self, v_rot1, step);
        Add(self, v_rot2, -step);
        Add(self, v_rot3, step);
        const double rot1 = game::Real(self, v_rot1);
        // The sign of the step is tested too, so the swing turns once at each end. At level 2, in
        // steps of 3, rot1 runs to 18 and back to -12, as it passes 16 and -10 without meeting
        // them.
        if ((game::Gt(step, 0) && game::Ge(rot1, 16)) || (game::Lt(step, 0) && game::Le(rot1, -10)))
            vhl::SetReal(self, v_rot_mode, -step);
        Add(self, v_health, game::Real(self, v_health_spd));
        if (game::Ge(game::Real(self, v_health), kFull)) {
            Sound(self, other, asset::snd_cup_throw_2, 0.5);
            // Alarm_2 rearms itself, so it has to be reset here or chips would keep flying after
            // the cut.
            game::SetAlarm(self, 2, 0);
            vhl::SetReal(self, v_pressed, 0);
            vhl::SetReal(self, v_health, 0);
            if (Held()) RestArea(self);
            Rotations(self, 0, 0, 0);
            vhl::SetReal(self, v_yy, 0);
            // While this object exists, Step_1 starts nothing and Draw shows nothing, so the whole
            // potatoes give way to the cut ones.
            game::Call(b_instance_create_depth, self, other,
                       {1540 + game::Real(self, v_wid), 405, -4, asset::obj_patata_cuts});
        }
    }
    // Runs only after a cancel; a finished cut sets yy to 0 at once and skips the lowering.
    if (Is(self, v_pressed, -1) && game::Lt(game::Real(self, v_yy), 0)) {
        Add(self, v_yy, kLift);
        if (Is(self, v_yy, 0)) {
            vhl::SetReal(self, v_pressed, 0);
            Sound(self, other, asset::snd_potato_refuse, 0.35);
        }
    }
}

// The end of the refusal jerk.
GAME_EVENT(vhl_Object_obj_patata_click_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_patata_click_Alarm_0");
    (void)other;
    Rotations(self, 0, 0, 0);
}

// The automatic start.
GAME_EVENT(vhl_Object_obj_patata_click_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_patata_click_Alarm_1");
    (void)other;
    vhl::SetReal(self, v_pressed, 1);
}

// One cutting chip, then the next at the level's pace.
GAME_EVENT(vhl_Object_obj_patata_click_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_patata_click_Alarm_2");
    const double wid = game::Real(self, v_wid);
    const double x = game::CallReal(b_irandom_range, self, other, {1515, 1570}) + wid;
    const double y = game::CallReal(b_irandom_range, self, other, {355, 460});
    // The chip lands in the band where the raised potatoes are drawn, shifted by wid like them.
    game::Call(b_instance_create_depth, self, other, {x, y, -5, asset::obj_knife_hits});
    const double level = game::GReal(v_up_patata);
    // Each chip arms the next after a random wait, 6 to 15 steps at level 0 and 2 to 6 at level 2,
    // until the cancel or the full bar resets the alarm.
    if (game::Eq(level, 0)) game::SetAlarm(self, 2, game::CallReal(b_irandom_range, self, other, {6, 15}));
    else if (game::Eq(level, 1)) game::SetAlarm(self, 2, game::CallReal(b_irandom_range, self, other, {4, 10}));
    else if (game::Eq(level, 2)) game::SetAlarm(self, 2, game::CallReal(b_irandom_range, self, other, {2, 6}));
}

GAME_EVENT(vhl_Object_obj_patata_click_Alarm_11) {
    VHL_TRACE("vhl_Object_obj_patata_click_Alarm_11");
    Sound(self, other, asset::snd_potato_follow, 1);
}

// Cancel: the potatoes go back down; the progress stays.
GAME_EVENT(vhl_Object_obj_patata_click_Other_10) {
    VHL_TRACE("vhl_Object_obj_patata_click_Other_10");
    (void)other;
    // `health` is left alone, so a cut dropped at 60 goes on from 60 at the next press. Step_0
    // brings yy back to 0 and then sets `pressed` to 0.
    vhl::SetReal(self, v_pressed, -1);
    RestArea(self);
    Rotations(self, 0, 0, 0);
    game::SetAlarm(self, 2, 0);
}

GAME_EVENT(vhl_Object_obj_patata_click_Draw_0) {
    VHL_TRACE("vhl_Object_obj_patata_click_Draw_0");
    if (Exists(self, other, asset::obj_patata_cuts)) return;
    const double wid = game::Real(self, v_wid), yy = game::Real(self, v_yy);
    const double h = game::Real(self, v_health);
    // An empty bar is not drawn, but one with kept progress stays visible after a cancel and sinks
    // with yy. The fill lies between frame 0 and frame 2: at health 50 it is 44 wide and runs from
    // 1542 back to 1498, at 100 it is 84 wide and runs from 1582 to the same 1498, plus wid.
    if (game::Gt(h, 0)) {
        game::Call(b_draw_sprite, self, other, {asset::spr_potato_bar, 0, 1495 + wid, 459 + yy});
        // Mirrored, so the fill keeps its left end and grows rightwards.
        game::Call(b_draw_sprite_part_ext, self, other,
                   {asset::spr_potato_bar, 1, 0, 0, 4 + 0.8 * h, 14, 1502 + wid + 0.8 * h, 459 + yy, -1, 1, kWhite, 1});
        game::Call(b_draw_sprite, self, other, {asset::spr_potato_bar, 2, 1495 + wid, 459 + yy});
    }
    if (AtRest(self)) {
        game::Call(b_draw_sprite, self, other, {asset::spr_potato_1, 0, 1542 + wid, 529});
        game::Call(b_draw_sprite, self, other, {asset::spr_potato_2, 0, 1528 + wid, 570});
        game::Call(b_draw_sprite, self, other, {asset::spr_potato_3, 0, 1566 + wid, 591});
        return;
    }
    // The potatoes rise by different shares of yy so that they draw together: at -150 their y goes
    // from 529, 570 and 591 to 379, 450 and 456, and the second also moves 22.5 to the left.
    game::Call(b_draw_sprite_ext, self, other,
               {asset::spr_potato_1, 0, 1542 + wid + game::Real(self, v_dis1), 529 + yy, 1, 1, game::Real(self, v_rot1),
                kWhite, game::Real(self, v_alpha1)});
    game::Call(b_draw_sprite_ext, self, other,
               {asset::spr_potato_2, 0, 1528 + wid + game::Real(self, v_dis2) + 0.15 * yy, 570 + 0.8 * yy, 1, 1,
                game::Real(self, v_rot2), kWhite, game::Real(self, v_alpha2)});
    game::Call(b_draw_sprite_ext, self, other,
               {asset::spr_potato_3, 0, 1566 + wid + game::Real(self, v_dis3), 591 + 0.9 * yy, 1, 1,
                game::Real(self, v_rot3), kWhite, game::Real(self, v_alpha3)});
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_patata_click_Create_0), VHL_FN(vhl_Object_obj_patata_click_Step_1),
    VHL_FN(vhl_Object_obj_patata_click_Step_0),   VHL_FN(vhl_Object_obj_patata_click_Alarm_0),
    VHL_FN(vhl_Object_obj_patata_click_Alarm_1),  VHL_FN(vhl_Object_obj_patata_click_Alarm_2),
    VHL_FN(vhl_Object_obj_patata_click_Alarm_11), VHL_FN(vhl_Object_obj_patata_click_Other_10),
    VHL_FN(vhl_Object_obj_patata_click_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
