/*
 * Checks where the save, cache and temporary folders of a game end up, and the path, directory and
 * file helpers beside them. The fixture gives each test a scratch root, and the expected folders
 * are spelled out below it from the game's name. The save folder is remembered once asked for, so
 * a test that changes what it depends on resets it first or goes through a restart.
 */
#include "runner/core/files/special_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "runner/core/memory_manager.h"
#include "runner/shell/command_line.h"
#include "runner/core/files/file_allow_list.h"
#include "runner/core/files/file_system.h"
#include "runner/shell/runner_main.h"
#include "tests/shell/file_fixture.h"

namespace VH_UNITY_ID {

namespace {

using SpecialFolders = vhtest::FileWorld;

// Copies the text and releases the original, so a helper that hands over an allocated string can
// be used directly inside an expectation. The text must not be null, as the copy reads it.
std::string Take(char* text) {
    std::string copy = text;
    VH_FREE(text);
    return copy;
}

TEST_F(SpecialFolders, SaveFolderFollowsXdgAndTheRoamingFlag) {
    EXPECT_EQ(Win32_GetSavePrePend(), (root / "data" / "Kavrasto").string() + "/");
    Win32_ResetSavePrePend();
    // Bit 13 moves the save folder from the data root to the config root.
    Runner_SetWindowFlags(1u << 13);
    EXPECT_EQ(Win32_GetSavePrePend(), (root / "config" / "Kavrasto").string() + "/");
    Win32_ResetSavePrePend();
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    ::setenv("HOME", (root / "home").c_str(), 1);
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules demand, and the path falls back to
    // .config under HOME.
    EXPECT_EQ(Win32_GetSavePrePend(), (root / "home" / ".config" / "Kavrasto").string() + "/");
}

TEST_F(SpecialFolders, TemporaryFolderTakesTheNextFreeNumber) {
    const long long now = static_cast<long long>(std::time(nullptr));
    // Occupies the current second and the two after it: with now at 1000 the folders 1000 to 1002
    // exist, so the first free number is 1003.
    for (long long n = now; n < now + 3; ++n) std::filesystem::create_directories(root / "tmp" / ("Kavrasto." + std::to_string(n)));
    TempDirectory_Create();
    ASSERT_NE(TempDirectory_Get(), nullptr);
    const std::string temp = TempDirectory_Get();
    const std::string prefix = (root / "tmp").string() + "/Kavrasto.";
    // rfind with position 0 can match only at the start, which makes this a "begins with" test.
    ASSERT_EQ(temp.rfind(prefix, 0), 0u);
    // At least, not exactly, because the clock may have moved on since now was read. stoll stops
    // at the first character that is no digit, so a closing slash does no harm.
    EXPECT_GE(std::stoll(temp.substr(prefix.size())), now + 3);
    // Creating the folder also enters it in both the read and the write allow list.
    EXPECT_TRUE(FileAllowList_CoversDirectory(FileAllowList_Read(), (temp + "a/b").c_str()));
    EXPECT_TRUE(FileAllowList_Allows(FileAllowList_Write(), (temp + "x").c_str()));
    // Leaves a file inside, so the delete has to cope with a folder that is not empty.
    std::ofstream(temp + "scratch.bin") << "x";
    TempDirectory_Delete();
    EXPECT_EQ(TempDirectory_Get(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(SpecialFolders, CacheFolderNeedsAGameName) {
    const std::string expected = (root / "cache" / "Kavrasto").string() + "/";
    Runner_SetGameName("");
    // Without a name the answer is null, and that null is not kept: the call after the name is set
    // succeeds without a reset.
    EXPECT_EQ(CacheDirectory_Get(), nullptr);
    Runner_SetGameName("Kavrasto");
    ASSERT_NE(CacheDirectory_Get(), nullptr);
    EXPECT_EQ(std::string(CacheDirectory_Get()), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    EXPECT_TRUE(FileAllowList_Allows(FileAllowList_Write(), (expected + "f").c_str()));
}

TEST_F(SpecialFolders, RestartIntoAnotherGameForgetsTheFirstGamesFolders) {
    ASSERT_NE(CacheDirectory_Get(), nullptr);
    // Called only for its effect: the first game's folder is now remembered, so the restart has
    // something to forget.
    Win32_GetSavePrePend();
    Runner_CommandLine().exitGame = (root / "second.win").string();
    std::string next;
    // No reset is called here, so the restart itself must drop both remembered folders.
    ASSERT_TRUE(Runner_SetupRestart(&next));
    Runner_SetGameName("Second");
    ASSERT_NE(CacheDirectory_Get(), nullptr);
    EXPECT_EQ(std::string(CacheDirectory_Get()), (root / "cache" / "Second").string() + "/");
    EXPECT_EQ(Win32_GetSavePrePend(), (root / "data" / "Second").string() + "/");
}

TEST_F(SpecialFolders, DirectoryCreateMakesEveryMissingLevel) {
    const std::string deep = (root / "one" / "two" / "three").string();
    // The first level exists already, which leaves two levels to make in one call.
    std::filesystem::create_directories(root / "one");
    EXPECT_TRUE(Directory_Create(deep.c_str()));
    EXPECT_TRUE(Directory_Exists(deep.c_str()));
    // Asking for a folder that is already there counts as success.
    EXPECT_TRUE(Directory_Create(deep.c_str()));
    EXPECT_FALSE(Directory_Create(""));
    WriteFile(root / "plain", "x");
    // A plain file stands where a parent folder would be needed, so this cannot succeed.
    EXPECT_FALSE(Directory_Create((root / "plain" / "sub").c_str()));
    EXPECT_TRUE(File_Exists((root / "plain").c_str()));
    // A directory does not count as a file.
    EXPECT_FALSE(File_Exists(deep.c_str()));
}

TEST_F(SpecialFolders, RecursiveDeleteRemovesReadOnlyFilesAndNeverFollowsLinks) {
    const auto victim = root / "victim";
    WriteFile(victim / "sub" / "ro.txt", "x");
    ::chmod((victim / "sub" / "ro.txt").c_str(), 0444);
    WriteFile(root / "keep" / "precious.txt", "keep");
    // The link lies inside the tree to delete but points outside it; only the link may go, not
    // what it leads to.
    std::filesystem::create_directory_symlink(root / "keep", victim / "link");
    EXPECT_TRUE(Directory_DeleteRecursive(victim.c_str()));
    EXPECT_FALSE(std::filesystem::exists(victim));
    EXPECT_EQ(ReadFile(root / "keep" / "precious.txt"), "keep");
}

TEST(FileNames, SplitAsTheFileBuiltinsExpect) {
    EXPECT_EQ(Take(Path_GetFileName("name.txt")), "name.txt");
    // Both kinds of slash separate folders, even mixed in one path.
    EXPECT_EQ(Take(Path_GetFileName("a/b\\c.txt")), "c.txt");
    EXPECT_EQ(Take(Support_GetExtension("a/b.tar.gz")), ".gz");
    // A dot in a folder name does not start an extension, and in the line above only the last dot
    // counts.
    EXPECT_EQ(Take(Support_GetExtension("dir.v1/file")), "");
    EXPECT_EQ(Take(Support_GetDirectory("a/b/c.txt")), "a/b/");
    EXPECT_EQ(Take(Path_GetDrive("/a/b")), "");
    EXPECT_EQ(Take(Directory_GetCurrent()).front(), '/');
    EXPECT_NE(std::string(Runner_GetExePath()).find("test_shell"), std::string::npos);
}

TEST_F(SpecialFolders, RenameMovesAFile) {
    WriteFile(root / "from.txt", "moved");
    EXPECT_EQ(File_Rename((root / "from.txt").c_str(), (root / "to.txt").c_str()), 0);
    EXPECT_EQ(ReadFile(root / "to.txt"), "moved");
    // The first rename took the source away, so repeating it fails with -1.
    EXPECT_EQ(File_Rename((root / "from.txt").c_str(), (root / "to.txt").c_str()), -1);
}

}  // namespace
}  // namespace VH_UNITY_ID
