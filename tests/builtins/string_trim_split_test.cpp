// Trimming by whitespace or by a set of strings, and splitting into arrays of pieces.
#include "tests/builtins/string_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace stringtest;

namespace {
// Checks trimming and splitting, comparing trimmed texts directly and split results through
// TextsOf. Error cases first compare the raised message, then switch suppression on to see what
// the failing call returns, so that order matters within a test. A split limit counts cuts, not
// pieces: one cut leaves two pieces, the last holding the unsplit rest.
TEST_F(StringBuiltins, TrimWhitespace) {
    // The whitespace includes the two-byte no-break space. The literal is broken before a, which
    // the hex escape would otherwise take as a digit.
    const char* text = " \t\xC2\xA0" "a b ";
    EXPECT_EQ(Text("string_trim", {*Str(text)}), "a b");
    EXPECT_EQ(Text("string_trim_start", {*Str(text)}), "a b ");
    EXPECT_EQ(Text("string_trim_end", {*Str(text)}), " \t\xC2\xA0" "a b");
    EXPECT_EQ(Text("string_trim", {*Str(" \t ")}), "");
    // Trimming from the end must stop at a whole character and keep both bytes of the accented
    // one.
    EXPECT_EQ(Text("string_trim_end", {*Str("a\xC3\xA9  ")}), "a\xC3\xA9");
}

TEST_F(StringBuiltins, TrimBySet) {
    EXPECT_EQ(Text("string_trim_start", {*Str("xxabc"), *StrArray({"x"})}), "abc");
    // The set is tried again after each match, so its order does not matter here: y, x and y go in
    // turn.
    EXPECT_EQ(Text("string_trim_end", {*Str("abcyxy"), *StrArray({"y", "x"})}), "abc");
    EXPECT_EQ(Text("string_trim", {*Str("-=a=-"), *StrArray({"-", "="})}), "a");
    // A set string is matched as a whole, so "ab" is removed twice until nothing is left.
    EXPECT_EQ(Text("string_trim", {*Str("abab"), *StrArray({"ab"})}), "");
    // An empty set string is passed over (it would match for ever without moving).
    EXPECT_EQ(Text("string_trim", {*Str("xax"), *StrArray({"", "x"})}), "a");
    EXPECT_EQ(Text("string_trim_start", {*Str("ab"), *StrArray({""})}), "ab");
}

TEST_F(StringBuiltins, TrimErrors) {
    EXPECT_EQ(Raised("string_trim", {*Str("x"), *ArrayOf({Num(1)})}),
              "string_trim :: argument1 should be an array of strings");
    EXPECT_EQ(Raised("string_trim_end", {*Str("x"), *ArrayOf({Num(1)})}),
              "string_trim_end :: argument1 should be an array of strings");
    EXPECT_EQ(Raised("string_trim_start", {*Str("x"), *ArrayOf({Num(1)})}),
              "string_trim_start :: argument1 should be an array of strings");
    EXPECT_EQ(Raised("string_trim", {}), "string_trim :: function expects either 1 or 2 arguments");
    EXPECT_EQ(Raised("string_trim_start", {*Str("x"), *StrArray({}), Num(1)}),
              "string_trim_start:: function expects either 1 or 2 arguments");
    Core_State().errors.suppressed = true;
    // With suppression on, the call without arguments comes back and its result is undefined.
    EXPECT_EQ(RValue_Kind(Call("string_trim_end", {}).get()), uint32_t(KIND_UNDEFINED));
}

TEST_F(StringBuiltins, Split) {
    // Three delimiters make four pieces, the last one empty because the text ends in a delimiter.
    EXPECT_EQ(TextsOf(*Call("string_split", {*Str("a,,b,"), *Str(",")})), (Texts{"a", "", "b", ""}));
    EXPECT_EQ(TextsOf(*Call("string_split", {*Str("a,,b,"), *Str(","), valtest::Bool(1)})), (Texts{"a", "b"}));
    EXPECT_EQ(TextsOf(*Call("string_split", {*Str("a,b,c"), *Str(","), valtest::Bool(0), Num(1)})), (Texts{"a", "b,c"}));
    // Dropped empty pieces still use up the limit: the two leading commas spend both cuts, so
    // "a,b" stays whole.
    EXPECT_EQ(TextsOf(*Call("string_split", {*Str(",,a,b"), *Str(","), valtest::Bool(1), Num(2)})), (Texts{"a,b"}));
    EXPECT_EQ(TextsOf(*Call("string_split", {*Str("a\xC3\xA9" "b"), *Str("\xC3\xA9")})), (Texts{"a", "b"}));
    EXPECT_EQ(TextsOf(*Call("string_split", {*Str(""), *Str(",")})), (Texts{""}));
    // The single empty piece of an empty text is dropped as well, which leaves an empty array.
    EXPECT_EQ(TextsOf(*Call("string_split", {*Str(""), *Str(","), valtest::Bool(1)})), (Texts{}));
    // An empty delimiter or a limit of 0 gives argument 0 itself.
    EXPECT_EQ(TextsOf(*Call("string_split", {*Str("a,b"), *Str("")})), (Texts{"a,b"}));
    EXPECT_EQ(TextsOf(*Call("string_split", {*Str("a,b"), *Str(","), valtest::Bool(0), Num(0)})), (Texts{"a,b"}));
    LocalValue number = Call("string_split", {Num(12), *Str("")});
    // Stops the test here on a wrong length, before elements[0] is read.
    ASSERT_EQ(number->arr->length, 1);
    // The argument is stored as it came, so the number 12 is not turned into text.
    EXPECT_EQ(RValue_Kind(&number->arr->elements[0]), uint32_t(KIND_NUMBER));
}

TEST_F(StringBuiltins, SplitExt) {
    EXPECT_EQ(TextsOf(*Call("string_split_ext", {*Str("a-b_c"), *StrArray({"-", "_"})})), (Texts{"a", "b", "c"}));
    // The first delimiter that matches wins; empty ones never match.
    EXPECT_EQ(TextsOf(*Call("string_split_ext", {*Str("a--b"), *StrArray({"", "-", "--"})})), (Texts{"a", "", "b"}));
    EXPECT_EQ(TextsOf(*Call("string_split_ext", {*Str("a-b"), *StrArray({""})})), (Texts{"a-b"}));
    EXPECT_EQ(TextsOf(*Call("string_split_ext", {*Str(""), *StrArray({}), valtest::Bool(1)})), (Texts{}));
    // The limit is shared by the whole set: the cut at "-" spends it and "_" is left alone.
    EXPECT_EQ(TextsOf(*Call("string_split_ext", {*Str("a-b_c"), *StrArray({"-", "_"}), valtest::Bool(0), Num(1)})),
              (Texts{"a", "b_c"}));
    EXPECT_EQ(Raised("string_split_ext", {*Str("a"), *Str("-")}), "string_split_ext :: argument 1 is not an array");
    Core_State().errors.suppressed = true;
    // With suppression on, a wrong second argument gives an empty array, not undefined.
    EXPECT_EQ(TextsOf(*Call("string_split_ext", {*Str("a"), *Str("-")})), (Texts{}));
}
}  // namespace
}  // namespace VH_UNITY_ID
