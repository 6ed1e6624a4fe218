// The math category's 178 rows in their fixed order.
#include "runner/builtins/math_builtins.h"
#include "tests/builtins/math_test_util.h"

using namespace mathtest;

namespace {
// A copy of one table entry; the name is held as a string so that comparisons go by text, not by
// pointer.
struct Row {
    std::string name;
    BuiltinHandler handler;
    int argCount;
};
// Takes a 0-based index. The outputs start out empty, so an entry that is not filled in reads as
// "", null and 0 instead of garbage.
Row RowAt(int index) {
    const char* name = nullptr;
    BuiltinHandler handler = nullptr;
    int argCount = 0;
    Builtin_GetEntry(index, &name, &handler, &argCount);
    return {name ? name : "", handler, argCount};
}

TEST_F(MathBuiltins, RegistersAllRowsInOrder) {
    // A wrong count ends the test here, before the lookups below use positions that might not
    // exist.
    ASSERT_EQ(Builtin_Count(), 178);
    // 1-based positions of the table.
    const struct {
        // Position 71 is read as index 70. An argCount of -1 marks rows such as min and
        // method_call, which take a varying number of arguments.
        int position;
        const char* name;
        int argCount;
    } cases[] = {{1, "is_bool", 1},          {16, "method_call", -1},          {23, "array_length", 1},
                 {70, "@@array_set_owner@@", 1}, {71, "random", 1},            {76, "random_get_seed", 0},
                 {79, "abs", 1},              {96, "arctan", 1},                {97, "arctan2", 2},
                 {109, "min", -1},            {114, "clamp", 3},                {118, "string", -1},
                 {123, "chr", 1},             {162, "point_distance", 4},       {166, "point_distance_3d", 6},
                 {172, "dot_product_3d_normalized", 6}, {174, "math_get_epsilon", 0}, {175, "angle_difference", 1},
                 {178, "weak_ref_any_alive", -1}};
    for (const auto& c : cases) {
        const Row row = RowAt(c.position - 1);
        EXPECT_EQ(row.name, c.name) << c.position;
        EXPECT_EQ(row.argCount, c.argCount) << c.name;
    }
}

// Both spellings have a row of their own but point to one handler, so a handler alone does not
// tell which name was used.
TEST_F(MathBuiltins, AliasesShareAHandler) {
    EXPECT_EQ(RowAt(IndexOf("randomize")).handler, RowAt(IndexOf("randomise")).handler);
    EXPECT_EQ(RowAt(IndexOf("dot_product_normalised")).handler, RowAt(IndexOf("dot_product_normalized")).handler);
    EXPECT_EQ(RowAt(IndexOf("dot_product_3d_normalised")).handler,
              RowAt(IndexOf("dot_product_3d_normalized")).handler);
    EXPECT_EQ(RowAt(IndexOf("abs")).handler, &F_Abs);
}

// With only the math category registered, these names hold their positions in the table, yet
// calling one raises a message that starts with its own name.
TEST_F(MathBuiltins, RowsOfLaterFamiliesFailClearly) {
    for (const char* name : {"is_bool", "real", "weak_ref_create", "typeof"})
        EXPECT_EQ(Raised(name, {Num(1)}), std::string(name) + "() is not available in this runner yet");
}
}  // namespace
