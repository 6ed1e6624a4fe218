// Lengths, single positions, slices and edits: positions are 1-based characters, not bytes.
#include "tests/builtins/string_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace stringtest;

namespace {
// Checks the string built-ins that measure, read, cut and edit by position. Most tests use short
// ASCII texts for the range rules, then one of these two shared texts, where a byte offset and a
// character position differ. The byte functions are the exception: their positions count bytes.
const char* kEAcute = "\xC3\xA9";
// The literal is broken after \xA9 because a hex escape swallows following hex digits, and b, c
// and d are such digits.
const char* kFive = "a\xC3\xA9" "bcd";  // five characters, the second two bytes

TEST_F(StringBuiltins, LengthsCountCharactersAndBytes) {
    EXPECT_EQ(Real("string_length", {*Str(kEAcute)}), 1);
    EXPECT_EQ(Real("string_byte_length", {*Str(kEAcute)}), 2);
    EXPECT_EQ(Real("string_length", {*Str(kFive)}), 5);
    EXPECT_EQ(Real("string_length", {Num(123)}), 3);  // other values count their text form
    EXPECT_EQ(Real("string_length", {*Str("")}), 0);
}

TEST_F(StringBuiltins, CharAndOrdAt) {
    // Positions below 1 act as 1. In "abc", position 4 is just past the end and gives code 0,
    // while 5 and beyond give -1; the character is empty for both.
    const struct {
        double pos;
        const char* ch;
        double ord;
    } cases[] = {{-3, "a", 97}, {0, "a", 97}, {1, "a", 97}, {3, "c", 99}, {4, "", 0}, {5, "", -1}, {9, "", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Text("string_char_at", {*Str("abc"), Num(c.pos)}), c.ch) << c.pos;
        EXPECT_EQ(Real("string_ord_at", {*Str("abc"), Num(c.pos)}), c.ord) << c.pos;
    }
    EXPECT_EQ(Text("string_char_at", {*Str(kFive), Num(2)}), kEAcute);
    EXPECT_EQ(Real("string_ord_at", {*Str(kFive), Num(2)}), 0xE9);
    EXPECT_EQ(Real("string_ord_at", {*Str("\xF0\x9F\x98\x80"), Num(1)}), 0x1F600);
}

TEST_F(StringBuiltins, ByteAtAndSetByteAt) {
    EXPECT_EQ(Real("string_byte_at", {*Str(kEAcute), Num(1)}), 0xC3);
    EXPECT_EQ(Real("string_byte_at", {*Str(kEAcute), Num(2)}), 0xA9);
    EXPECT_EQ(Real("string_byte_at", {*Str("abc"), Num(99)}), 'c');  // clamped to the last byte
    EXPECT_EQ(Real("string_byte_at", {*Str("abc"), Num(-5)}), 'a');
    EXPECT_EQ(Real("string_byte_at", {*Str(""), Num(1)}), 0);  // no byte before the text is read

    EXPECT_EQ(Text("string_set_byte_at", {*Str("abc"), Num(2), Num(0x158)}), "aXc");  // low 8 bits
    // A zero byte ends the text, so "abc" becomes "a".
    EXPECT_EQ(Text("string_set_byte_at", {*Str("abc"), Num(2), Num(0)}), "a");
    // 0 and 4 are the nearest positions outside 1..3; writing does not clamp them as reading does.
    for (double pos : {0.0, 4.0})
        EXPECT_EQ(Raised("string_set_byte_at", {*Str("abc"), Num(pos), Num(65)}),
                  "string_set_byte_at : index beyond end of string");
    // Switched on after the Raised checks; the call then hands back the text unchanged.
    Core_State().errors.suppressed = true;
    EXPECT_EQ(Text("string_set_byte_at", {*Str("abc"), Num(4), Num(65)}), "abc");
}

TEST_F(StringBuiltins, CopyCountsCharacters) {
    EXPECT_EQ(Text("string_copy", {*Str(kFive), Num(2), Num(3)}), std::string(kEAcute) + "bc");
    EXPECT_EQ(Text("string_copy", {*Str("abc"), Num(0), Num(2)}), "ab");
    EXPECT_EQ(Text("string_copy", {*Str("abc"), Num(2), Num(99)}), "bc");
    // A negative count copies nothing, whereas string_delete reads it as a backward range.
    EXPECT_EQ(Text("string_copy", {*Str("abc"), Num(2), Num(-1)}), "");
    EXPECT_EQ(Text("string_copy", {*Str("abc"), Num(9), Num(1)}), "");
}

TEST_F(StringBuiltins, DeleteFollowsTheRangeRule) {
    // A negative pos counts from the end, so -2 removes e. A negative count runs backwards from
    // pos itself: 4, -2 removes d and c. From 7 the missing position uses up one of the two, so
    // only f goes. 0 and -99 act as 1.
    const struct {
        double pos, count;
        const char* out;
    } cases[] = {
        {-2, 1, "abcdf"}, {4, -2, "abef"}, {7, -2, "abcde"}, {2, 2, "adef"},  {0, 1, "bcdef"},
        {1, 99, ""},      {7, 1, "abcdef"}, {3, 0, "abcdef"}, {-99, 1, "bcdef"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text("string_delete", {*Str("abcdef"), Num(c.pos), Num(c.count)}), c.out) << c.pos << "," << c.count;
    EXPECT_EQ(Text("string_delete", {*Str(kFive), Num(2), Num(1)}), "abcd");
}

TEST_F(StringBuiltins, InsertBeforeTheCharacterAtPos) {
    EXPECT_EQ(Text("string_insert", {*Str("X"), *Str("abc"), Num(0)}), "Xabc");
    EXPECT_EQ(Text("string_insert", {*Str("X"), *Str("abc"), Num(1)}), "Xabc");
    EXPECT_EQ(Text("string_insert", {*Str("X"), *Str("abc"), Num(3)}), "abXc");
    EXPECT_EQ(Text("string_insert", {*Str("X"), *Str("abc"), Num(10)}), "abcX");
    // Position 3 is b, the fourth byte, so the insert lands after both bytes of the accented
    // character.
    EXPECT_EQ(Text("string_insert", {*Str("X"), *Str(kFive), Num(3)}), std::string("a") + kEAcute + "Xbcd");
}
}  // namespace
}  // namespace VH_UNITY_ID
