/*
 * Exercises the rules that turn a file name from a game into a real path. Writes go to the save
 * folder, reads look there first and then in the game folder, and a place outside both needs an
 * entry in the matching allow list or the option that switches the sandbox off. The path helpers
 * are tested as plain text functions, and the rest runs on the folder tree of the FileWorld
 * fixture, whose root holds the game, save, working and outside folders. Refusals are checked by
 * result, by console line and by what is left on disk.
 */
#include "runner/core/files/save_area.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "runner/core/builtin_table.h"
#include "runner/core/memory_manager.h"
#include "runner/core/files/file_allow_list.h"
#include "runner/core/files/file_atomic_write.h"
#include "runner/core/files/file_paths.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/sys/file_builtins.h"
#include "runner/core/files/file_allow_list.h"
#include "runner/core/files/file_atomic_write.h"
#include "runner/core/files/file_paths.h"
#include "runner/core/files/loadsave.h"
#include "tests/shell/file_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

// The path is worked out from the text alone, so the folders need not exist. Backslashes separate
// like slashes, repeated slashes and "." drop out, and an absolute name replaces the base. Each
// ".." removes one component and stops at the root: "/a/b" with "sub/../.." adds sub, removes it,
// then removes b, which leaves "/a".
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

// A plain prefix test would be wrong here: "/a/bc" begins with the text "/a/b" but is a sibling of
// that folder. A trailing slash on the folder makes no difference, and a folder counts as inside
// itself.
TEST(FilePaths, InsideRespectsComponentBoundaries) {
    EXPECT_TRUE(Path_IsInside("/a/b", "/a/b"));
    EXPECT_TRUE(Path_IsInside("/a/b/c", "/a/b/"));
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
    // The loader puts a zero after the size bytes it reports, so the result can also be used as a
    // C string. The zero is not part of size.
    EXPECT_EQ(bytes[size], '\0');
    VH_FREE(bytes);
    EXPECT_TRUE(LoadSave_SaveFileExists("save.dat"));
    EXPECT_TRUE(File_Delete("save.dat"));
    EXPECT_FALSE(LoadSave_SaveFileExists("save.dat"));
}

// A full name below the current or working folder loses that folder and keeps the rest, including
// subfolders, under the save folder. A name already in the save folder must come back unchanged,
// or resolving a path twice would nest it.
TEST_F(SaveArea, NamesUnderTheCurrentOrWorkingFolderAreRedirected) {
    const std::string current = Path_CurrentFolder();
    EXPECT_EQ(SaveArea_SavePath((current + "/sub/a.txt").c_str()), (SaveFolder() / "sub/a.txt").string());
    Runner_SetWorkingDirectory((root / "game").c_str());
    EXPECT_EQ(SaveArea_SavePath((root / "game" / "b.txt").c_str()), (SaveFolder() / "b.txt").string());
    EXPECT_EQ(SaveArea_SavePath((SaveFolder() / "c.txt").c_str()), (SaveFolder() / "c.txt").string());
}

TEST_F(SaveArea, SaveOutsideIsRefusedUntilAllowListed) {
    const std::string outside = (root / "outside" / "x").string();
    // Two spellings of one place. The relative name starts at the save folder, which lies two
    // levels below root, so two ".." lead to root and then into outside. Both must report the same
    // resolved path.
    for (const std::string& name : {outside, std::string("../../outside/x")}) {
        // Drops the lines of the previous round, so its message cannot satisfy the check for this
        // spelling.
        vhtest::ConsoleLines().clear();
        EXPECT_FALSE(LoadSave_WriteSaveFile(name.c_str(), "data", 4)) << name;
        EXPECT_TRUE(Printed("Error! not allowing file operation with filename '" + outside + "'.\n")) << name;
        EXPECT_FALSE(std::filesystem::exists(outside));
    }
    // The last argument lists the folder with what lies below it, where false, as used for reads
    // further down, lists a single path.
    FileAllowList_Add(FileAllowList_Write(), (root / "outside").c_str(), true);
    EXPECT_TRUE(LoadSave_WriteSaveFile("../../outside/x", "data", 4));
    EXPECT_EQ(ReadFile(outside), "data");
    // "outsider" shares its first letters with the listed folder but is another component, so the
    // entry must not cover it.
    EXPECT_FALSE(LoadSave_WriteSaveFile((root / "outsider" / "x").c_str(), "data", 4));
}

