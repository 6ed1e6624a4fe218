/*
 * Each test makes a scratch folder, hands File_CreateParentDirectory a path below it and then
 * looks at the disk, since the tests get no result back from the call. Between them they cover
 * both separators, inputs without a folder part and a folder part longer than 2048 bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runner/core/files/file_parent_directory.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

TEST(FileParentDirectory, CreatesEveryMissingFolderWithEitherSeparator) {
    const fs::path root = vhtest::ScratchDir("parent_dir");
    const struct {
        const char* relative;
        const char* deepest;
    } cases[] = {
        {"a/b/c.txt", "a/b"},
        {"d\\e\\c.txt", "d/e"},
        {"g/h\\i/c.txt", "g/h/i"},
        {"k/l/", "k/l"},  // a trailing separator: the whole text is the folder part
    };
    for (const auto& c : cases) {
        File_CreateParentDirectory((root.string() + "/" + c.relative).c_str());
        const fs::path deepest = root / c.deepest;
        EXPECT_TRUE(fs::is_directory(deepest)) << c.relative;
        EXPECT_TRUE(fs::is_directory(deepest.parent_path())) << c.relative;
        // The last part of the path must be left alone: a/b/c.txt makes a and then b, but nothing
        // called c.txt.
        EXPECT_FALSE(fs::exists(root / c.deepest / "c.txt")) << c.relative;
    }
    // No backslash survives into a folder name.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find('\\'), std::string::npos) << entry.path();
}

TEST(FileParentDirectory, NoFolderPartCreatesNothing) {
    const fs::path root = vhtest::ScratchDir("parent_dir_none");
    const fs::path before = fs::current_path();
    // With the empty root as the current folder, anything wrongly made from a relative name lands
    // where the is_empty check below finds it.
    fs::current_path(root);
    File_CreateParentDirectory("plain.txt");
    File_CreateParentDirectory("");
    File_CreateParentDirectory(nullptr);
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(root));
    File_CreateParentDirectory((root.string() + "/exists/x").c_str());
    File_CreateParentDirectory((root.string() + "/exists/y").c_str());  // an existing folder is fine
    EXPECT_TRUE(fs::is_directory(root / "exists"));
}

TEST(FileParentDirectory, FolderPartsLongerThan2048BytesAreCreatedWhole) {
    const fs::path root = vhtest::ScratchDir("parent_dir_long");
    std::string path = root.string();
    fs::path expected = root;
    // The separators alternate, so both kinds also occur in the long path. Each name has 200
    // letters, below the usual limit of 255 bytes for one name, so just the total length is put to
    // the test.
    for (int i = 0; i < 12; ++i) {  // 12 x 201 bytes: well past 2048, below the system's path limit
        const std::string part(200, static_cast<char>('a' + i));
        path += (i % 2 ? "\\" : "/") + part;
        expected /= part;
    }
    ASSERT_GT(path.size(), 2048u);
    File_CreateParentDirectory((path + "/file.txt").c_str());
    EXPECT_TRUE(fs::is_directory(expected)) << "the folder part was cut short";
}
}  // namespace VH_UNITY_ID
