// Searching and replacing at character starts.
#include <cmath>

#include "tests/builtins/string_test_util.h"

namespace VH_UNITY_ID {

using namespace stringtest;

namespace {
// Checks the built-ins that find, count, compare and replace substrings, mostly by walking tables
// of cases. Found positions are 1-based characters, and 0 means no match. Argument order differs
// between the groups: finding and counting take the substring first, while the starts, ends and
// replace functions take the text first.
TEST_F(StringBuiltins, FindsPositions) {
    // From 3 in "abcb" the forward search finds b at 4 and the backward one finds it at 2. A start
    // of 0 still finds a going forward but nothing going backward, and -1 finds nothing either
    // way. An empty substring from 10 in "abc" gives 4, just past the end.
    const struct {
        const char* fn;
        const char* sub;
        const char* text;
        double start;  // NaN: the two-argument form
        double pos;
    } cases[] = {
        {"string_pos", "b", "abcb", NAN, 2},
        {"string_pos", "", "abc", NAN, 1},
        {"string_pos", "x", "abc", NAN, 0},
        {"string_pos", "abcd", "abc", NAN, 0},
        {"string_pos", "c", "\xC3\xA9" "c", NAN, 2},
        {"string_last_pos", "b", "abcb", NAN, 4},
        {"string_last_pos", "", "abc", NAN, 3},
        {"string_last_pos", "", "", NAN, 0},
        {"string_pos_ext", "b", "abcb", 3, 4},
        {"string_pos_ext", "a", "abc", 0, 1},
        {"string_pos_ext", "a", "abc", -1, 0},
        {"string_pos_ext", "", "abc", 10, 4},
        {"string_pos_ext", "c", "abc", 10, 0},
        {"string_last_pos_ext", "c", "abc", 10, 3},
        {"string_last_pos_ext", "b", "abcb", 3, 2},
        {"string_last_pos_ext", "a", "abc", 0, 0},
        {"string_last_pos_ext", "a", "abc", -1, 0},
    };
    for (const auto& c : cases) {
        // NaN compares unequal even to itself, so isnan is needed to pick the two-argument form.
        const double got = std::isnan(c.start) ? Real(c.fn, {*Str(c.sub), *Str(c.text)})
                                               : Real(c.fn, {*Str(c.sub), *Str(c.text), Num(c.start)});
        EXPECT_EQ(got, c.pos) << c.fn << "(" << c.sub << ", " << c.text << ", " << c.start << ")";
    }
}

TEST_F(StringBuiltins, CountsOverlappingMatches) {
    // Matches start at 1, 2 and 3, since the search moves on by one character and not by the match
    // length.
    EXPECT_EQ(Real("string_count", {*Str("aa"), *Str("aaaa")}), 3);
    // An empty substring counts once for each character, not once more at the end.
    EXPECT_EQ(Real("string_count", {*Str(""), *Str("abc")}), 3);
    EXPECT_EQ(Real("string_count", {*Str("x"), *Str("abc")}), 0);
    EXPECT_EQ(Real("string_count", {*Str("abcd"), *Str("abc")}), 0);
}

TEST_F(StringBuiltins, StartsAndEndsWith) {
    const struct {
        const char* fn;
        const char* text;
        const char* other;
        bool yes;
    } cases[] = {
        {"string_starts_with", "abc", "ab", true},  {"string_starts_with", "abc", "", true},
        {"string_starts_with", "abc", "b", false},  {"string_starts_with", "ab", "abc", false},
        {"string_ends_with", "abc", "bc", true},    {"string_ends_with", "abc", "", true},
        {"string_ends_with", "abc", "b", false},    {"string_ends_with", "bc", "abc", false},
    };
    for (const auto& c : cases) {
        LocalValue r = Call(c.fn, {*Str(c.text), *Str(c.other)});
        EXPECT_EQ(RValue_Kind(r.get()), uint32_t(KIND_BOOL));
        // A boolean result keeps its value in real, as 1 or 0.
        EXPECT_EQ(r->real, c.yes ? 1 : 0) << c.fn << " " << c.text << " " << c.other;
    }
}

TEST_F(StringBuiltins, ReplaceLeftToRightWithoutOverlaps) {
    // The search resumes behind the replaced pair, so the third a has no partner and stays.
    EXPECT_EQ(Text("string_replace_all", {*Str("aaa"), *Str("aa"), *Str("b")}), "ba");
    EXPECT_EQ(Text("string_replace_all", {*Str("a.b.c"), *Str("."), *Str("--")}), "a--b--c");
    EXPECT_EQ(Text("string_replace", {*Str("a.b.c"), *Str("."), *Str("--")}), "a--b.c");
    // An empty search string replaces nothing instead of matching between characters.
    EXPECT_EQ(Text("string_replace_all", {*Str("abc"), *Str(""), *Str("x")}), "abc");
    EXPECT_EQ(Text("string_replace_all", {*Str("abc"), *Str("x"), *Str("y")}), "abc");
    // Longer than the first buffer.
    const std::string many(300, 'a');
    EXPECT_EQ(Text("string_replace_all", {*Str(many.c_str()), *Str("a"), *Str("bb")}), std::string(600, 'b'));
}
}  // namespace
}  // namespace VH_UNITY_ID
