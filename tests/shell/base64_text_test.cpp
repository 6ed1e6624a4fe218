/*
 * Checks base64 in both directions through two helpers with fixed 256-byte buffers, then calls the
 * functions directly for sizes, early stops and short buffers. Decoding takes two calls: the size
 * is worked out from the text first and then limits what the decoder writes. A last test covers
 * narrowing wide text to bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runner/core/memory_manager.h"
#include "runner/core/base/base64.h"
#include "runner/core/base/wide_text.h"
#include "tests/shell/console_capture.h"

namespace VH_UNITY_ID {

namespace {
std::string Encode(const std::string& bytes) {
    char out[256];
    base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), out, sizeof out);
    // The result is read up to the terminator, so the encoder must write one even for empty input.
    return out;
}

std::string Decode(const char* text) {
    unsigned char out[256];
    const int size = base64_DecodedSize(text);
    const int n = base64_decode(text, size, out);
    return std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n));
}
}  // namespace

TEST(Base64, EncodesWithPadding) {
    // The explicit length keeps both zero bytes, where a plain literal would end at the first.
    EXPECT_EQ(Encode(std::string("\0\0", 2)), "AAA=");
    EXPECT_EQ(Encode(""), "");
    EXPECT_EQ(Encode("f"), "Zg==");
    EXPECT_EQ(Encode("fo"), "Zm8=");
    EXPECT_EQ(Encode("foo"), "Zm9v");
    EXPECT_EQ(Encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(Encode("\xff\xfe\xfd"), "//79");
}

TEST(Base64, DecodedSizes) {
    struct Case {
        const char* text;
        int size;
    };
    // Padding is not counted, and the rest gives three bytes per four characters, rounded down:
    // Zm9vZg== has 6 characters, 6 * 3 / 4 = 4, and a lone Z gives 0.
    const Case cases[] = {{"AAA=", 2}, {"Zg==", 1}, {"Zm9v", 3}, {"Zm9vYmFy", 6}, {"Zm8", 2}, {"Zg", 1},
                          {"Z", 0},    {"", 0},     {nullptr, 0}, {"Zm9vZg==", 4}, {"Zm9vZ", 3}};
    for (const Case& c : cases) EXPECT_EQ(base64_DecodedSize(c.text), c.size) << (c.text ? c.text : "null");
}

TEST(Base64, DecodesAndStopsAtPaddingOrForeignCharacters) {
    EXPECT_EQ(Decode("AAA="), std::string("\0\0", 2));
    EXPECT_EQ(Decode("Zm9vYmFy"), "foobar");
    EXPECT_EQ(Decode("Zm8"), "fo");
    EXPECT_EQ(Decode("//79"), "\xff\xfe\xfd");
    unsigned char out[8] = {};
    EXPECT_EQ(base64_decode("Zm9v!mFy", 6, out), 3);  // stops at '!'
    EXPECT_EQ(base64_decode("Zm9vYmFy", 4, out), 4);  // bytes beyond the size are dropped
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "foob");
}

TEST(Base64, TooSmallBufferPrintsTheErrorAndWritesNothingPastIt) {
    shelltest::ConsoleCapture capture;
    char out[16];
    std::memset(out, '#', sizeof out);
    const unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};  // encodes to 8 characters plus the terminator
    base64_encode(bytes, 6, out, 5);
    EXPECT_EQ(out[0], '\0');
    // The untouched marks show that a refused call writes only the terminator at the start.
    for (int i = 1; i < 16; ++i) EXPECT_EQ(out[i], '#');
    EXPECT_TRUE(capture.Contains(
        "base64_encode:: error too small a buffer passed in to base64_encode, encoded size 8, buffer size 5\n"));
    base64_encode(bytes, 6, out, 8);  // exactly the characters: no room for the terminator
    EXPECT_TRUE(capture.Contains("encoded size 8, buffer size 8\n"));
    base64_encode(bytes, 6, out, 9);
    EXPECT_STREQ(out, "AQIDBAUG");
}

TEST(WideText, KeepsTheLowByteOfEveryUnit) {
    char* text = Text_WideToBytes(u"Ab\u0141z");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "AbAz");  // U+0141 keeps 0x41
    // The caller owns the returned text and must release it with VH_FREE.
    VH_FREE(text);
    EXPECT_EQ(Text_WideToBytes(nullptr), nullptr);
}
}  // namespace VH_UNITY_ID
