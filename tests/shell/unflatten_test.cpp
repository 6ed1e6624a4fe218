// Moving "@" files of the game's folder into the folders their names spell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runner/shell/unflatten.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& path, const std::string& text = "x") { std::ofstream(path) << text; }

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Unflatten, TwoAtSignsNestTwoFolders) {
    const fs::path dir = vhtest::ScratchDir("unflatten_nest");
    Touch(dir / "levels@world1@map.txt", "map");
    Touch(dir / "plain.txt");
    // The result counts the files moved; plain.txt has no "@" and is not counted.
    EXPECT_EQ(Runner_UnflattenFolder(dir.string()), 1);
    EXPECT_EQ(Read(dir / "levels" / "world1" / "map.txt"), "map");
    EXPECT_FALSE(fs::exists(dir / "levels@world1@map.txt"));
    EXPECT_TRUE(fs::exists(dir / "plain.txt"));
}

TEST(Unflatten, HiddenReadOnlyAndUnsafeNamesStay) {
    const fs::path dir = vhtest::ScratchDir("unflatten_stay");
    // Each name has a part that is empty or begins with a dot: "a@@b.txt" has an empty middle,
    // "tail@" an empty end, and "a@..@b" would climb back out of a.
    const char* kept[] = {".hidden@a.txt", "..@escape.txt", "a@@b.txt", "a@.", "@lead.txt", "tail@", "a@..@b"};
    for (const char* name : kept) Touch(dir / name);
    Touch(dir / "ro@file.txt");
    // Without write permission for its owner the file counts as read-only and stays, though its
    // name alone would allow the move.
    fs::permissions(dir / "ro@file.txt", fs::perms::owner_read);
    EXPECT_EQ(Runner_UnflattenFolder(dir.string()), 0);
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::exists(dir / "ro@file.txt"));
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.txt"));
}

TEST(Unflatten, NeverOverwritesAnExistingFile) {
    const fs::path dir = vhtest::ScratchDir("unflatten_keep");
    fs::create_directory(dir / "saves");
    Touch(dir / "saves" / "slot.dat", "old");
    Touch(dir / "saves@slot.dat", "new");
    // The target exists, so nothing is moved or counted, and both files keep their own text.
    EXPECT_EQ(Runner_UnflattenFolder(dir.string()), 0);
    EXPECT_EQ(Read(dir / "saves" / "slot.dat"), "old");
    EXPECT_EQ(Read(dir / "saves@slot.dat"), "new");
}

TEST(Unflatten, NoFolderDoesNothing) { EXPECT_EQ(Runner_UnflattenFolder(""), 0); }

}  // namespace
}  // namespace VH_UNITY_ID
