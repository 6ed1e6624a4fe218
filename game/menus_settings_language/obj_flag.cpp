// obj_flag: one flag of the language room, placed with its language in `flag`. A step after Create
// it shows its frame and tilted label and lays its press button over itself; once pressed it pops
// and settles back, then turns its label upright, and turns it back when another flag is chosen.
#include "content/texts.h"
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/flag_languages.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/shell/language_fonts.h"

namespace {
int32_t v_flag = -1, v_step_on = -1, v_txt = -1, v_font = -1, v_txt_angle = -1, v_txt_x = -1, v_txt_y = -1;
int32_t v_txt_xscale = -1, v_txt_yscale = -1, v_image_speed = -1, v_image_index = -1, v_image_xscale = -1;
int32_t v_image_yscale = -1, v_x = -1, v_y = -1, v_depth = -1, v_visible = -1, v_sprite_index = -1;
const VhlVariableLink kVariables[] = {
    {"flag", &v_flag},           {"step_on", &v_step_on},         {"txt", &v_txt},
    {"font", &v_font},           {"txt_angle", &v_txt_angle},     {"txt_x", &v_txt_x},
    {"txt_y", &v_txt_y},         {"txt_xscale", &v_txt_xscale},   {"txt_yscale", &v_txt_yscale},
    {"image_speed", &v_image_speed}, {"image_index", &v_image_index}, {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}, {"x", &v_x},               {"y", &v_y},
    {"depth", &v_depth},         {"visible", &v_visible},         {"sprite_index", &v_sprite_index}};
using namespace game::builtins;

// The constructor is registered under this name and NewStruct is given the same one. The `@` can't
// be part of a C++ name, which is why the function itself is called differently.
constexpr const char* kButtonStruct = "vhl_Script____struct___24@vhl_Object_obj_flag_Alarm_0";
using game::self_values::R;
void Add(QBObjectBase* self, int32_t id, double d) { vhl::SetReal(self, id, R(self, id) + d); }

// One step of the label's turn: up (+1) towards upright, back (-1) towards resting.
void Turn(QBObjectBase* self, double way) {
    // A full turn is 20 steps: 20 x 16.5 takes the angle from 30 to 360. Over it the label moves
    // 44 left and 70 up and grows by 0.5 in both scales, so turning back by as many steps restores
    // the resting layout.
    Add(self, v_txt_angle, 16.5 * way);
    Add(self, v_txt_x, -2.2 * way);
    Add(self, v_txt_y, -3.5 * way);
    Add(self, v_txt_xscale, 0.025 * way);
    Add(self, v_txt_yscale, 0.025 * way);
}
}  // namespace

// {flag: flag} for the new button; undefined when called without one.
RValue* vhl_Script____struct___24_obj_flag_Alarm_0(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                   RValue** args) {
    VHL_TRACE(kButtonStruct);
    game::SetMember(self, "flag", vhl::Arg(argc, args, 0));
    return result;
}

GAME_EVENT(vhl_Object_obj_flag_Create_0) {
    VHL_TRACE("vhl_Object_obj_flag_Create_0");
    vhl::SetReal(self, v_image_speed, 0);
    vhl::Set(self, v_image_index, *game::Call(b_irandom_range, self, other, {0, 13}));
    // Create doesn't read `flag`: an instance's creation code in a room runs after its Create
    // event, so the language is only picked up one step later.
    game::SetAlarm(self, 0, 1);
    vhl::SetReal(self, v_step_on, 0);
}

