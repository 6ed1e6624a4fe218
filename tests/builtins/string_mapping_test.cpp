// Case mapping, character filters, "#" line breaks and repetition.
#include <clocale>

#include "tests/builtins/string_test_util.h"

namespace VH_UNITY_ID {

using namespace stringtest;

namespace {
TEST_F(StringBuiltins, CaseMappingCoversTheBmpWhateverTheLocale) {
    const char* saved = std::setlocale(LC_CTYPE, nullptr);
    const std::string restore = saved ? saved : "C";
    for (const char* locale : {"C", "C.UTF-8"}) {
        std::setlocale(LC_CTYPE, locale);
        EXPECT_EQ(Text("string_upper", {*Str("abc \xC3\xA9\xCF\x89 1")}), "ABC \xC3\x89\xCE\xA9 1") << locale;
        EXPECT_EQ(Text("string_lower", {*Str("ABC \xC3\x89\xCE\xA9 1")}), "abc \xC3\xA9\xCF\x89 1") << locale;
        // Above U+FFFF nothing maps (Deseret capital long I stays).
        EXPECT_EQ(Text("string_lower", {*Str("\xF0\x90\x90\x80")}), "\xF0\x90\x90\x80") << locale;
    }
    std::setlocale(LC_CTYPE, restore.c_str());
}

TEST_F(StringBuiltins, FiltersKeepAsciiLettersAndDigits) {
    const char* text = "a1-B2 \xC3\xA9_z9";
    EXPECT_EQ(Text("string_letters", {*Str(text)}), "aBz");
    EXPECT_EQ(Text("string_digits", {*Str(text)}), "129");
    EXPECT_EQ(Text("string_lettersdigits", {*Str(text)}), "a1B2z9");
}

TEST_F(StringBuiltins, HashToNewline) {
    EXPECT_EQ(Text("string_hash_to_newline", {*Str("a#b\\#c")}), "a\r\nb#c");
    EXPECT_EQ(Text("string_hash_to_newline", {*Str("#\\x#")}), "\r\n\\x\r\n");
    EXPECT_EQ(Text("string_hash_to_newline", {*Str("\xC3\xA9#")}), "\xC3\xA9\r\n");
}

TEST_F(StringBuiltins, Repeat) {
    EXPECT_EQ(Text("string_repeat", {*Str("ab"), Num(3)}), "ababab");
    EXPECT_EQ(Text("string_repeat", {*Str("ab"), Num(0)}), "");
    EXPECT_EQ(Text("string_repeat", {*Str("ab"), Num(-2)}), "");
    // Past what a string can hold: a runtime error the game survives, not the end of the process.
    EXPECT_EQ(Raised("string_repeat", {*Str("ab"), Num(2147483647)}),
              "Memory allocation failed: string_repeat() could not get the memory it asked for");
    EXPECT_EQ(Text("string_repeat", {*Str("ab"), Num(2)}), "abab");
}
}  // namespace
}  // namespace VH_UNITY_ID
