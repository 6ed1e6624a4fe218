// string(): the value form's text forms and the format form with numbered placeholders.
#include <cmath>

#include "runner/builtins/string_format_placeholders.h"
#include "tests/builtins/math_test_util.h"

namespace VH_UNITY_ID {

using namespace mathtest;

namespace {
TEST_F(MathBuiltins, StringOfValues) {
    LocalValue inner = ArrayOf({Num(2)});
    LocalValue a = Str("a");
    LocalValue array = ArrayOf({Num(1), *a, *inner});
    const struct {
        RValue value;
        const char* text;
    } cases[] = {
        {Num(3), "3"},
        {Num(3.0), "3"},
        {Num(-12), "-12"},
        {Num(2.5), "2.50"},
        {Num(0.005), "0.01"},
        {Num(-0.001), "-0.00"},
        {Num(1e20), "100000000000000000000.00"},
        {Num(std::nan("")), "NaN"},
        {Num(-INFINITY), "-inf"},
        {valtest::Bool(1), "1"},
        {Undefined(), "undefined"},
        {valtest::I64(-7), "-7"},
        {*array, "[ 1,\"a\",[ 2 ] ]"},
        {*a, "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text("string", {c.value}), c.text);
}

TEST_F(MathBuiltins, StringFormatFormNeedsAStringFirst) {
    LocalValue format = Str("x={0} y={1}");
    LocalValue b = Str("b");
    EXPECT_EQ(Text("string", {*format, Num(1), *b}), "x=1 y=b");
    LocalValue one = Str("{0}");
    EXPECT_EQ(Text("string", {*one, Num(1.5)}), "1.50");
    EXPECT_EQ(Text("string", {Num(5), Num(6)}), "5");
    // One argument is the value form even for a string holding a placeholder.
    EXPECT_EQ(Text("string", {*one}), "{0}");
    EXPECT_EQ(Text("string", {}), "");
}

TEST_F(MathBuiltins, StringOfUnsetRaises) {
    EXPECT_EQ(Raised("string", {valtest::Unset()}), "STRING argument is unset");
    EXPECT_EQ(Text("string", {valtest::Unset()}), "");  // once the report returns
}

TEST(StringFormatPlaceholders, Substitution) {
    const char* ab[] = {"a", "b"};
    EXPECT_EQ(String_FormatPlaceholders("{1}{0}{1}", ab, 2), "bab");
    EXPECT_EQ(String_FormatPlaceholders("{2}", ab, 1), "{2}");
    EXPECT_EQ(String_FormatPlaceholders("{{0}}", ab, 1), "{a}");
    EXPECT_EQ(String_FormatPlaceholders("{0", ab, 2), "{0");
    EXPECT_EQ(String_FormatPlaceholders("tail {", ab, 2), "tail {");
    EXPECT_EQ(String_FormatPlaceholders("no texts {0}", ab, 0), "no texts {0}");
    EXPECT_EQ(String_FormatPlaceholders(nullptr, ab, 2), "");
    // "{1}" is tried before "{10}" and does not match its text.
    std::vector<std::string> storage;
    std::vector<const char*> many;
    for (int i = 0; i < 1001; ++i) storage.push_back("<" + std::to_string(i) + ">");
    for (const std::string& s : storage) many.push_back(s.c_str());
    EXPECT_EQ(String_FormatPlaceholders("{10}{1}{999}", many.data(), 1001), "<10><1><999>");
    // From 1000 on the placeholder text has no closing brace: its brace is left behind.
    EXPECT_EQ(String_FormatPlaceholders("{1000}", many.data(), 1001), "<1000>}");
}
}  // namespace
}  // namespace VH_UNITY_ID
