// obj_fryer_patata: the fried potatoes thrown from the basket in an arc into the fries box, which they
// fill by 54 once they have fallen below the box's rim.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/fries_station/fries.h"

namespace {
int32_t v_image_speed = -1, v_image_index = -1, v_image_angle = -1, v_hspeed = -1, v_vspeed = -1, v_y = -1,
        v_cap4 = -1, v_up_fries = -1, v_vol1 = -1;
const VhlVariableLink kVariables[] = {
    {"image_speed", &v_image_speed}, {"image_index", &v_image_index}, {"image_angle", &v_image_angle},
    {"hspeed", &v_hspeed},           {"vspeed", &v_vspeed},           {"y", &v_y},
    {"cap4", &v_cap4},               {"up_fries", &v_up_fries},       {"vol1", &v_vol1}};
using namespace game::builtins;

constexpr double kLastFrame = 8, kFrameSteps = 3, kBoxRim = 580, kBatch = 54;

using game::self_values::Add;
}  // namespace

GAME_EVENT(vhl_Object_obj_fryer_patata_Create_0) {
    VHL_TRACE("vhl_Object_obj_fryer_patata_Create_0");
    // The engine's own animation is stopped because Alarm_0 turns the frames by hand, one every 3
    // steps.
    vhl::SetReal(self, v_image_speed, 0);
    game::SetAlarm(self, 0, kFrameSteps);
    vhl::SetReal(self, v_hspeed, -14);
    // Negative speeds point left and up. Step_0 adds 1 to vspeed before the engine moves the
    // potato, so the first move is 18 pixels up, the next 17, and the arc peaks 171 pixels above
    // the start.
    vhl::SetReal(self, v_vspeed, -19);
    const double vol1 = game::GReal(v_vol1);
    game::Call(b_audio_play_sound, self, other, {asset::snd_job_item, 1, false, vol1 * 0.7});
    game::Call(b_audio_play_sound, self, other, {asset::snd_fryer_click, 1, false, vol1});
}

GAME_EVENT(vhl_Object_obj_fryer_patata_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_fryer_patata_Alarm_0");
    (void)other;
    Add(self, v_image_index, 1);
    // The alarm sets itself again only below frame 8. Starting from frame 0, the eighth call, 24
    // steps after creation, reaches 8 and the potato keeps that frame.
    if (game::Lt(game::Real(self, v_image_index), kLastFrame)) game::SetAlarm(self, 0, kFrameSteps);
}

GAME_EVENT(vhl_Object_obj_fryer_patata_Step_0) {
    VHL_TRACE("vhl_Object_obj_fryer_patata_Step_0");
    const double upFries = game::GReal(v_up_fries), vol1 = game::GReal(v_vol1);
    Add(self, v_vspeed, 1);
    Add(self, v_image_angle, 4);
    // Until the potato is past the rim a step does no more than fall and spin. At exactly 580 it
    // is still flying.
    if (!game::Gt(game::Real(self, v_y), kBoxRim)) return;
    game::With(self, other, asset::obj_table, [&](QBObjectBase* table) {
        // The batch goes in before scr_cap4 runs, so the script finds the new total when it works
        // on the table.
        Add(table, v_cap4, kBatch);
        game::Run(vhl_Script_scr_cap4, table, self);
    });
    // At the top fries level a landing restarts the bag stack unless it is already counting.
    if (game::Eq(upFries, 2))
        game::With(self, other, asset::obj_fries_3bags, [&](QBObjectBase* stack) {
            // An idle alarm reads -1. A countdown already at 6 is left alone, so potatoes landing
            // in quick succession don't keep putting it off.
            if (game::Le(game::Alarm(stack, 1), 0)) game::SetAlarm(stack, 1, 10);
            return false;  // the first stack decides
        });
    // Sent after the fill, so whatever the box does in its user event 0 finds cap4 already raised.
    game::With(self, other, asset::obj_table_box_4,
               [&](QBObjectBase* box) { game::Call(b_event_user, box, self, {0}); });
    game::Call(b_audio_play_sound, self, other, {asset::snd_fries_batch, 1, false, vol1 * 0.25});
    game::Call(b_audio_play_sound, self, other,
               {asset::snd_box, 1, false, vol1 * 0.6, 0, Station_Random(self, 0.85, 1.15)});
    // This is what makes a landing count once: a potato left alive below the rim would add another
    // 54 on the next step.
    game::Call(b_instance_destroy, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_fryer_patata_Create_0),
                                  VHL_FN(vhl_Object_obj_fryer_patata_Alarm_0),
                                  VHL_FN(vhl_Object_obj_fryer_patata_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
