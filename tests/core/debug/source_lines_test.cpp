// Bytecode offsets to source lines through a unit's line table and the "#line" directives of its
// source text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/debug/source_lines.h"
#include "runner/core/memory_manager.h"

namespace VH_UNITY_ID {

namespace {

// The mapping tests need only the source position, so the code offset, the first field, is left at
// 0.
CodeLineEntry At(int32_t position) { return {0, position}; }

TEST(SourceLines, FindLineEntryTakesTheLastEntryNotAboveTheOffset) {
    // Each entry is a code offset and a source position, with the offsets ascending. An entry
    // covers the code up to the next one: offset 19 lies between 12 and 20 and so belongs to the
    // second, and offset 400 to the last.
    const CodeLineEntry entries[] = {{4, 0}, {12, 6}, {20, 9}};
    const CodeLineTable table{entries, 3};
    EXPECT_EQ(Code_FindLineEntry(&table, 0), nullptr) << "first entry above the offset";
    EXPECT_EQ(Code_FindLineEntry(&table, 4), &entries[0]);
    EXPECT_EQ(Code_FindLineEntry(&table, 19), &entries[1]);
    EXPECT_EQ(Code_FindLineEntry(&table, 400), &entries[2]);
    EXPECT_EQ(Code_FindLineEntry(nullptr, 4), nullptr);
    const CodeLineTable empty{};
    EXPECT_EQ(Code_FindLineEntry(&empty, 4), nullptr);
}

TEST(SourceLines, WithoutDirectivesALineIsOnePlusTheNewlinesBefore) {
    // Code points, not bytes: "é" is two bytes and one position.
    const std::string text = "a\né = 1\n\nlast";
    struct Case {
        int32_t position;
        int32_t line;
    };
    for (const Case& c : std::vector<Case>{{0, 1}, {1, 1}, {2, 2}, {7, 2}, {8, 3}, {9, 4}, {12, 4}, {13, -1}, {-1, -1}}) {
        const CodeLineEntry e = At(c.position);
        EXPECT_EQ(Code_MapSourceLine(&e, text.c_str(), nullptr), c.line) << "position " << c.position;
    }
    EXPECT_EQ(Code_MapSourceLine(nullptr, text.c_str(), nullptr), -1);
}

TEST(SourceLines, ALineDirectiveRenumbersItsLineAndTheOnesAfterWithItsFile) {
    // Line 4 is " #line a.src 40".
    const std::string text = "one\ntwo\nthree\n #line a.src 40\nfive\nsix";
    // find counts bytes, which serve as positions here only because this text is plain ASCII.
    const int32_t directive = int32_t(text.find(" #line")), five = int32_t(text.find("five"));
    char* file = nullptr;
    const CodeLineEntry onDirective = At(directive), onFive = At(five), onTwo = At(5);
    // The number applies to the directive's own line, so that line is 40 and the one below it 41.
    EXPECT_EQ(Code_MapSourceLine(&onDirective, text.c_str(), &file), 40);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file, "a.src");
    // The name is allocated by the mapping and freed by the caller. Resetting the pointer to null
    // afterwards shows whether the next call sets it again.
    VH_FREE(file);
    file = nullptr;
    EXPECT_EQ(Code_MapSourceLine(&onFive, text.c_str(), &file), 41);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file, "a.src");
    VH_FREE(file);
    file = nullptr;
    EXPECT_EQ(Code_MapSourceLine(&onTwo, text.c_str(), &file), 2);
    EXPECT_EQ(file, nullptr) << "before any directive no file is named";
}

TEST(SourceLines, LineTextIsTheWholeLineHoldingThePosition) {
    const std::string text = "first line\nsecond é line\nlast without newline";
    // Position 15 is the n of "second". The é takes two bytes, so the text has one code point
    // fewer than bytes, and size minus 2 is exactly the last character.
    const CodeLineEntry second = At(15), last = At(int32_t(text.size()) - 2), beyond = At(5000);
    EXPECT_STREQ(Code_GetSourceLineText(&second, text.c_str()), "second é line");
    EXPECT_STREQ(Code_GetSourceLineText(&last, text.c_str()), "last without newline");
    EXPECT_STREQ(Code_GetSourceLineText(&beyond, text.c_str()), "last without newline") << "limited to the last position";
    EXPECT_STREQ(Code_GetSourceLineText(nullptr, text.c_str()), "<unknown source line>");
    // A long line is cut at 255 bytes, never inside a character.
    const std::string longLine = std::string(254, 'x') + "é and more";
    const CodeLineEntry onLong = At(3);
    EXPECT_EQ(std::string(Code_GetSourceLineText(&onLong, longLine.c_str())), std::string(254, 'x'));
}

}  // namespace
}  // namespace VH_UNITY_ID
