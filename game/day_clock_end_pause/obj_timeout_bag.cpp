// obj_timeout_bag: the prize bag, half the day's takings, where the platform offers it. It rides up
// with the leave button, glows and pulses until clicked, opens, and 30 steps later hands its prize
// to the prize display.
#include "game/base/builtins.h"
#include "game/base/sprite_font.h"
#include "game/day_clock_end_pause/press_button.h"
#include "game/day_clock_end_pause/prize_label.h"
#include "game/shell/shell_scripts.h"

namespace {
// Each slot stays -1 until the engine link fills it in through kVariables; the handlers pass the
// slot, not the name. v_coins_today is read as a global, the others on an instance.
int32_t v_scale = -1, v_alpha = -1, v_pressed = -1, v_mode = -1, v_prize = -1, v_font = -1, v_x = -1;
int32_t v_y = -1, v_depth = -1, v_coins_today = -1;
const VhlVariableLink kVariables[] = {
    {"scale", &v_scale}, {"alpha", &v_alpha}, {"pressed", &v_pressed}, {"mode", &v_mode},
    {"prize", &v_prize}, {"font", &v_font},   {"x", &v_x},             {"y", &v_y},
    {"depth", &v_depth}, {"coins_today", &v_coins_today}};
using namespace game::builtins;

// Highest of the bag's modes: -1 from Create while it rides up, 1 once obj_timeout_leave lands and
// sets it, 3 from user event 1 onwards.
constexpr double kOpened = 3;

// Each of these strings is used three times: in the trace, in NewStruct and in the row of
// kFunctions. The three uses must stay identical.
constexpr const char* kPrizeStruct = "vhl_Script____struct___0@vhl_Object_obj_timeout_bag_Alarm_1";
constexpr const char* kShadowStruct = "vhl_Script____struct___1@vhl_Object_obj_timeout_bag_Step_0";

// {prize, font}: handed to the prize display before its Create runs.
RValue* PrizeMembers(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kPrizeStruct);
    // Arguments come by position, so this order has to match the list that Alarm_1 passes: prize
    // first, then font.
    game::SetMember(self, "prize", vhl::Arg(argc, args, 0));
    game::SetMember(self, "font", vhl::Arg(argc, args, 1));
    return result;
}
// {image_xscale, image_yscale}: the afterimage starts at the bag's size.
RValue* ShadowMembers(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kShadowStruct);
    game::SetMember(self, "image_xscale", vhl::Arg(argc, args, 0));
    game::SetMember(self, "image_yscale", vhl::Arg(argc, args, 1));
    return result;
}
}  // namespace

// Mode -1 keeps Step copying the leave button's height. The prize is fixed here, so later changes
// to the takings don't alter it: takings of 40 give a prize of 20, and rounding keeps odd takings
// from leaving a half.
GAME_EVENT(vhl_Object_obj_timeout_bag_Create_0) {
    VHL_TRACE("vhl_Object_obj_timeout_bag_Create_0");
    vhl::SetReal(self, v_scale, 1);
    vhl::SetReal(self, v_alpha, 1);
    vhl::SetReal(self, v_pressed, 0);
    vhl::SetReal(self, v_mode, -1);
    vhl::SetReal(self, v_prize, game::CallReal(b_round, self, other, {game::GReal(v_coins_today) / 2}));
    // Alarm_1 passes this same font on, so the label on the bag and the flying prize share their
    // glyphs.
    vhl::SetReal(self, v_font, game::SpriteFont(self, asset::spr_number_glyphs, '+', false, -8));
}

GAME_EVENT(vhl_Object_obj_timeout_bag_Step_0) {
    VHL_TRACE("vhl_Object_obj_timeout_bag_Step_0");
    const double mode = game::Real(self, v_mode);
    // One afterimage is made per step while the bag waits to be clicked, one depth further back so
    // that it lies behind the bag. Opening moves the mode to 3, which ends the trail.
    if (game::Eq(mode, 1)) {
        const double scale = game::Real(self, v_scale);
        game::Call(b_instance_create_depth, self, other,
                   {game::Real(self, v_x), game::Real(self, v_y), game::Real(self, v_depth) + 1,
                    asset::obj_bag_shadow, game::NewStruct(kShadowStruct, ShadowMembers, self, {scale, scale})});
    }
    // Until it lands, the bag has no motion of its own and takes its y from the leave button,
    // which created it and so already exists. From mode 1 on, y stays put and the button scaling
    // takes over.
    if (game::Gt(mode, 0)) PressButton_GrowBack(self);
    else vhl::Set(self, v_y, *game::ObjRead(asset::obj_timeout_leave, v_y));
}

