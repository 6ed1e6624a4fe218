/*
 * Gives two families of platform built-ins a harmless answer, so that a script naming them still
 * finds a function. Two name tables point every row at one of two stubs, which differ only in the
 * console line they print. ErrorDialogFunctions_Register passes both tables to the registry, and
 * after that the stubs run whenever a script calls one of the names. They keep no state between
 * calls.
 */
#include "runner/input/platform_stubs.h"

#include "runner/core/base/console.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"

namespace {
// One stub can serve every row of its table because it reads neither the argument count nor the
// arguments.
void Win8Stub(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // There is no once-only guard, so a script that calls such a function every step prints this
    // line every step.
    Console_Printf("Windows8 functionality not supported\n");
    // The result is a real 0, so a query such as win8_device_touchscreen_available reads as false.
    RValue_AssignReal(result, 0);
}
void UwpStub(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    Console_Printf("Windows UWP functionality not supported\n");
    // As with the other stub, getters and actions alike give 0, and a caller cannot tell from the
    // result which name it used.
    RValue_AssignReal(result, 0);
}

// The last number is the argument count handed to the registry with the name; the stub itself does
// not check it.
constexpr BuiltinFunctionEntry kWin8[] = {
    {"win8_livetile_tile_notification", Win8Stub, 4},
    {"win8_livetile_tile_clear", Win8Stub, 0},
    {"win8_livetile_badge_notification", Win8Stub, 1},
    {"win8_livetile_badge_clear", Win8Stub, 0},
    {"win8_livetile_queue_enable", Win8Stub, 1},
    {"win8_appbar_enable", Win8Stub, 1},
    {"win8_appbar_add_element", Win8Stub, 6},
    {"win8_appbar_remove_element", Win8Stub, 1},
    {"win8_share_image", Win8Stub, 3},
    {"win8_share_screenshot", Win8Stub, 2},
    {"win8_share_file", Win8Stub, 3},
    {"win8_share_url", Win8Stub, 3},
    {"win8_share_text", Win8Stub, 3},
    {"win8_settingscharm_add_entry", Win8Stub, 2},
    {"win8_settingscharm_add_html_entry", Win8Stub, 3},
    {"win8_settingscharm_add_xaml_entry", Win8Stub, 4},
    {"win8_settingscharm_set_xaml_property", Win8Stub, 4},
    {"win8_settingscharm_get_xaml_property", Win8Stub, 3},
    {"win8_settingscharm_remove_entry", Win8Stub, 1},
    {"win8_search_enable", Win8Stub, 1},
    {"win8_search_disable", Win8Stub, 0},
    {"win8_search_add_suggestions", Win8Stub, 1},
    {"win8_device_touchscreen_available", Win8Stub, 0},
    {"win8_secondarytile_pin", Win8Stub, 8},
    {"win8_secondarytile_delete", Win8Stub, 1},
    {"win8_secondarytile_badge_notification", Win8Stub, 2},
    {"win8_livetile_notification_begin", Win8Stub, 1},
    {"win8_livetile_notification_secondary_begin", Win8Stub, 2},
    {"win8_livetile_notification_expiry", Win8Stub, 1},
    {"win8_livetile_notification_tag", Win8Stub, 1},
    {"win8_livetile_notification_text_add", Win8Stub, 1},
    {"win8_livetile_notification_image_add", Win8Stub, 1},
    {"win8_livetile_notification_end", Win8Stub, 0},
};
// This is not the first table with another prefix: uwp_appbar_add_element takes 7 arguments
// instead of 6, and the share, search and settings charm names have no row here.
constexpr BuiltinFunctionEntry kUwp[] = {
    {"uwp_livetile_tile_clear", UwpStub, 0},
    {"uwp_livetile_badge_notification", UwpStub, 1},
    {"uwp_livetile_badge_clear", UwpStub, 0},
    {"uwp_livetile_queue_enable", UwpStub, 1},
    {"uwp_secondarytile_pin", UwpStub, 8},
    {"uwp_secondarytile_delete", UwpStub, 1},
    {"uwp_secondarytile_badge_notification", UwpStub, 2},
    {"uwp_secondarytile_tile_clear", UwpStub, 1},
    {"uwp_secondarytile_badge_clear", UwpStub, 1},
    {"uwp_livetile_notification_begin", UwpStub, 1},
    {"uwp_livetile_notification_secondary_begin", UwpStub, 2},
    {"uwp_livetile_notification_expiry", UwpStub, 1},
    {"uwp_livetile_notification_tag", UwpStub, 1},
    {"uwp_livetile_notification_text_add", UwpStub, 1},
    {"uwp_livetile_notification_image_add", UwpStub, 1},
    {"uwp_livetile_notification_end", UwpStub, 0},
    {"uwp_livetile_notification_template_add", UwpStub, 1},
    {"uwp_appbar_enable", UwpStub, 1},
    {"uwp_appbar_add_element", UwpStub, 7},
    {"uwp_appbar_remove_element", UwpStub, 1},
    {"uwp_device_touchscreen_available", UwpStub, 0},
};
}  // namespace

void ErrorDialogFunctions_Register() {
    Builtin_RegisterRows(kWin8);
    Builtin_RegisterRows(kUwp);
}
