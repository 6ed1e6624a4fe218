/*
 * Checks how file names become absolute paths and how saves, reads and deletes are steered between
 * a save folder and a game folder. The path tests are plain string work, while the SaveArea tests
 * run on the fixture's folders under root, where a name is resolved first and then accepted or
 * refused. Tests that change the game name reset the save prefix before looking at it, and option
 * flags count only once GameOptions_Apply has run. Buffers handed back by the loaders belong to
 * the caller, who releases them with VH_FREE.
 */
#include "runner/core/files/save_area.h"

#include <gtest/gtest.h>

#include "runner/core/memory_manager.h"
#include "runner/core/files/file_allow_list.h"
#include "runner/core/files/file_atomic_write.h"
#include "runner/core/files/file_paths.h"
#include "runner/core/files/loadsave.h"
#include "tests/shell/file_fixture.h"

namespace {

// The result comes from the text alone, so none of these paths has to exist. With base /a/b,
// "../../../../x" uses two climbs to reach the root and the other two have no effect, giving /x.
// Backslashes separate components too, and a trailing slash is dropped unless the result is the
// root itself.
TEST(FilePaths, MakeAbsoluteIsLexical) {
    const struct {
        const char* base;
        const char* name;
        const char* expected;
    } cases[] = {
        {"/a/b", "c.txt", "/a/b/c.txt"},
        {"/a/b/", "./c//d/", "/a/b/c/d"},
        {"/a/b", "../../../../x", "/x"},
        {"/a/b", "..\\..\\x", "/x"},
        {"/a/b", "/etc/x", "/etc/x"},
        {"/a/b", "sub/../..", "/a"},
        {"/", "", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(Path_MakeAbsolute(c.base, c.name), c.expected) << c.base << " + " << c.name;
}

TEST(FilePaths, InsideRespectsComponentBoundaries) {
    EXPECT_TRUE(Path_IsInside("/a/b", "/a/b"));
    EXPECT_TRUE(Path_IsInside("/a/b/c", "/a/b/"));
    // /a/bc begins with the same characters as /a/b but is a sibling, so a bare prefix comparison
    // would wrongly accept it.
    EXPECT_FALSE(Path_IsInside("/a/bc", "/a/b"));
    EXPECT_TRUE(Path_IsInside("/x", "/"));
    EXPECT_FALSE(Path_IsInside("/a", ""));
    EXPECT_EQ(Path_RelativeTo("/a/b/c/d", "/a/b/"), "c/d");
}

using SaveArea = vhtest::FileWorld;

TEST_F(SaveArea, SaveFromTheGameFolderLandsInTheSaveFolderAndReadsBack) {
    Runner_SetGameFolder(Path_CurrentFolder().c_str());
    ASSERT_TRUE(LoadSave_WriteSaveFile("save.dat", "slot1", 5));
    EXPECT_EQ(ReadFile(SaveFolder() / "save.dat"), "slot1");
    int32_t size = 0;
    char* bytes = File_LoadFromSave("save.dat", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes, size), "slot1");
    // The loader puts a terminator after the counted bytes, which is why text files can be
    // compared as C strings; size leaves it out.
    EXPECT_EQ(bytes[size], '\0');
    VH_FREE(bytes);
    EXPECT_TRUE(LoadSave_SaveFileExists("save.dat"));
    EXPECT_TRUE(File_Delete("save.dat"));
    EXPECT_FALSE(LoadSave_SaveFileExists("save.dat"));
}

TEST_F(SaveArea, NamesUnderTheCurrentOrWorkingFolderAreRedirected) {
    const std::string current = Path_CurrentFolder();
    EXPECT_EQ(LoadSave_SavePath((current + "/sub/a.txt").c_str()), (SaveFolder() / "sub/a.txt").string());
    Runner_SetWorkingDirectory((root / "game").c_str());
    EXPECT_EQ(LoadSave_SavePath((root / "game" / "b.txt").c_str()), (SaveFolder() / "b.txt").string());
    // A name already under the save folder stays as it is instead of being nested inside that
    // folder a second time.
    EXPECT_EQ(LoadSave_SavePath((SaveFolder() / "c.txt").c_str()), (SaveFolder() / "c.txt").string());
}

TEST_F(SaveArea, SaveOutsideIsRefusedUntilAllowListed) {
    const std::string outside = (root / "outside" / "x").string();
    for (const std::string& name : {outside, std::string("../../outside/x")}) {
        // Cleared on each pass, otherwise the message from the absolute name would satisfy the
        // check for the relative one, since both resolve to the same path and print it.
        vhtest::ConsoleLines().clear();
        EXPECT_FALSE(LoadSave_WriteSaveFile(name.c_str(), "data", 4)) << name;
        EXPECT_TRUE(Printed("Error! not allowing file operation with filename '" + outside + "'.\n")) << name;
        EXPECT_FALSE(std::filesystem::exists(outside));
    }
    FileAllowList_Add(FileAllowList_Write(), (root / "outside").c_str(), true);
    EXPECT_TRUE(LoadSave_WriteSaveFile("../../outside/x", "data", 4));
    EXPECT_EQ(ReadFile(outside), "data");
    // Listing the folder "outside" does not admit "outsider", because the match stops at a
    // component boundary.
    EXPECT_FALSE(LoadSave_WriteSaveFile((root / "outsider" / "x").c_str(), "data", 4));
}

TEST_F(SaveArea, EtcIsRefused) {
    // Starts with junk so that the empty string below proves a refusal clears the buffer. A
    // refused name returns 0, while an empty or null name returns -1.
    char path[kLoadSavePathCapacity] = "junk";
    EXPECT_EQ(LoadSave_ResolveSavePath(path, sizeof path, "/etc/x"), 0);
    EXPECT_STREQ(path, "");
    EXPECT_TRUE(Printed("Error! not allowing file operation with filename '/etc/x'.\n"));
    EXPECT_EQ(LoadSave_ResolveSavePath(path, sizeof path, ""), -1);
    EXPECT_EQ(LoadSave_ResolveReadPath(path, sizeof path, nullptr), -1);
    EXPECT_EQ(LoadSave_ReadPath("/etc/passwd"), "");
}

TEST_F(SaveArea, OverlongResultIsRefusedNotCut) {
    const std::string name(3000, 'a');
    char path[kLoadSavePathCapacity];
    EXPECT_EQ(LoadSave_ResolveSavePath(path, sizeof path, name.c_str()), 0);
    EXPECT_STREQ(path, "");
}

TEST_F(SaveArea, ReadsMapIntoTheGameFolderAndNeedTheListOutside) {
    EXPECT_EQ(LoadSave_ReadPath("level.txt"), (root / "game" / "level.txt").string());
    Runner_SetWorkingDirectory((root / "work").c_str());
    EXPECT_EQ(LoadSave_ReadPath((root / "work" / "a" / "b.txt").c_str()), (root / "game" / "a" / "b.txt").string());
    const std::string outside = (root / "outside" / "f.txt").string();
    EXPECT_EQ(LoadSave_ReadPath(outside.c_str()), "");
    FileAllowList_Add(FileAllowList_Read(), outside.c_str(), false);
    EXPECT_EQ(LoadSave_ReadPath(outside.c_str()), outside);
    // The entry was added with false as its last argument and matches that one file, so a longer
    // name with the same beginning is still refused.
    EXPECT_EQ(LoadSave_ReadPath((outside + "x").c_str()), "");
}

TEST_F(SaveArea, ReadsLookInTheSaveAreaFirst) {
    WriteFile(root / "game" / "notes.txt", "shipped");
    int32_t size = 0;
    char* bytes = File_LoadFromSaveOrRead("notes.txt", &size);
    EXPECT_STREQ(bytes, "shipped");
    VH_FREE(bytes);
    // Once a saved copy exists it hides the game folder's file of the same name, which is itself
    // left in place.
    ASSERT_TRUE(LoadSave_WriteSaveFile("notes.txt", "saved", 5));
    bytes = File_LoadFromSaveOrRead("notes.txt", &size);
    EXPECT_STREQ(bytes, "saved");
    VH_FREE(bytes);
    EXPECT_TRUE(File_ExistsForRead("notes.txt"));
}

TEST_F(SaveArea, OptionBit28SwitchesTheSandboxOffExceptForWallpapers) {
    const std::string outside = (root / "outside" / "free.txt").string();
    OptionsRecord record;
    record.flags = 1u << 28;
    GameOptions_Apply(record, vhtest::kHeaderVersion);
    EXPECT_TRUE(SaveArea_SandboxOff());
    EXPECT_TRUE(LoadSave_WriteSaveFile(outside.c_str(), "x", 1));
    EXPECT_EQ(LoadSave_ReadPath(outside.c_str()), outside);

    // The live wallpaper option overrides the flag: the same record is applied again and the
    // sandbox stays on.
    g_CommandLineOptions.liveWallpaper = true;
    GameOptions_Apply(record, vhtest::kHeaderVersion);
    EXPECT_FALSE(SaveArea_SandboxOff());
    EXPECT_FALSE(LoadSave_WriteSaveFile(outside.c_str(), "x", 1));
}

TEST_F(SaveArea, NoSaveFolderRefusesSaves) {
    Runner_SetGameName("");
    Win32_ResetSavePrePend();
    EXPECT_FALSE(LoadSave_WriteSaveFile("save.dat", "x", 1));
    EXPECT_TRUE(Printed("Error! not allowing file operation with filename 'save.dat'.\n"));
}

TEST_F(SaveArea, GameNameCannotLeaveTheBaseFolder) {
    Runner_SetGameName("..");
    Win32_ResetSavePrePend();
    // A name of ".." turns into "__", whereas in "../../evil" only the slashes are replaced,
    // giving ".._.._evil"; either way the result is a single folder directly under data.
    EXPECT_EQ(Win32_GetSavePrePend(), (root / "data" / "__").string() + "/");
    Runner_SetGameName("../../evil");
    Win32_ResetSavePrePend();
    EXPECT_EQ(Win32_GetSavePrePend(), (root / "data" / ".._.._evil").string() + "/");
}

TEST_F(SaveArea, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    ASSERT_TRUE(LoadSave_WriteSaveFile("save.dat", "old contents", 12));
    const std::string fresh(1 << 16, 'n');
    // Imitates a short write: of the 65536 bytes, 32768 reach the file and that smaller count is
    // returned. The hook stays set until it is cleared, so it must go before the retry below.
    File_SetWriteHook([](const void* data, size_t size, FILE* file) { return std::fwrite(data, 1, size / 2, file); });
    EXPECT_FALSE(LoadSave_WriteSaveFile("save.dat", fresh.data(), static_cast<int32_t>(fresh.size())));
    File_SetWriteHook(nullptr);
    EXPECT_EQ(ReadFile(SaveFolder() / "save.dat"), "old contents");
    // One entry means that only save.dat remains and the partly written data left no file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(SaveFolder()), {}), 1);
    EXPECT_TRUE(LoadSave_WriteSaveFile("save.dat", fresh.data(), static_cast<int32_t>(fresh.size())));
    EXPECT_EQ(ReadFile(SaveFolder() / "save.dat"), fresh);
}

TEST_F(SaveArea, WholeFileReadsOnlyRegularFiles) {
    // A non-zero start shows that a failed read sets the size to 0.
    int32_t size = 7;
    EXPECT_EQ(LoadSave_ReadFile(root.c_str(), &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(LoadSave_FileExists(root.c_str()));
    EXPECT_EQ(LoadSave_ReadFile((root / "none").c_str(), &size), nullptr);
}

TEST_F(SaveArea, AsyncLoadHandsTheBytesToTheCallback) {
    WriteFile(root / "game" / "async.txt", "later");
    std::string got;
    EXPECT_FALSE(File_LoadAsync(nullptr, [](char*, int32_t, void*) {}, nullptr));
    // The callback has no captures, so the result travels through the user pointer, and the
    // callback frees the bytes itself. The check right after the call relies on the callback
    // having already run by then.
    ASSERT_TRUE(File_LoadAsync("async.txt", [](char* bytes, int32_t size, void* user) {
        *static_cast<std::string*>(user) = bytes ? std::string(bytes, size) : "<null>";
        VH_FREE(bytes);
    }, &got));
    EXPECT_EQ(got, "later");
}

}  // namespace
