// keyboard_string and keyboard_lastchar: typed characters, text set by game code, and their limits.
#include <string>

#include "runner/input/keyboard_string.h"
#include "tests/input/input_fixture.h"

namespace VH_UNITY_ID {

namespace {
using inputtest::InputTest;

// Checks how typed characters and text written by game code end up in keyboard_string and
// keyboard_lastchar. Typed characters go through IO_HandleChar and are read after a Step, while a
// Write shows at once and also survives the next Step. The two routes have different length
// limits, 1023 for typing and 1024 for writing, and several tests sit on that border.
void Type(const std::u32string& text) {
    for (char32_t c : text) IO_HandleChar(c);
}

TEST_F(InputTest, TypingRestartsFromTheLastCharacterOnceTheTextIs1023Long) {
    std::u32string typed;
    for (int i = 0; i < 1500; ++i) typed += char32_t('a' + i % 26);
    size_t longest = 0;
    // Stepping after each character lets the longest length be seen before the text restarts.
    for (char32_t c : typed) {
        IO_HandleChar(c);
        Step();
        longest = std::max(longest, Text("keyboard_string").size());
    }
    EXPECT_EQ(longest, 1023u);
    // Character 1024 found 1023 in place: the text became character 1023, then grew again.
    const std::string text = Text("keyboard_string");
    // Characters 1023 to 1500 remain, which is 1500 - 1022 = 478.
    EXPECT_EQ(text.size(), 1500u - 1022u);
    EXPECT_EQ(text[0], char('a' + 1022 % 26));
    EXPECT_EQ(text.back(), char('a' + 1499 % 26));
}

TEST_F(InputTest, TextSetByCodeKeepsItsFirst1024AndTypingNeverOverrunsIt) {
    Write("keyboard_string", std::string(2000, 'z').c_str());
    EXPECT_EQ(Text("keyboard_string"), std::string(1024, 'z'));
    Step();  // the pending copy has it too
    EXPECT_EQ(Text("keyboard_string").size(), 1024u);
    IO_HandleChar('!');
    Step();
    // The 1024 characters already exceed the typing limit, so the text restarts from its last
    // character, z, and the new one is appended.
    EXPECT_EQ(Text("keyboard_string"), "z!");
}

TEST_F(InputTest, EditingCharactersAndNonTexts) {
    Type(U"\b");
    Step();
    EXPECT_EQ(Text("keyboard_string"), "");
    // Return, tab and escape add nothing to the text, yet the last of them still becomes
    // keyboard_lastchar.
    Type(U"ab\r\t\x1b");
    Step();
    EXPECT_EQ(Text("keyboard_string"), "ab");
    EXPECT_EQ(Text("keyboard_lastchar"), "\x1b");
    Type(U"\b");
    Step();
    EXPECT_EQ(Text("keyboard_string"), "a");
    // Writing a number empties the text and does not convert it to "5".
    Write("keyboard_string", 5);
    EXPECT_EQ(Text("keyboard_string"), "");
}

TEST_F(InputTest, TextIsUtf8BothWays) {
    Type(U"añ€\U0001F600");
    Step();
    EXPECT_EQ(Text("keyboard_string"), "añ€\xF0\x9F\x98\x80");
    EXPECT_EQ(Text("keyboard_lastchar"), "\xF0\x9F\x98\x80");
    Write("keyboard_string", "añ€");
    EXPECT_EQ(Text("keyboard_string"), "añ€");
    // One backspace removes the euro sign whole, all three of its bytes.
    Type(U"\b");
    Step();
    EXPECT_EQ(Text("keyboard_string"), "añ");
}

TEST_F(InputTest, ACharacterCutOffByTheTerminatorEndsTheText) {
    const struct {
        const char* set;
        const char* kept;
    } cases[] = {{"ab\xE2\x82", "ab"}, {"\xF0", ""}, {"x\xF0\x9F\x98", "x"}, {"\xC3\xB1", "ñ"}};
    for (const auto& c : cases) {
        // Truncated sequences are dropped whole, while the complete two-byte one in the last case
        // is kept.
        Write("keyboard_string", c.set);
        EXPECT_EQ(Text("keyboard_string"), c.kept) << c.set;
    }
}

TEST_F(InputTest, LastCharTakesTheFirstByteOfATextOnly) {
    Write("keyboard_lastchar", "xyz");
    EXPECT_EQ(Text("keyboard_lastchar"), "x");
    Write("keyboard_lastchar", 65);  // not a text: ignored
    EXPECT_EQ(Text("keyboard_lastchar"), "x");
    Step();  // set in the pending copy too
    EXPECT_EQ(Text("keyboard_lastchar"), "x");
    Write("keyboard_lastchar", "");
    EXPECT_EQ(Text("keyboard_lastchar"), "");
}
}  // namespace
}  // namespace VH_UNITY_ID
