/*
 * Turns a press on a filling box into a portion step in the open bread, or into a hint or sound
 * when it can't be served. SauceBeginStep shows the whole path: Pressed finds the device,
 * BreadHint may ring, CanServe decides, then Serve or Refuse finishes. The routines share no state
 * of their own: the level is read from obj_table and the count from obj_bread at each call, with
 * the box number choosing the variables. Serve changes both values, so checks made before it are
 * out of date afterwards.
 */
#include "game/bread_fillings/filling_box.h"

#include "game/base/builtins.h"

namespace {
int32_t v_image_speed = -1, v_image_index = -1, v_image_xscale = -1, v_image_yscale = -1, v_image_alpha = -1,
        v_id = -1, v_x = -1, v_y = -1, v_roll = -1, v_scale = -1, v_up_fill = -1, v_up_bread = -1, v_day = -1,
        v_minutes = -1, v_vol1 = -1;
// Indexed by box number minus one, so n must stay within 1 to 4.
int32_t v_cap[4] = {-1, -1, -1, -1}, v_fill[4] = {-1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"image_speed", &v_image_speed}, {"image_index", &v_image_index}, {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}, {"image_alpha", &v_image_alpha}, {"id", &v_id}, {"x", &v_x}, {"y", &v_y},
    {"roll", &v_roll}, {"scale", &v_scale}, {"up_fill", &v_up_fill}, {"up_bread", &v_up_bread}, {"day", &v_day},
    {"minutes", &v_minutes}, {"vol1", &v_vol1}, {"cap1", &v_cap[0]}, {"cap2", &v_cap[1]}, {"cap3", &v_cap[2]},
    {"cap4", &v_cap[3]}, {"fill_1", &v_fill[0]}, {"fill_2", &v_fill[1]}, {"fill_3", &v_fill[2]},
    {"fill_4", &v_fill[3]}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

// A roll value of 3 splits the two outcomes: CanServe needs less than 3, while Refuse pulses the
// bread from 3 upward.
constexpr double kFullPortion = 3, kRolling = 3, kPulse = 0.12;
constexpr double kPressedY = 527, kPressedDepth = -1, kThrowDepth = -8, kHintDepth = -10;
// Day 1 at two minutes with a roll on the counter: the lesson points at that roll.
constexpr double kLessonRollX = 600, kLessonRollY = 712, kLessonMinutes = 2;
// The sauce boxes' empty-box ring: where the cook throws the refill scoops from.
constexpr double kRefillX = 120, kRefillY = 405, kRefillDepth = -12;
}  // namespace