TEST_F(SaveArea, EtcIsRefused) {
    // Starts with old text to show that a refusal empties the buffer. A caller that ignores the
    // result then holds no path instead of a stale one.
    char path[kSaveAreaPathCapacity] = "junk";
    EXPECT_EQ(SaveArea_ResolveSavePath(path, sizeof path, "/etc/x"), 0);
    EXPECT_STREQ(path, "");
    EXPECT_TRUE(Printed("Error! not allowing file operation with filename '/etc/x'.\n"));
    EXPECT_EQ(SaveArea_ResolveSavePath(path, sizeof path, ""), -1);
    // A missing name is reported as -1, apart from the 0 that stands for a refused one.
    EXPECT_EQ(SaveArea_ResolveReadPath(path, sizeof path, nullptr), -1);
    EXPECT_EQ(SaveArea_ReadPath("/etc/passwd"), "");
}

// With the save folder in front, 3000 characters do not fit the path buffer. Cutting the path to
// fit would name a different file, so the whole name is refused.
TEST_F(SaveArea, OverlongResultIsRefusedNotCut) {
    const std::string name(3000, 'a');
    char path[kSaveAreaPathCapacity];
    EXPECT_EQ(SaveArea_ResolveSavePath(path, sizeof path, name.c_str()), 0);
    EXPECT_STREQ(path, "");
}

TEST_F(SaveArea, ReadsMapIntoTheGameFolderAndNeedTheListOutside) {
    EXPECT_EQ(SaveArea_ReadPath("level.txt"), (root / "game" / "level.txt").string());
    Runner_SetWorkingDirectory((root / "work").c_str());
    // The part below the working folder is kept and moved under the game folder: work/a/b.txt is
    // read from game/a/b.txt.
    EXPECT_EQ(SaveArea_ReadPath((root / "work" / "a" / "b.txt").c_str()), (root / "game" / "a" / "b.txt").string());
    const std::string outside = (root / "outside" / "f.txt").string();
    EXPECT_EQ(SaveArea_ReadPath(outside.c_str()), "");
    FileAllowList_Add(FileAllowList_Read(), outside.c_str(), false);
    EXPECT_EQ(SaveArea_ReadPath(outside.c_str()), outside);
    // An entry for a single file matches that path exactly, so one more letter at the end is
    // refused again.
    EXPECT_EQ(SaveArea_ReadPath((outside + "x").c_str()), "");
}

// Joining the name to the current folder would look for game/tests/textures. The game's own files
// are named from the game folder, so that has to be the base even when the process was started
// further down.
TEST_F(SaveArea, ARelativeNameMeansTheGameFolderWhenTheCurrentFolderLiesBelowIt) {
    std::filesystem::create_directories(root / "game" / "tests");
    std::filesystem::current_path(root / "game" / "tests");
    EXPECT_EQ(SaveArea_ReadPath("textures/page_0.png"), (root / "game" / "textures" / "page_0.png").string());
    // A full name inside the game folder stays as it is.
    const std::string full = (root / "game" / "tests" / "a.txt").string();
    EXPECT_EQ(SaveArea_ReadPath(full.c_str()), full);
}

// Only the shipped copy exists for the first read. After the save, the same name gives the saved
// bytes, which is how a game can replace a file it came with.
TEST_F(SaveArea, ReadsLookInTheSaveAreaFirst) {
    WriteFile(root / "game" / "notes.txt", "shipped");
    int32_t size = 0;
    char* bytes = File_LoadFromSaveOrRead("notes.txt", &size);
    EXPECT_STREQ(bytes, "shipped");
    VH_FREE(bytes);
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
    EXPECT_EQ(SaveArea_ReadPath(outside.c_str()), outside);

    // The same record is applied again with its bit still set. For a live wallpaper the bit must
    // have no effect, so the write that just succeeded is now refused.
    Core_State().options.commandLine.liveWallpaper = true;
    GameOptions_Apply(record, vhtest::kHeaderVersion);
    EXPECT_FALSE(SaveArea_SandboxOff());
    EXPECT_FALSE(LoadSave_WriteSaveFile(outside.c_str(), "x", 1));
}

