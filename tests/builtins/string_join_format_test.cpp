// Joining, fixed-point formatting and numbered placeholders.
#include "tests/builtins/string_test_util.h"

namespace VH_UNITY_ID {

using namespace stringtest;

namespace {
TEST_F(StringBuiltins, JoinAndConcat) {
    EXPECT_EQ(Text("string_join", {*Str(", "), Num(1), *Str("b"), Num(2.5)}), "1, b, 2.50");
    EXPECT_EQ(Text("string_join", {*Str(", ")}), "");
    EXPECT_EQ(Text("string_concat", {*Str("a"), Num(1), *Str("\xC3\xA9")}), "a1\xC3\xA9");
    EXPECT_EQ(Raised("string_concat", {}), "string_concat :: needs at least 1 argument to operate on");
}

TEST_F(StringBuiltins, JoinAndConcatExtUseTheRange) {
    LocalValue values = StrArray({"a", "b", "c", "d"});
    EXPECT_EQ(Text("string_join_ext", {*Str("-"), *values}), "a-b-c-d");
    // The offset into the array is 0-based, unlike string positions: offset 1 and length 2 take b
    // and c.
    EXPECT_EQ(Text("string_join_ext", {*Str("-"), *values, Num(1), Num(2)}), "b-c");
    EXPECT_EQ(Text("string_join_ext", {*Str("-"), *values, Num(-1), Num(-2)}), "d-c");
    EXPECT_EQ(Text("string_join_ext", {*Str("-"), *values, Num(9)}), "");
    EXPECT_EQ(Text("string_concat_ext", {*values, Num(2)}), "cd");
    EXPECT_EQ(Text("string_concat_ext", {*ArrayOf({Num(1), Num(2)})}), "12");
    // Both functions report under the name string_build_ext; the argument number is 1 here, after
    // the separator, and 0 for string_concat_ext.
    EXPECT_EQ(Raised("string_join_ext", {*Str("-"), *Str("x")}), "string_build_ext :: argument 1 is not an array");
    EXPECT_EQ(Raised("string_concat_ext", {*Str("x")}), "string_build_ext :: argument 0 is not an array");
}

TEST_F(StringBuiltins, Format) {
    // total is the width before the decimal point: 3.14159 with 4 and 2 fills 4 + 1 + 2 = 7
    // characters. Negative total and decimals act as 0, and 2.5 without decimals gives the even
    // neighbour, 2.
    const struct {
        double value, total, decimals;
        std::string out;
    } cases[] = {
        {3.14159, 4, 2, "   3.14"}, {2, 3, 0, "  2"}, {-1.5, 0, 1, "-1.5"}, {2.5, -4, -1, "2"},
        {1, 300, 0, std::string(299, ' ') + "1"}, {0x1p70, 0, 0, "1180591620717411303424"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text("string_format", {Num(c.value), Num(c.total), Num(c.decimals)}), c.out) << c.value;
    // 301 digits, the point and two decimals make 304.
    EXPECT_EQ(Text("string_format", {Num(1e300), Num(0), Num(2)}).size(), 304u);  // past any fixed buffer
    EXPECT_EQ(Text("string_format", {*Str("as is"), Num(9), Num(9)}), "as is");
}

TEST_F(StringBuiltins, Ext) {
    EXPECT_EQ(Text("string_ext", {*Str("{1}{0}{1}"), *StrArray({"a", "b"})}), "bab");
    // An index without an element leaves its placeholder as written.
    EXPECT_EQ(Text("string_ext", {*Str("{2}"), *StrArray({"a"})}), "{2}");
    EXPECT_EQ(Text("string_ext", {*Str("x={0}"), *ArrayOf({Num(1.5)})}), "x=1.50");
    EXPECT_EQ(Raised("string_ext", {Num(5), *StrArray({})}), "string_ext :: argument 0 is not a string");
    EXPECT_EQ(Raised("string_ext", {*Str("{0}"), Num(5)}), "string_ext :: argument 1 is not an array");
}
}  // namespace
}  // namespace VH_UNITY_ID
