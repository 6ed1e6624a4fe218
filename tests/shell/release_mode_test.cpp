/*
 * Checks that release mode swaps the handler behind a registered builtin. The builtin is declared
 * with two counting handlers and called once in each mode, so both counters must end at 1.
 */
#include <gtest/gtest.h>

#include "runner/core/rvalue.h"
#include "runner/core/base/release_mode.h"

namespace VH_UNITY_ID {

namespace {

int g_calls[2];
void Checked(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) { ++g_calls[0]; }
void Unchecked(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) { ++g_calls[1]; }

TEST(ReleaseMode, SwitchesDeclaredBuiltinsBetweenTheirHandlers) {
    g_calls[0] = g_calls[1] = 0;
    // Emptied first so that the builtin registered next gets index 0, which the calls below use.
    Builtin_FreeTable();
    Builtin_Register("fixture_grid_set", Checked, 4);
    ReleaseMode_DeclareHandlers("fixture_grid_set", Checked, Unchecked);
    RValue result{};
    Runner_SetReleaseMode(false);
    EXPECT_FALSE(Runner_IndexChecks());
    Builtin_CallByIndex(nullptr, nullptr, &result, 0, 0, nullptr);
    Runner_SetReleaseMode(true);
    Builtin_CallByIndex(nullptr, nullptr, &result, 0, 0, nullptr);
    EXPECT_EQ(g_calls[0], 1);
    EXPECT_EQ(g_calls[1], 1);
    Builtin_FreeTable();
}

}  // namespace
}  // namespace VH_UNITY_ID
