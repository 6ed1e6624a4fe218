// Zip extraction into the save area: the entries written, the entries refused, and the completion
// events of the background form (its jobs run in place here: no job manager).
#include "runner/sys/zip_commands.h"

#include <filesystem>
#include <algorithm>
#include <string>

#include "runner/core/base/job_manager.h"
#include "tests/support/reported.h"
#include "tests/sys/zip_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
using ziptest::Finished;
namespace fs = std::filesystem;

// Runs both zip built-ins with no job manager, so the background form has finished by the time
// Unzip returns and a test can read Events() at once.
class ZipCommands : public ziptest::ZipWorld {
protected:
    void SetUp() override {
        ZipWorld::SetUp();
        ASSERT_EQ(Core_State().jobManager, nullptr);
    }
    // Every regular file below the save folder, relative to it.
    std::vector<std::string> SavedFiles() {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(SaveFolder()))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), SaveFolder()).string());
        // Directory iteration order is unspecified, so the names are sorted to let tests compare
        // them with a literal list.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ZipCommands, UnzipWritesTheFilesWithBytesAndRefusesAnEntryLeavingTheFolder) {
    Archive("pack.zip", ziptest::FiveEntries());
    // Of the five entries only a.txt and sub/b.txt reach the disk; the folder, the empty file and
    // ../evil.txt add nothing to the count, which leaves 2.
    EXPECT_EQ(Unzip("zip_unzip", "pack.zip", "out"), 2) << "the files written";
    EXPECT_EQ(ReadFile(SaveFolder() / "out/a.txt"), "alpha");
    EXPECT_EQ(ReadFile(SaveFolder() / "out/sub/b.txt"), "bravo in a folder");
    EXPECT_EQ(SavedFiles(), (std::vector<std::string>{"out/a.txt", "out/sub/b.txt", "pack.zip"}))
        << "no file for the folder entry, the empty file or ../evil.txt";
    EXPECT_TRUE(Printed("UNZIP: Suspicious zip entry file will be ignored: ../evil.txt\n"));
    // The synchronous form answers through its return value alone and posts no event.
    EXPECT_TRUE(Events().empty());
}

TEST_F(ZipCommands, AnArchiveBesideTheGameIsReadWhenTheSaveAreaHasNone) {
    // Built straight into the game folder, because Archive would put it in the save folder and the
    // fallback would never be reached.
    ziptest::MakeArchive((root / "game" / "bundled.zip").string(), {{"x.txt", "from the game folder"}});
    EXPECT_EQ(Unzip("zip_unzip", "bundled.zip", "out"), 1);
    EXPECT_EQ(ReadFile(SaveFolder() / "out/x.txt"), "from the game folder");
}

TEST_F(ZipCommands, MissingArchivesReportInBothForms) {
    EXPECT_EQ(Unzip("zip_unzip", "missing.zip", "out"), 0);
    const std::string missing = (SaveFolder() / "missing.zip").string();
    EXPECT_TRUE(Printed("Unable to open " + missing + " for decompression\n"));

    // A missing archive still gets a valid id from the background form; the failure arrives later
    // as one event with that id and status -1, where the synchronous form just returns 0.
    const double id = Unzip("zip_unzip_async", "missing.zip", "x");
    EXPECT_GE(id, 0);
    EXPECT_TRUE(Printed("Couldn't load zip file: " + missing + "\n"));
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, id);
    EXPECT_EQ(events[0].status, -1);
}

TEST_F(ZipCommands, AsyncWritesEveryFileThenPostsOneEvent) {
    Archive("pack.zip", ziptest::FiveEntries());
    const double id = Unzip("zip_unzip_async", "pack.zip", "out2");
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, id);
    EXPECT_EQ(events[0].status, 0);
    EXPECT_EQ(ReadFile(SaveFolder() / "out2/a.txt"), "alpha");
    EXPECT_EQ(ReadFile(SaveFolder() / "out2/sub/b.txt"), "bravo in a folder");
    // From out2, the entry ../evil.txt resolves to this path in the save folder, so an escaped
    // write would show here.
    EXPECT_FALSE(fs::exists(SaveFolder() / "evil.txt"));
}

TEST_F(ZipCommands, AsyncWithNothingToWriteStillEnds) {
    // One name is refused and the other entry is empty, so no file write is ever due. The event
    // must still come, with status 0, or a game waiting on the id would wait forever.
    Archive("bad.zip", {{"../x", "no"}, {"empty.txt", ""}});
    const double id = Unzip("zip_unzip_async", "bad.zip", "out");
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, id);
    EXPECT_EQ(events[0].status, 0);
    EXPECT_FALSE(fs::exists(SaveFolder() / "out"));
}

TEST_F(ZipCommands, AFailedSaveMarksTheEventFailed) {
    Archive("pack.zip", {{"a.txt", "alpha"}, {"b.txt", "bravo"}});
    fs::create_directories(SaveFolder() / "out/a.txt");  // a folder where the file goes
    Unzip("zip_unzip_async", "pack.zip", "out");
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    // One failed write makes the status of the whole archive -1, yet it does not stop the entries
    // after it.
    EXPECT_EQ(events[0].status, -1);
    EXPECT_TRUE(Printed("Couldn't write file: " + (SaveFolder() / "out/a.txt").string() + "\n"));
    EXPECT_EQ(ReadFile(SaveFolder() / "out/b.txt"), "bravo") << "the other files are still written";
}

TEST_F(ZipCommands, AnEntryWhoseTargetWouldBeCutIsRefusedNotShortened) {
    // The name alone is 1104 characters. Cutting it to fit would write a file under a name the
    // archive never held, so the full listing below checks that no shortened file appears either.
    const std::string longName = std::string(1100, 'n') + ".txt";
    Archive("long.zip", {{longName, "long"}, {"ok.txt", "fine"}});
    EXPECT_EQ(Unzip("zip_unzip", "long.zip", "out"), 1);
    EXPECT_TRUE(Printed("UNZIP: Suspicious zip entry file will be ignored: " + longName + "\n"));
    EXPECT_EQ(SavedFiles(), (std::vector<std::string>{"long.zip", "out/ok.txt"}));
}

TEST(ZipSafeEntryPath, TargetsMustStayBelowTheFolder) {
    struct Case {
        const char* folder;
        const char* target;
        bool safe;
    };
    // The target must continue the folder with a separator and a name: "outx/a" shares only the
    // letters, and "out" names nothing below it. Case is ignored and both slashes separate. Any
    // ".." step refuses the target, even "out/sub/..", which resolves to the folder itself, but
    // dots inside a name such as "a..b" are plain characters. An empty step ("out//abs") and a
    // drive ("out/C:\x") are refused too.
    for (const Case c : {Case{"out", "out/a", true}, Case{"out", "OUT/a", true}, Case{"out", "out\\a", true},
                         Case{"out", "out/../a", false}, Case{"out", "outx/a", false}, Case{"out", "out", false},
                         Case{"out", "out/sub/../../a", false}, Case{"out", "out\\..\\a", false},
                         Case{"out", "out/..\\a", false}, Case{"out", "out/..", false}, Case{"out", "out/sub/..", false},
                         Case{"out", "out//abs", false}, Case{"out", "out/C:\\x", false}, Case{"out", "out/a..b/.x", true}})
        EXPECT_EQ(Zip_IsSafeEntryPath(c.folder, c.target), c.safe) << c.folder << " " << c.target;
}

}  // namespace
}  // namespace VH_UNITY_ID