GAME_EVENT(vhl_Object_obj_flag_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_flag_Alarm_0");
    LocalValue flag = game::Value(self, v_flag);
    vhl::Set(self, v_image_index, *flag);
    LocalValue init = game::NewStruct(kButtonStruct, vhl_Script____struct___24_obj_flag_Alarm_0, self, {flag});
    // One depth less puts the button in front of the flag. The struct's `flag` is set on the
    // button before its Create event runs.
    game::Call(b_instance_create_depth, self, other,
               {R(self, v_x), R(self, v_y), R(self, v_depth) - 1, asset::obj_flag_button, init});
    // Starting values for every flag; the matching row below replaces the offsets. A `flag`
    // outside 0 to 13 keeps 44 and 25 and gets no text, font or scale here.
    vhl::SetReal(self, v_txt_angle, 30);
    vhl::SetReal(self, v_txt_x, 44);
    vhl::SetReal(self, v_txt_y, 25);
    for (int n = 0; n <= 13; ++n) {
        // One n indexes the text, font and layout tables, so they must list the languages in the
        // same order. Flag 8, for instance, gets its label at 44, 39.
        if (!game::Eq(*flag, *game::Num(n))) continue;
        vhl::SetString(self, v_txt, std::string(text::flag_label[size_t(n)]).c_str());
        vhl::SetReal(self, v_font, kLanguageFont[n]);
        vhl::SetReal(self, v_txt_xscale, kFlagLabel[n].xscale);
        vhl::SetReal(self, v_txt_yscale, kFlagLabel[n].yscale);
        vhl::SetReal(self, v_txt_x, kFlagLabel[n].x);
        vhl::SetReal(self, v_txt_y, kFlagLabel[n].y);
    }
    vhl::SetReal(self, v_visible, 1);
}

GAME_EVENT(vhl_Object_obj_flag_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_flag_Alarm_1");
    (void)other;
    // The press sets scale 1.21 and lifts the flag by 17.5; seven runs undo both (7 x 0.03 = 0.21,
    // 7 x 2.5 = 17.5).
    Add(self, v_image_xscale, -0.03);
    Add(self, v_image_yscale, -0.03);
    Add(self, v_y, 2.5);
    // Rearms itself until the scale equals 1, so the starting scale must lie a whole number of
    // 0.03 steps above 1. Only then does step_on let the label turn.
    if (!game::Eq(R(self, v_image_xscale), 1))
        game::SetAlarm(self, 1, 1);
    else
        vhl::SetReal(self, v_step_on, 1);
}

GAME_EVENT(vhl_Object_obj_flag_Step_0) {
    VHL_TRACE("vhl_Object_obj_flag_Step_0");
    (void)other;
    if (game::Eq(R(self, v_step_on), 0)) return;
    const double sprite = R(self, v_sprite_index);
    // The sprite decides the direction and step_on whether anything moves. A flag dropped halfway,
    // say at 195 after ten steps, simply turns back from there in ten more.
    if (game::Eq(sprite, asset::spr_flag_selected) && game::Lt(R(self, v_txt_angle), 360)) {
        Turn(self, 1);
        // The stop is a test for equality, so the turn per step must divide the 330 degrees
        // evenly; the same holds for the way back to 30.
        if (game::Eq(R(self, v_txt_angle), 360)) {
            vhl::SetReal(self, v_step_on, 0);
            return;
        }
    }
    if (game::Eq(sprite, asset::spr_flag) && game::Gt(R(self, v_txt_angle), 30)) {
        Turn(self, -1);
        if (game::Eq(R(self, v_txt_angle), 30)) vhl::SetReal(self, v_step_on, 0);
    }
}

GAME_EVENT(vhl_Object_obj_flag_Draw_0) {
    VHL_TRACE("vhl_Object_obj_flag_Draw_0");
    game::Call(b_draw_self, self, other);
    // The font is shared drawing state, so each flag sets its own before its text.
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    const double x = R(self, v_x), y = R(self, v_y);
    // The label's offsets are added to the flag's place and its scale is separate from the flag's,
    // so the pop moves the label but doesn't enlarge it.
    game::Call(b_draw_text_transformed, self, other,
               {x + R(self, v_txt_x), y + R(self, v_txt_y), game::Value(self, v_txt), R(self, v_txt_xscale),
                R(self, v_txt_yscale), R(self, v_txt_angle)});
    // The badge marks the five languages that have their own menu song.
    const double frame = R(self, v_image_index);
    for (double badged : {0, 1, 5, 7, 10})
        if (game::Eq(frame, badged))
            game::Call(b_draw_sprite_ext, self, other, {asset::spr_flag_badge, 0, x - 50, y + 40, 0.5, 0.5, 0, 16777215, 1});
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_flag_Create_0), VHL_FN(vhl_Object_obj_flag_Alarm_0), VHL_FN(vhl_Object_obj_flag_Alarm_1),
    VHL_FN(vhl_Object_obj_flag_Step_0),   VHL_FN(vhl_Object_obj_flag_Draw_0),
    VhlFunction{kButtonStruct, reinterpret_cast<void*>(&vhl_Script____struct___24_obj_flag_Alarm_0)}};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
