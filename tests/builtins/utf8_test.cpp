// The UTF-8 routines, including texts that end inside a character, and chr / ord / ansi_char.
#include <cstring>
#include <string>

#include "platform/text/utf8.h"
#include "tests/builtins/math_test_util.h"

namespace VH_UNITY_ID {

using namespace mathtest;

namespace {
TEST(Utf8, LengthCountsFirstBytes) {
    EXPECT_EQ(Utf8_Length("\xE2\x82\xAC" "A"), 2);
    EXPECT_EQ(Utf8_Length("\x80"), 0);
    EXPECT_EQ(Utf8_Length(""), 0);
    // Long texts at every alignment take the 8-byte path and its byte-wise tail.
    std::string text;
    for (int i = 0; i < 40; ++i) text += "a\xC3\xA9\xF0\x9F\x98\x80";
    for (size_t offset = 0; offset < 8; ++offset) {
        const std::string shifted = std::string(offset, 'x') + text;
        EXPECT_EQ(Utf8_Length(shifted.c_str()), int32_t(offset + 120)) << offset;
    }
}

TEST(Utf8, PutAndGetRoundTrip) {
    const struct {
        uint32_t code;
        const char* bytes;
    } cases[] = {{0x41, "A"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"}};
    for (const auto& c : cases) {
        char buffer[8] = {};
        char* cursor = buffer;
        Utf8_PutChar(&cursor, c.code);
        EXPECT_STREQ(buffer, c.bytes);
        EXPECT_EQ(cursor - buffer, Utf8_EncodedSize(c.code));
        const char* read = buffer;
        EXPECT_EQ(Utf8_GetChar(&read), c.code);
        EXPECT_EQ(read, cursor);
        EXPECT_EQ(Utf8_PeekChar(buffer), c.code);
        EXPECT_EQ(Utf8_CharSize(uint8_t(buffer[0])), int(std::strlen(c.bytes)));
    }
}

// A first byte whose character the terminator cuts short decodes what is there and stops on the
// terminator; the buffers are exactly sized so a read past the end shows under the address sanitizer.
TEST(Utf8, DecodingNeverReadsPastTheTerminator) {
    for (const char* cut : {"\xF0", "\xF0\x9F", "\xF0\x9F\x98", "\xE2", "\xE2\x82", "\xC3"}) {
        const size_t n = std::strlen(cut) + 1;
        char* text = new char[n];
        std::memcpy(text, cut, n);
        const char* cursor = text;
        Utf8_GetChar(&cursor);
        EXPECT_EQ(cursor, text + n - 1);
        EXPECT_EQ(Utf8_GetChar(&cursor), 0u);
        EXPECT_EQ(cursor, text + n - 1);
        EXPECT_EQ(Utf8_StrNCmp(text, text, 10), 0);
        EXPECT_EQ(Utf8_StrICmp(text, text), 0);
        Utf8_IsWhitespace(text);  // reads only the text (a cut "\xE2" is U+2000, which is whitespace)
        delete[] text;
    }
    EXPECT_EQ(Utf8_PeekChar("\xE2\x82"), 0x2080u);  // the missing byte counts as 0 bits
}

TEST(Utf8, Comparisons) {
    EXPECT_EQ(Utf8_StrNCmp("abc", "abd", 2), 0);
    EXPECT_EQ(Utf8_StrNCmp("abc", "abd", 3), -1);
    EXPECT_EQ(Utf8_StrNCmp("abc", "xyz", 0), 'a' - 'x');  // at least one character
    EXPECT_EQ(Utf8_StrNCmp("ab", "abc", 5), -'c');
    EXPECT_EQ(Utf8_StrNCmp("ab", "ab", 5), 0);
    EXPECT_EQ(Utf8_StrICmp("ABC", "abc"), 0);
    EXPECT_EQ(Utf8_StrICmp("a", "B"), 31);
    EXPECT_EQ(Utf8_StrICmp("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"), 0);  // E-acute folds too
    EXPECT_NE(Utf8_StrICmp("ab", "abc"), 0);
    // Above the Basic Multilingual Plane code points compare exactly, not by their low 16 bits.
    EXPECT_NE(Utf8_StrICmp("\xF0\x90\x80\x80", ""), 0);
}

TEST(Utf8, FindLastOf) {
    const char* path = "a/b\\c";
    EXPECT_EQ(Utf8_FindLastOf(path, '/', '\\'), path + 3);
    EXPECT_EQ(Utf8_FindLastOf(path, '/', '/'), path + 1);
    EXPECT_EQ(Utf8_FindLastOf(path, 'x', 'y'), nullptr);
    EXPECT_EQ(Utf8_FindLastOf(path, 0, 'y'), path + 5);
    const char* wide = "\xC3\xA9/\xE2\x82\xAC";
    EXPECT_EQ(Utf8_FindLastOf(wide, '/', '/'), wide + 2);
    EXPECT_EQ(Utf8_FindLastOf("", '/', '/'), nullptr);
}

TEST(Utf8, WhitespaceSet) {
    for (uint32_t c : {0x09u, 0x0Du, 0x20u, 0x85u, 0xA0u, 0x1680u, 0x180Eu, 0x2000u, 0x200Du, 0x2028u, 0x2029u,
                       0x202Fu, 0x205Fu, 0x2060u, 0x3000u, 0xFEFFu}) {
        char buffer[8] = {};
        char* cursor = buffer;
        Utf8_PutChar(&cursor, c);
        EXPECT_TRUE(Utf8_IsWhitespace(buffer)) << std::hex << c;
    }
    for (uint32_t c : {0x00u, 0x08u, 0x0Eu, 0x200Eu, 0x41u, 0x2061u}) {
        char buffer[8] = {};
        char* cursor = buffer;
        Utf8_PutChar(&cursor, c);
        EXPECT_FALSE(Utf8_IsWhitespace(buffer)) << std::hex << c;
    }
}

TEST_F(MathBuiltins, CharacterCodes) {
    const std::string euro = Text("chr", {Num(0x20AC)});
    EXPECT_EQ(euro, "\xE2\x82\xAC");
    LocalValue e = Str(euro.c_str());
    EXPECT_EQ(Real("ord", {*e}), 0x20AC);
    EXPECT_EQ(Text("chr", {Num(0)}), "");
    EXPECT_EQ(Text("chr", {Num(0x1F600)}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Text("ansi_char", {Num(65)}), "A");
    EXPECT_EQ(Text("ansi_char", {Num(0xE9)}), "\xE9");  // one byte, not UTF-8
    EXPECT_EQ(Text("ansi_char", {Num(256)}), "");
    LocalValue empty = Str("");
    EXPECT_EQ(Real("ord", {*empty}), 0);
    EXPECT_EQ(Real("ord", {Num(65)}), '6');  // non-strings are converted to text first
}
}  // namespace
}  // namespace VH_UNITY_ID
