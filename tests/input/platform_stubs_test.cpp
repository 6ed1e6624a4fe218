// The other app models' built-ins: registered with their argument counts, each says it is not
// supported and returns 0 when called through the call gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/input/platform_stubs.h"
#include "tests/support/builtin_rows.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {
// Expected names and argument counts of the built-ins that do nothing but report that their
// platform is unsupported. The tests use it to check what registration put into the built-in
// table, then walk that table itself and call every entry through the call gate. The table is
// shared state, so the fixture empties it before registering and again afterwards; both tests rely
// on it holding these entries alone.
constexpr vhtest::BuiltinRow kStubs[] = {
    {"win8_livetile_tile_notification", 4}, {"win8_livetile_tile_clear", 0},
    {"win8_livetile_badge_notification", 1}, {"win8_livetile_badge_clear", 0},
    {"win8_livetile_queue_enable", 1}, {"win8_appbar_enable", 1},
    {"win8_appbar_add_element", 6}, {"win8_appbar_remove_element", 1},
    {"win8_share_image", 3}, {"win8_share_screenshot", 2},
    {"win8_share_file", 3}, {"win8_share_url", 3},
    {"win8_share_text", 3}, {"win8_settingscharm_add_entry", 2},
    {"win8_settingscharm_add_html_entry", 3}, {"win8_settingscharm_add_xaml_entry", 4},
    {"win8_settingscharm_set_xaml_property", 4}, {"win8_settingscharm_get_xaml_property", 3},
    {"win8_settingscharm_remove_entry", 1}, {"win8_search_enable", 1},
    {"win8_search_disable", 0}, {"win8_search_add_suggestions", 1},
    {"win8_device_touchscreen_available", 0}, {"win8_secondarytile_pin", 8},
    {"win8_secondarytile_delete", 1}, {"win8_secondarytile_badge_notification", 2},
    {"win8_livetile_notification_begin", 1}, {"win8_livetile_notification_secondary_begin", 2},
    {"win8_livetile_notification_expiry", 1}, {"win8_livetile_notification_tag", 1},
    {"win8_livetile_notification_text_add", 1}, {"win8_livetile_notification_image_add", 1},
    {"win8_livetile_notification_end", 0},
    {"uwp_livetile_tile_clear", 0}, {"uwp_livetile_badge_notification", 1},
    {"uwp_livetile_badge_clear", 0}, {"uwp_livetile_queue_enable", 1},
    {"uwp_secondarytile_pin", 8}, {"uwp_secondarytile_delete", 1},
    {"uwp_secondarytile_badge_notification", 2}, {"uwp_secondarytile_tile_clear", 1},
    {"uwp_secondarytile_badge_clear", 1}, {"uwp_livetile_notification_begin", 1},
    {"uwp_livetile_notification_secondary_begin", 2}, {"uwp_livetile_notification_expiry", 1},
    {"uwp_livetile_notification_tag", 1}, {"uwp_livetile_notification_text_add", 1},
    {"uwp_livetile_notification_image_add", 1}, {"uwp_livetile_notification_end", 0},
    {"uwp_livetile_notification_template_add", 1}, {"uwp_appbar_enable", 1},
    {"uwp_appbar_add_element", 7}, {"uwp_appbar_remove_element", 1},
    {"uwp_device_touchscreen_available", 0},
};

class PlatformStubs : public ::testing::Test {
protected:
    // Freeing first matters because the second test runs from index 0 to Builtin_Count(): an entry
    // left from elsewhere would be called too and fail the message check.
    void SetUp() override {
        Builtin_FreeTable();
        ErrorDialogFunctions_Register();
    }
    // Leaves no entries behind for whichever test runs next in the same process.
    void TearDown() override { Builtin_FreeTable(); }
};

TEST_F(PlatformStubs, All54NamesWithTheirArgumentCounts) {
    // Guards the list itself, so a row lost from it is noticed: 33 names start with win8_ and 21
    // with uwp_.
    ASSERT_EQ(std::size(kStubs), 54u);
    vhtest::ExpectBuiltinTable(kStubs);
}

TEST_F(PlatformStubs, EachSaysItIsNotSupportedAndReturnsZero) {
    for (int i = 0; i < Builtin_Count(); ++i) {
        const std::string name = Builtin_EntryAt(i)->name;
        // Sized from the registered count, so each call through the gate passes exactly as many
        // arguments as the entry declares. The vector is not resized afterwards, which keeps the
        // pointers collected below valid.
        std::vector<RValue> args(size_t(Builtin_EntryAt(i)->argCount));
        std::vector<RValue*> pointers;
        for (RValue& a : args) {
            // The pointer list grows by one per pass, so the arguments become 1, 2, 3 and so on.
            // None is 0, so a returned 0 cannot be an argument handed back.
            a.real = 1 + double(pointers.size());
            a.kind = KIND_NUMBER;
            pointers.push_back(&a);
        }
        // Created anew for each entry and before the call, so the captured text belongs to this
        // one call.
        vhtest::ConsoleCapture console;
        RValue result{};
        Builtin_CallByIndex(nullptr, nullptr, &result, int(args.size()), i, pointers.data());
        EXPECT_EQ(RValue_Kind(&result), uint32_t(KIND_NUMBER)) << name;
        EXPECT_EQ(result.real, 0) << name;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        const char* line = name.rfind("win8_", 0) == 0 ? "Windows8 functionality not supported\n"
                                                        : "Windows UWP functionality not supported\n";
        // The whole text is compared, so a second line or a missing line break fails as well.
        EXPECT_EQ(console.Text(), line) << name;
    }
}
}  // namespace
}  // namespace VH_UNITY_ID
