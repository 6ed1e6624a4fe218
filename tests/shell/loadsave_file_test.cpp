/*
 * Checks the stdio-like file functions: open modes, the byte order mark, end of file, number
 * reading, seeking and what reaches the disk. Tests open files by bare name; input is placed in
 * the game folder or the save folder, and written files are looked for in the save folder.
 * Contents are compared only after LoadSave_fclose, which gives true for the files written here
 * and false for those only read.
 */
#include "runner/core/files/loadsave_file.h"

#include <gtest/gtest.h>

#include "tests/shell/file_fixture.h"

namespace VH_UNITY_ID {

namespace {

using LoadSaveFileTest = vhtest::FileWorld;

// Testing for the end before each read works because LoadSave_feof is true as soon as the last
// byte is taken. C's own feof needs a failed read first, and this loop would then add one byte too
// many.
std::string ReadAll(LoadSaveFile* file) {
    std::string text;
    while (!LoadSave_feof(file)) text += LoadSave_fgetc(file);
    return text;
}

TEST_F(LoadSaveFileTest, TextModeSkipsTheByteOrderMarkBinaryDoesNot) {
    // A hex escape takes in every hex digit that follows it. "hi" is fine after \xBF, but a text
    // starting with a to f would be swallowed into the escape.
    WriteFile(root / "game" / "bom.txt", "\xEF\xBB\xBFhi");
    LoadSaveFile* text = LoadSave_fopen("bom.txt", "rt");
    LoadSaveFile* binary = LoadSave_fopen("bom.txt", "rb");
    ASSERT_TRUE(text && binary);
    // The position counts from the start of the file, so it includes the three skipped bytes.
    EXPECT_EQ(LoadSave_ftell(text), 3);
    EXPECT_EQ(ReadAll(text), "hi");
    EXPECT_EQ(LoadSave_ftell(binary), 0);
    EXPECT_EQ(ReadAll(binary), "\xEF\xBB\xBFhi");
    EXPECT_FALSE(LoadSave_fclose(text));
    EXPECT_FALSE(LoadSave_fclose(binary));
}

TEST_F(LoadSaveFileTest, ReadOfAMissingFileGivesNullWriteMakesOne) {
    EXPECT_EQ(LoadSave_fopen("missing.txt", "r"), nullptr);
    LoadSaveFile* file = LoadSave_fopen("new.txt", "wt");
    ASSERT_NE(file, nullptr);
    // The count returned is of bytes stored, not characters passed. The 7 characters become 9
    // because the two lone "\n" turn into "\r\n", while the existing "\r\n" is left as it is.
    EXPECT_EQ(LoadSave_fputs(file, "a\nb\r\nc\n"), 9u);
    EXPECT_EQ(LoadSave_fputs(file, "\nx"), 3u);
    EXPECT_TRUE(LoadSave_fclose(file));
    EXPECT_EQ(ReadFile(SaveFolder() / "new.txt"), "a\r\nb\r\nc\r\n\r\nx");
}

TEST_F(LoadSaveFileTest, EndOfFileGivesFFAndStaysAtTheEnd) {
    WriteFile(root / "game" / "one.bin", "Z");
    LoadSaveFile* file = LoadSave_fopen("one.bin", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(LoadSave_fgetc(file), 'Z');
    EXPECT_TRUE(LoadSave_feof(file));
    // A real 0xFF byte in the file would look the same, so only LoadSave_feof can tell the end
    // from data.
    EXPECT_EQ(LoadSave_fgetc(file), static_cast<char>(0xFF));
    // The read past the end still moved the position, from 1 to 2 in a file of one byte.
    EXPECT_EQ(LoadSave_ftell(file), 2);
    EXPECT_EQ(LoadSave_fgetc(file), static_cast<char>(0xFF));
    EXPECT_TRUE(LoadSave_feof(file));
    EXPECT_TRUE(LoadSave_AtLineEnd(file));
    LoadSave_fclose(file);
}

TEST_F(LoadSaveFileTest, ReadsNumbersAndLineEndsWithinTheBuffer) {
    WriteFile(root / "game" / "nums.txt", "  12.5 -3e2\r\n7");
    LoadSaveFile* file = LoadSave_fopen("nums.txt", "r");
    ASSERT_NE(file, nullptr);
    double value = 0;
    EXPECT_TRUE(LoadSave_ReadReal(file, &value));
    EXPECT_DOUBLE_EQ(value, 12.5);
    EXPECT_TRUE(LoadSave_ReadReal(file, &value));
    EXPECT_DOUBLE_EQ(value, -300.0);
    EXPECT_TRUE(LoadSave_AtLineEnd(file));
    // This read crosses the "\r\n" by itself to reach the 7 on the next line.
    EXPECT_TRUE(LoadSave_ReadReal(file, &value));
    EXPECT_DOUBLE_EQ(value, 7.0);
    EXPECT_TRUE(LoadSave_feof(file));
    EXPECT_FALSE(LoadSave_ReadReal(file, &value));
    // A failed read sets the value to 0 instead of leaving the earlier 7.
    EXPECT_EQ(value, 0.0);
    LoadSave_fclose(file);

    WriteFile(root / "game" / "word.txt", "abc");
    file = LoadSave_fopen("word.txt", "r");
    EXPECT_FALSE(LoadSave_ReadReal(file, &value));
    // Letters are not consumed by the failed attempt, so the text can still be read another way.
    EXPECT_EQ(LoadSave_ftell(file), 0);
    LoadSave_fclose(file);
}

TEST_F(LoadSaveFileTest, ReadWriteKeepsTheExistingBytesAppendAddsAtTheEnd) {
    WriteFile(SaveFolder() / "log.txt", "hello world");
    LoadSaveFile* file = LoadSave_fopen("log.txt", "r+");
    ASSERT_NE(file, nullptr);
    // "r+" starts at position 0, so one byte replaces the "h" and the other ten are kept.
    LoadSave_fwrite("J", 1, 1, file);
    EXPECT_TRUE(LoadSave_fclose(file));
    EXPECT_EQ(ReadFile(SaveFolder() / "log.txt"), "Jello world");

    file = LoadSave_fopen("log.txt", "a");
    EXPECT_EQ(LoadSave_ftell(file), 11);
    LoadSave_fwrite("!", 1, 1, file);
    EXPECT_TRUE(LoadSave_fclose(file));
    EXPECT_EQ(ReadFile(SaveFolder() / "log.txt"), "Jello world!");

    file = LoadSave_fopen("log.txt", "w");
    LoadSave_fwrite("new", 1, 3, file);
    EXPECT_TRUE(LoadSave_fclose(file));
    EXPECT_EQ(ReadFile(SaveFolder() / "log.txt"), "new");
}

TEST_F(LoadSaveFileTest, SeekAndReadStayInsideTheBuffer) {
    WriteFile(root / "game" / "data.bin", "0123456789");
    LoadSaveFile* file = LoadSave_fopen("data.bin", "rb");
    ASSERT_NE(file, nullptr);
    // The last argument is the origin: 0 the start, 1 the current position, 2 the end. So 4, then
    // 4 + 2 = 6, then 10 - 3 = 7. An unknown origin leaves the position at 7, and targets outside
    // the file are held to 0 and 10.
    EXPECT_EQ(LoadSave_fseek(file, 4, 0), 4);
    EXPECT_EQ(LoadSave_fseek(file, 2, 1), 6);
    EXPECT_EQ(LoadSave_fseek(file, -3, 2), 7);
    EXPECT_EQ(LoadSave_fseek(file, 1, 9), 7);
    EXPECT_EQ(LoadSave_fseek(file, -50, 1), 0);
    EXPECT_EQ(LoadSave_fseek(file, 50, 0), 10);
    char out[8] = {};
    EXPECT_EQ(LoadSave_fseek(file, 7, 0), 7);
    // Only three bytes remain after position 7, so eight are asked for and three delivered. The
    // zeroed array ends the text for the comparison below.
    EXPECT_EQ(LoadSave_fread(out, 1, 8, file), 3u);
    EXPECT_STREQ(out, "789");
    LoadSave_fclose(file);
}

}  // namespace
}  // namespace VH_UNITY_ID