// Repeats the hint every 55 steps by re-arming itself. The leave button's landing arms it first,
// and the release in Mouse_7 stops it.
GAME_EVENT(vhl_Object_obj_timeout_bag_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_timeout_bag_Alarm_2");
    game::Call(b_instance_create_depth, self, other,
               {game::Real(self, v_x) + 3, game::Real(self, v_y) + 3, -22, asset::obj_hint_novibrate});
    game::SetAlarm(self, 2, 55);
}

GAME_EVENT(vhl_Object_obj_timeout_bag_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_timeout_bag_Mouse_4");
    // A press is ignored once the fade has begun, so the bag can't be newly pressed while the day
    // is being left.
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_fade_in})) return;
    PressButton_Press(self, other);
}

GAME_EVENT(vhl_Object_obj_timeout_bag_Mouse_11) {
    VHL_TRACE("vhl_Object_obj_timeout_bag_Mouse_11");
    PressButton_Leave(self, other);
}

GAME_EVENT(vhl_Object_obj_timeout_bag_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_timeout_bag_Mouse_7");
    if (!PressButton_Held(self)) return;
    // Setting -1 disarms the hint alarm; otherwise Alarm_2 would go on re-arming itself over an
    // opened bag.
    game::SetAlarm(self, 2, -1);
    game::Run(vhl_Script_c2, self, other);
    vhl::SetReal(self, v_pressed, 2);
    // User event 1 is Other_11 below, which does the actual opening.
    game::Call(b_event_user, self, other, {1});
}

GAME_EVENT(vhl_Object_obj_timeout_bag_Other_11) {
    VHL_TRACE("vhl_Object_obj_timeout_bag_Other_11");
    (void)other;
    // The 30 steps leave the open bag on screen before Alarm_1 creates the prize.
    game::SetAlarm(self, 1, 30);
    vhl::SetReal(self, v_mode, kOpened);
}

// The new instance lies one depth nearer than the bag. From here the prize's own mode, not the
// bag's, tells obj_timeout_leave whether the leave must wait.
GAME_EVENT(vhl_Object_obj_timeout_bag_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_timeout_bag_Alarm_1");
    game::Call(b_instance_create_depth, self, other,
               {game::Real(self, v_x), game::Real(self, v_y), game::Real(self, v_depth) - 1, asset::obj_timeout_prize,
                game::NewStruct(kPrizeStruct, PrizeMembers, self,
                                {vhl::Read(self, v_prize), vhl::Read(self, v_font)})});
}

GAME_EVENT(vhl_Object_obj_timeout_bag_Draw_0) {
    VHL_TRACE("vhl_Object_obj_timeout_bag_Draw_0");
    const double alpha = game::Real(self, v_alpha);
    // Mode 3 selects frame 1 and draws it at nine tenths of the alpha, so an alpha of 1 becomes
    // 0.9.
    const bool opened = !game::Lt(game::Real(self, v_mode), kOpened);
    PressButton_Draw(self, opened ? 1 : 0, opened ? alpha * 0.9 : alpha);
    // The prize instance now carries the label. It stays in existence after arriving, merely
    // hidden, so the bag's label does not come back.
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_timeout_prize})) return;
    const double scale = game::Real(self, v_scale), y = game::Real(self, v_y);
    // Below full size the label's offset shrinks with the bag: at scale 0.8 it is 35 - 7 = 28. At
    // 1 or above it stays 35.
    const double labelY = game::Lt(scale, 1) ? y + 35 - 35 * (1 - scale) : y + 35;
    game::Call(b_draw_set_font, self, other, {vhl::Read(self, v_font)});
    // The temporary string from PrizeLabel lives until this whole statement ends, so its c_str()
    // pointer holds for the call.
    game::Call(b_draw_text_transformed, self, other,
               {game::Real(self, v_x) + 9, labelY, PrizeLabel(self, *vhl::Read(self, v_prize)).c_str(), scale, scale,
                0});
}

namespace {
// The two struct functions don't go through VHL_FN, because their registered names contain an @
// and differ from the C++ names.
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_timeout_bag_Create_0), VHL_FN(vhl_Object_obj_timeout_bag_Step_0),
    VHL_FN(vhl_Object_obj_timeout_bag_Alarm_2),  VHL_FN(vhl_Object_obj_timeout_bag_Mouse_4),
    VHL_FN(vhl_Object_obj_timeout_bag_Mouse_11), VHL_FN(vhl_Object_obj_timeout_bag_Mouse_7),
    VHL_FN(vhl_Object_obj_timeout_bag_Other_11), VHL_FN(vhl_Object_obj_timeout_bag_Alarm_1),
    VHL_FN(vhl_Object_obj_timeout_bag_Draw_0),
    VhlFunction{kPrizeStruct, reinterpret_cast<void*>(&PrizeMembers)},
    VhlFunction{kShadowStruct, reinterpret_cast<void*>(&ShadowMembers)}};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