// Game code and the file built-ins only name files; links planted in the save or game folder must
// not carry those names out of the sandbox, any more than ".." does.
TEST_F(SaveArea, LinksLeadingOutOfTheSandboxAreRefused) {
    namespace fs = std::filesystem;
    WriteFile(root / "outside" / "secret.txt", "secret");
    WriteFile(root / "outside" / "grid.csv", "a,b\n");
    // A real folder inside the save area, used as the target of the one link that is allowed.
    fs::create_directories(SaveFolder() / "real");
    fs::create_directory_symlink(root / "outside", SaveFolder() / "escape");
    fs::create_symlink(root / "outside" / "secret.txt", SaveFolder() / "save.dat");
    // The target does not exist yet, but opening this link for writing would create it outside.
    // The check therefore cannot rely on the target being there.
    fs::create_symlink(root / "outside" / "new.txt", SaveFolder() / "dangling.dat");
    fs::create_directory_symlink(SaveFolder() / "real", SaveFolder() / "inner");
    fs::create_directory_symlink(root / "outside", root / "game" / "levels");
    fs::create_symlink(root / "outside" / "grid.csv", root / "game" / "grid.csv");

    for (const char* name : {"escape/x.txt", "dangling.dat", "save.dat"}) {
        vhtest::ConsoleLines().clear();
        EXPECT_FALSE(LoadSave_WriteSaveFile(name, "data", 4)) << name;
        // The message names the link inside the save folder, not the place it leads to.
        EXPECT_TRUE(Printed("Error! not allowing file operation with filename '" + (SaveFolder() / name).string() + "'.\n"))
            << name;
    }
    // A refusal by return value is not enough, so the outside folder is checked too: nothing was
    // created there and the existing file kept its contents.
    EXPECT_FALSE(fs::exists(root / "outside" / "x.txt"));
    EXPECT_FALSE(fs::exists(root / "outside" / "new.txt"));
    EXPECT_EQ(ReadFile(root / "outside" / "secret.txt"), "secret");
    int32_t size = 0;
    EXPECT_EQ(File_LoadFromSave("save.dat", &size), nullptr);
    EXPECT_EQ(File_LoadForRead("levels/secret.txt", &size), nullptr);
    EXPECT_FALSE(File_ExistsForRead("levels/secret.txt"));

    // load_csv through the call gate reads the game folder: the planted link gives no grid.
    FileFunctions_Register();
    int id = -1;
    ASSERT_TRUE(Function_ResolveName("load_csv", &id));
    LocalValue name;
    RValue_InitString(name.get(), "grid.csv");
    RValue* args[] = {name.get()};
    LocalValue result;
    Builtin_CallByIndex(nullptr, nullptr, result.get(), 1, id, args);
    EXPECT_EQ(RValue_Kind(result.get()), KIND_REF);
    // The index sits in the low 32 bits of the reference. The first cast drops the upper half and
    // the second restores the sign, so 0xFFFFFFFF reads as -1.
    EXPECT_EQ(int32_t(uint32_t(result->i64)), -1);  // no grid
    // The built-in table is shared by the whole process, so the rows registered above are removed
    // again.
    Builtin_FreeTable();

    // A link that stays inside its folder is followed.
    EXPECT_TRUE(LoadSave_WriteSaveFile("inner/ok.txt", "ok", 2));
    EXPECT_EQ(ReadFile(SaveFolder() / "real" / "ok.txt"), "ok");
}

TEST_F(SaveArea, NoSaveFolderRefusesSaves) {
    Runner_SetGameName("");
    Win32_ResetSavePrePend();
    EXPECT_FALSE(LoadSave_WriteSaveFile("save.dat", "x", 1));
    EXPECT_TRUE(Printed("Error! not allowing file operation with filename 'save.dat'.\n"));
}