namespace boxes {

void Setup(QBObjectBase* self, double frame, double xscale, double yscale) {
    vhl::SetReal(self, v_image_speed, 0);
    if (frame >= 0) vhl::SetReal(self, v_image_index, frame);
    vhl::SetReal(self, v_image_xscale, xscale);
    vhl::SetReal(self, v_image_yscale, yscale);
    vhl::SetReal(self, v_image_alpha, 0.5);
}

bool Pressed(QBObjectBase* self, QBObjectBase* other, int device) {
    // The press is tested first, so the pointer position and the collision are only looked up for
    // a device that has just pressed.
    if (!game::CallBool(b_pressed, self, other, {device, 1})) return false;
    const double mx = game::CallReal(b_mouse_x, self, other, {device});
    const double my = game::CallReal(b_mouse_y, self, other, {device});
    // Passing the instance's own id limits the hit test to this box, not to every instance of its
    // object.
    return game::CallBool(b_position_meeting, self, other, {mx, my, game::Value(self, v_id)});
}

void UserEvent(QBObjectBase* self, QBObjectBase* other) { game::Call(b_event_user, self, other, {0}); }

bool Exists(QBObjectBase* self, QBObjectBase* other, double object) {
    return game::CallBool(b_instance_exists, self, other, {object});
}

void Ring(QBObjectBase* self, QBObjectBase* other, double x, double y, double depth) {
    game::Call(b_instance_create_depth, self, other, {x, y, depth, asset::obj_circle_hint});
}

bool IsNumber(LocalValue value) {
    // Other kinds, including undefined and strings, give false.
    const int kind = RValue_Kind(value.get());
    return kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64;
}

double Level(const Box& box) { return game::ObjReal(asset::obj_table, v_cap[box.n - 1]); }
double Count(const Box& box) { return game::ObjReal(asset::obj_bread, v_fill[box.n - 1]); }

void SetSprite(QBObjectBase* self, int argc, RValue** args) {
    game::SetMember(self, "sprite_index", vhl::Arg(argc, args, 0));
}

void ShowPressed(QBObjectBase* self, QBObjectBase* other, const Box& box, const char* literal,
                 CompiledRoutine constructor) {
    // The old pictures must go before the new one is created, or this loop would destroy that one
    // too.
    if (Exists(self, other, asset::obj_boxes))
        game::With(self, other, asset::obj_boxes, [&](QBObjectBase* s) { game::Call(b_instance_destroy, s, other); });
    if (box.pressedSprite < 0) {
        game::Call(b_instance_create_depth, self, other, {box.pressedX, kPressedY, kPressedDepth, asset::obj_boxes});
        return;
    }
    // The sprite travels in a struct handed to instance_create_depth, so it is already set when
    // the new instance's Create event runs.
    LocalValue members = game::NewStruct(literal, constructor, self, {box.pressedSprite});
    game::Call(b_instance_create_depth, self, other,
               {box.pressedX, kPressedY, kPressedDepth, asset::obj_boxes, members});
}

void BreadHint(QBObjectBase* self, QBObjectBase* other, const Box& box) {
    // A hint needs all three: up_bread at 0, no open bread and something in the box. An empty box
    // falls through to the refill ring in SauceBeginStep instead.
    if (!game::Eq(game::GReal(v_up_bread), 0) || Exists(self, other, asset::obj_bread) || !game::Gt(Level(box), 0))
        return;
    if (game::Eq(game::GReal(v_day), 1) &&
        game::Eq(game::ObjReal(asset::obj_oclock, v_minutes), kLessonMinutes) && Exists(self, other, asset::obj_roll_1)) {
        Ring(self, other, kLessonRollX, kLessonRollY, kHintDepth);
        return;
    }
    Ring(self, other, game::ObjReal(asset::obj_bread_3, v_x), game::ObjReal(asset::obj_bread_3, v_y), kHintDepth);
}

bool CanServe(QBObjectBase* self, QBObjectBase* other, const Box& box, double available) {
    // Existence comes first because the count and the roll are read from the bread. The count must
    // be under 3, so a full portion refuses more even while the box has plenty.
    return Exists(self, other, asset::obj_bread) && game::Gt(available, 0) && game::Lt(Count(box), kFullPortion) &&
           game::Lt(game::ObjReal(asset::obj_bread, v_roll), kRolling);
}

void Serve(QBObjectBase* self, QBObjectBase* other, const Box& box, double scoopSound) {
    // The ids are picked out here because the level is written on the table while the count
    // belongs to the bread.
    const int32_t level = v_cap[box.n - 1], count = v_fill[box.n - 1];
    game::With(self, other, asset::obj_table, [&](QBObjectBase* table) {
        const double up = game::GReal(v_up_fill);
        // Every level takes 9 for a whole portion; a higher one takes it in fewer presses.
        auto step = [&](double take, double add) {
            // The subtraction may go below zero, for example 1 - 3 = -2, since CanServe only asks
            // for more than 0. The box's script therefore has to run straight after it.
            vhl::SetReal(table, level, game::Real(table, level) - take);
            game::Run(box.script, table, other);
            // A negative add means fill to the whole portion, whatever the count was.
            const double now = add < 0 ? kFullPortion : game::ObjReal(asset::obj_bread, count) + add;
            game::ObjSet(asset::obj_bread, count, *game::Num(now).get());
        };
        // At up_fill 0 three presses take 3 each and the count goes 1, 2, 3; at 1 two presses take
        // 4.5 each and it goes 1.5, 3; at 2 one press takes 9 and sets 3. The value was read once,
        // so at most one of these steps runs.
        if (game::Eq(up, 0)) step(3, 1);
        if (game::Eq(up, 1)) step(4.5, 1.5);
        if (game::Eq(up, 2)) step(9, -1);
    });
    const double pitch = Station_Random(self, 0.8, 1.2);
    if (scoopSound >= 0) Station_PlaySound(self, scoopSound, 0.9, pitch);
    Station_PlaySound(self, asset::snd_portion_add, 0.35, pitch);
    Station_PlaySound(self, asset::snd_box, 0.2, pitch);
    // Created last, after the count has risen, because throws::Which works out the throw's number
    // from the raised count.
    game::Call(b_instance_create_depth, self, other, {box.throwX, box.throwY, kThrowDepth, box.thrown});
}

void Refuse(QBObjectBase* self, QBObjectBase* other, const Box& box) {
    if (game::Gt(Level(box), 0))
        game::With(self, other, asset::obj_bread, [&](QBObjectBase* bread) {
            // A bread that is full but not yet being rolled gets no pulse, only the box sound.
            if (!game::Ge(game::Real(bread, v_roll), kRolling)) return;
            vhl::SetReal(bread, v_scale, kPulse);
            game::Run(vhl_Script_scr_vibrate, bread, other);
        });
    PlainSound(self, other, asset::snd_box, 0.6);
}

void PlainSound(QBObjectBase* self, QBObjectBase* other, double sound, double factor) {
    game::Call(b_audio_play_sound, self, other, {sound, 1, false, game::GReal(v_vol1) * factor});
}

void SauceBeginStep(QBObjectBase* self, QBObjectBase* other, const Box& box, double scoop) {
    // A served press ends the loop, so one step serves at most one portion step. A refused press
    // lets the remaining devices be tried.
    for (int i = 0; i < 3; ++i) {
        if (!Pressed(self, other, i)) continue;
        UserEvent(self, other);
        // A hint and a serve can't come from the same press: the hint needs no open bread, the
        // serve needs one.
        BreadHint(self, other, box);
        if (CanServe(self, other, box, Level(box))) {
            Serve(self, other, box, -1);
            return;
        }
        // Only a level of exactly 0 rings, and only while no scoop object exists, so a refill
        // already under way isn't pointed at again.
        if (game::Eq(Level(box), 0) && !Exists(self, other, scoop)) Ring(self, other, kRefillX, kRefillY, kRefillDepth);
        Refuse(self, other, box);
    }
}

}  // namespace boxes
