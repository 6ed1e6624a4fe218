/*
 * Checks the table of built-in variables: which row each name gets, which rows can be written, and
 * what reads and writes give. The helpers resolve a name to its row and go through the same get
 * and set calls for it, while console output is captured so that printed messages can be checked.
 * The table, the captured lines and the game values are shared by the whole process. Two tests
 * append rows, so the fixture builds the table again after each test.
 */
#include "runner/core/builtin_variable_table.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/core/builtin_variable_working_dir.h"
#include "runner/core/containers/hash_functions.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/base/console.h"
#include "runner/core/files/special_folders.h"
#include "tests/core/variable_test_util.h"

namespace VH_UNITY_ID {

using namespace vartest;

namespace {
// The console callback receives only the text, so the lines have to land in a global rather than
// in the fixture.
std::vector<std::string> g_lines;
void Capture(const char* text) { g_lines.emplace_back(text); }

class BuiltinVarTable : public VariableFixture {
protected:
    void SetUp() override {
        VariableFixture::SetUp();
        // Cleared before the callback is attached, so a message from an earlier test can't satisfy
        // Printed.
        g_lines.clear();
        Console_SetOutputCallback(Capture);
        Win32_SetMessageBoxesShown(false);
    }
    void TearDown() override {
        Console_SetOutputCallback(nullptr);
        BuiltinVar_InitTable();  // tests that fill the table leave the real one behind
        VariableFixture::TearDown();
    }
    // Looks for the text inside each captured piece on its own; text split over two callback calls
    // would not be found.
    bool Printed(const std::string& text) {
        for (const std::string& l : g_lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // The caller owns the returned value: a string result has to be released with RValue_Destroy,
    // as the working directory test does.
    RValue Get(const char* name, QBObjectBase* self = nullptr, int32_t index = ARRAY_INDEX_WHOLE) {
        RValue out;
        RValue_InitUnset(&out);
        EXPECT_TRUE(BuiltinVar_Get(self, BuiltinVar_FindByName(name), index, &out)) << name;
        return out;
    }
    // Passes no instance, so it suits only rows that can be written without a self.
    void Set(const char* name, double value) {
        RValue v = Num(value);
        EXPECT_TRUE(BuiltinVar_Set(nullptr, BuiltinVar_FindByName(name), ARRAY_INDEX_WHOLE, &v)) << name;
    }
};

// Reports success and leaves the result untouched; it only fills rows that no test reads.
bool NoGetter(QBObjectBase*, int32_t, RValue*) { return true; }
}  // namespace

TEST_F(BuiltinVarTable, RowsAreRegisteredInOrder) {
    EXPECT_EQ(BuiltinVar_Count(), 205);
    EXPECT_EQ(BuiltinVar_InstanceBoundary(), 90);
    // The samples include both sides of the instance boundary (89 and 90) and the first and last
    // rows (0 and 204).
    struct Row {
        const char* name;
        int32_t row;
        bool canSet;
    } rows[] = {{"x", 0, true},           {"gravity_direction", 12, true}, {"id", 15, false},
                {"bbox_left", 22, false}, {"phy_rotation", 55, true},      {"phy_col_normal_y", 82, false},
                {"drawn_by_sequence", 89, true}, {"argument_relative", 90, false}, {"argument15", 107, true},
                {"room", 115, true},      {"view_camera", 156, true},      {"error_last", 187, true},
                {"os_type", 191, false},  {"rollback_api_server", 202, false}, {"wallpaper_subscription_data", 204, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(BuiltinVar_FindByName(r.name), r.row) << r.name;
        EXPECT_STREQ(BuiltinVar_NameOf(r.row), r.name);
        EXPECT_EQ(BuiltinVar_CanSet(r.row), r.canSet) << r.name;
    }
    EXPECT_EQ(BuiltinVar_FindByName("not_a_builtin"), -1);
    EXPECT_STREQ(BuiltinVar_NameOf(-1), "<unknown built-in variable>");
    // With 205 rows the last id is 204, so 205 is the first one past the end.
    EXPECT_STREQ(BuiltinVar_NameOf(205), "<unknown built-in variable>");
    // Compiled code links by name: the name tables answer built-in rows first.
    EXPECT_EQ(Code_Variable_Find("score"), BuiltinVar_FindByName("score"));
    EXPECT_EQ(Variable_FindOrAddName("depth"), BuiltinVar_FindByName("depth"));
}

TEST_F(BuiltinVarTable, RowsOutsideTheIdRangeFail) {
    RValue out = Num(3);
    EXPECT_FALSE(BuiltinVar_Get(nullptr, 10000, ARRAY_INDEX_WHOLE, &out));
    // The value started as the number 3, so this shows that a failed read overwrites it with
    // unset.
    EXPECT_EQ(out.kind, KIND_UNSET);
    EXPECT_FALSE(BuiltinVar_Get(nullptr, -2, ARRAY_INDEX_WHOLE, &out));
    RValue v = Num(1);
    EXPECT_FALSE(BuiltinVar_Set(nullptr, 10000, ARRAY_INDEX_WHOLE, &v));
    // This id is in range, so the refusal does not come from the range check.
    EXPECT_FALSE(BuiltinVar_Set(nullptr, BuiltinVar_FindByName("bbox_top"), ARRAY_INDEX_WHOLE, &v));
}

TEST_F(BuiltinVarTable, FullTableShowsTheMessageAndAddsNothing) {
    char name[32];
    // Starts at 205 and adds extra_205 to extra_499, so each name's number is also its row.
    for (int i = BuiltinVar_Count(); i < BUILTIN_VAR_MAX_ROWS; ++i) {
        std::snprintf(name, sizeof name, "extra_%d", i);
        BuiltinVar_Register(name, NoGetter, nullptr);
    }
    EXPECT_EQ(BuiltinVar_Count(), 500);
    // Filling the very last row must still be silent; only the registration after it reports.
    EXPECT_FALSE(Printed("INTERNAL ERROR"));
    BuiltinVar_Register("one_too_many", NoGetter, nullptr);
    EXPECT_TRUE(Printed("INTERNAL ERROR: Adding too many variables"));
    EXPECT_EQ(BuiltinVar_Count(), 500);
    EXPECT_EQ(BuiltinVar_FindByName("one_too_many"), -1);
    EXPECT_EQ(BuiltinVar_FindByName("extra_499"), 499);
}

TEST_F(BuiltinVarTable, HashCollisionDoesNotBindTheWrongRow) {
    // Two names with the same 31-bit hash.
    std::unordered_map<uint32_t, std::string> seen;
    std::string a, b;
    char name[32];
    // With evenly spread 31-bit hashes a repeat is expected after roughly 58,000 names, so the
    // search is short. The names are generated in a fixed order, so each run finds the same pair.
    for (int i = 0; a.empty(); ++i) {
        std::snprintf(name, sizeof name, "c%d", i);
        uint32_t h = Hash_CString(name) & 0x7FFFFFFF;
        // emplace keeps the existing entry when the hash is taken, so it->second is the earlier
        // name of the pair.
        auto [it, added] = seen.emplace(h, name);
        if (!added) {
            a = it->second;
            b = name;
        }
    }
    BuiltinVar_Register(a.c_str(), NoGetter, nullptr);
    EXPECT_EQ(BuiltinVar_FindByName(a.c_str()), 205);
    // Only the first name is registered, yet the second has the same hash: a lookup has to compare
    // the text too, or it would return 205 here.
    EXPECT_EQ(BuiltinVar_FindByName(b.c_str()), -1);
    BuiltinVar_Register(b.c_str(), NoGetter, nullptr);
    EXPECT_EQ(BuiltinVar_FindByName(b.c_str()), 206);
}

TEST_F(BuiltinVarTable, PendingRowsFailClearly) {
    RValue out = Num(0);
    // Reported hands back the error text raised inside the lambda, so the failed result and its
    // message are checked together.
    std::string text = Reported([&] { EXPECT_FALSE(BuiltinVar_Get(nullptr, BuiltinVar_FindByName("room_persistent"), ARRAY_INDEX_WHOLE, &out)); });
    EXPECT_EQ(text, "built in variable room_persistent is not available yet\n");
    RValue v = Num(30);
    text = Reported([&] { EXPECT_FALSE(BuiltinVar_Set(nullptr, BuiltinVar_FindByName("room_persistent"), ARRAY_INDEX_WHOLE, &v)); });
    EXPECT_EQ(text, "built in variable room_persistent is not available yet\n");
}

TEST_F(BuiltinVarTable, ConstantRows) {
    RValue nan = Get("NaN");
    // NaN never compares equal to itself, so the bits are compared instead of the number.
    EXPECT_EQ(uint64_t(nan.i64), 0x7FF8000000000000ULL);
    EXPECT_EQ(Get("infinity").real, INFINITY);
    EXPECT_EQ(Get("undefined").kind, KIND_UNDEFINED);
    RValue p = Get("pointer_invalid");
    EXPECT_EQ(p.kind, KIND_PTR);
    EXPECT_EQ(reinterpret_cast<intptr_t>(p.ptr), -1);
    EXPECT_EQ(Get("pointer_null").ptr, nullptr);
    EXPECT_EQ(Get("os_type").real, 0.0);
    EXPECT_EQ(Get("os_device").real, -1.0);
    // id on a plain struct is -1; webgl is always on.
    EXPECT_EQ(Get("id", NewStruct()).real, -1.0);
    EXPECT_EQ(Get("webgl_enabled", NewStruct()).real, 1.0);
    RValue month = Get("current_month");
    // The month depends on the clock, so only its range can be checked; it counts from 1.
    EXPECT_GE(month.real, 1.0);
    EXPECT_LE(month.real, 12.0);
}

TEST_F(BuiltinVarTable, GameValueRows) {
    Set("score", 2.5);  // ties to even
    EXPECT_EQ(Get("score").real, 2.0);
    // Together the two values rule out other roundings: halves upward would turn 2.5 into 3, and
    // truncation would turn 3.5 into 3.
    Set("score", 3.5);
    EXPECT_EQ(Get("score").real, 4.0);

    Set("transition_kind", 5);
    EXPECT_TRUE(Printed("BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn.cpp SV_TransitionKind() .\n"));
    EXPECT_EQ(Get("transition_kind").real, 0.0);

    // lives: Other event 6 once when it drops from above 0 to below 1.
    Set("lives", 1);
    // Drops events recorded so far, so the counts below start from the change of lives from 1 to
    // 0.
    world.eventsRun.clear();
    Set("lives", 0);
    ASSERT_EQ(world.eventsRun.size(), 1u);
    EXPECT_EQ(world.eventsRun[0], std::make_pair(7, 6));
    // From 0 to -1 the old value is not above 0, so no second event runs.
    Set("lives", -1);
    EXPECT_EQ(world.eventsRun.size(), 1u);
    // health: Other event 9 when it reaches 0 or less.
    Set("health", 10);
    Set("health", 0);
    ASSERT_EQ(world.eventsRun.size(), 2u);
    EXPECT_EQ(world.eventsRun[1], std::make_pair(7, 9));
    Set("health", 100);

    // The value is not tested for being nonzero: 0.5 reads back as 1 but 0.2 as 0.
    Set("error_occurred", 0.5);
    EXPECT_EQ(Get("error_occurred").real, 1.0);
    Set("error_occurred", 0.2);
    EXPECT_EQ(Get("error_occurred").real, 0.0);
}

TEST_F(BuiltinVarTable, WorkingDirectoryIsComputedOnceAndLogged) {
    // The first path given after a reset wins, so a directory computed earlier would otherwise
    // stay in place. The second call below is ignored for the same reason.
    BuiltinVar_ResetWorkingDirectory();
    BuiltinVar_InitWorkingDirectory("/games/kav/data.win");
    BuiltinVar_InitWorkingDirectory("/other/place/data.win");
    std::string hashes(73, '#');
    EXPECT_TRUE(Printed(hashes));
    EXPECT_TRUE(Printed("####!!!!$$$$$$ pwd - /games/kav/\n"));
    RValue wd = Get("working_directory");
    EXPECT_STREQ(RValueString_Text(wd.str), "/games/kav/");
    RValue_Destroy(&wd);
    // Without "/" the last "\" cuts; with neither the directory is empty.
    BuiltinVar_ResetWorkingDirectory();
    BuiltinVar_InitWorkingDirectory("C:\\games\\data.win");
    EXPECT_EQ(BuiltinVar_WorkingDirectory(), "C:\\games\\");
    BuiltinVar_ResetWorkingDirectory();
    BuiltinVar_InitWorkingDirectory("data.win");
    EXPECT_EQ(BuiltinVar_WorkingDirectory(), "");
    // Leaves no directory behind, so a later test can compute its own.
    BuiltinVar_ResetWorkingDirectory();
}
}  // namespace VH_UNITY_ID