// Slashes in the name become underscores, so "../../evil" turns into the single folder
// ".._.._evil". That does not help for "..", which holds no slash and is still the parent folder,
// so its dots are replaced as well.
TEST_F(SaveArea, GameNameCannotLeaveTheBaseFolder) {
    Runner_SetGameName("..");
    // The save folder depends on the game name, so it is reset after each change of name and
    // before it is asked for again.
    Win32_ResetSavePrePend();
    EXPECT_EQ(Win32_GetSavePrePend(), (root / "data" / "__").string() + "/");
    Runner_SetGameName("../../evil");
    Win32_ResetSavePrePend();
    EXPECT_EQ(Win32_GetSavePrePend(), (root / "data" / ".._.._evil").string() + "/");
}

TEST_F(SaveArea, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    ASSERT_TRUE(LoadSave_WriteSaveFile("save.dat", "old contents", 12));
    const std::string fresh(1 << 16, 'n');
    // Writes half the bytes and returns that smaller count, the way a full disk shows itself to
    // the caller of fwrite.
    File_SetWriteHook([](const void* data, size_t size, FILE* file) { return std::fwrite(data, 1, size / 2, file); });
    EXPECT_FALSE(LoadSave_WriteSaveFile("save.dat", fresh.data(), static_cast<int32_t>(fresh.size())));
    // The hook stays set until it is cleared, and the save below needs normal writing.
    File_SetWriteHook(nullptr);
    EXPECT_EQ(ReadFile(SaveFolder() / "save.dat"), "old contents");
    // One entry means that only save.dat is left. The empty braces make a default directory
    // iterator, which is the end position.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(SaveFolder()), {}), 1);
    EXPECT_TRUE(LoadSave_WriteSaveFile("save.dat", fresh.data(), static_cast<int32_t>(fresh.size())));
    EXPECT_EQ(ReadFile(SaveFolder() / "save.dat"), fresh);
}

// Each child is killed in the middle of its save, as a player closing the game from outside would.
TEST_F(SaveArea, TemporariesOfKilledSavesGoWithTheNextSave) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(LoadSave_WriteSaveFile("save.dat", "old", 3));
    const std::string fresh(1 << 16, 'n');
    // Three rounds leave three separate temporaries, so the next save has to remove all of them
    // and not just the latest.
    for (int kill = 0; kill < 3; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            File_SetWriteHook([](const void* data, size_t size, FILE* file) -> size_t {
                std::fwrite(data, 1, size / 2, file);
                // SIGKILL discards what stdio still buffers, so the half file is flushed to disk
                // before the signal.
                std::fflush(file);
                ::raise(SIGKILL);
                return 0;
            });
            // The hook kills the child inside this call. Should that not happen, _exit ends the
            // child there, so it cannot go on to run the remaining tests as a second test program.
            LoadSave_WriteSaveFile("save.dat", fresh.data(), static_cast<int32_t>(fresh.size()));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // True only for a child ended by a signal. A child that got as far as _exit fails here.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    // Begins like a temporary's name but is not one, so a clean-up that went by the prefix alone
    // would delete it.
    WriteFile(SaveFolder() / "save.dat.tmp.notes", "not a temporary");
    // save.dat, three temporaries and the notes file. The interrupted saves did not touch save.dat
    // itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(SaveFolder()), {}), 5);
    EXPECT_EQ(ReadFile(SaveFolder() / "save.dat"), "old");

    ASSERT_TRUE(LoadSave_WriteSaveFile("save.dat", fresh.data(), static_cast<int32_t>(fresh.size())));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(SaveFolder())) left.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"save.dat", "save.dat.tmp.notes"}));
    EXPECT_EQ(ReadFile(SaveFolder() / "save.dat"), fresh);
}

TEST_F(SaveArea, WholeFileReadsOnlyRegularFiles) {
    // Starts at a value other than zero, to show that a failed read sets the size to 0 and does
    // not leave it alone.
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
    // The callback receives the buffer and has to free it. Here got is a local that is read
    // straight after the call, so the callback must have run by the time File_LoadAsync returns.
    ASSERT_TRUE(File_LoadAsync("async.txt", [](char* bytes, int32_t size, void* user) {
        *static_cast<std::string*>(user) = bytes ? std::string(bytes, size) : "<null>";
        VH_FREE(bytes);
    }, &got));
    EXPECT_EQ(got, "later");
}

}  // namespace
}  // namespace VH_UNITY_ID
