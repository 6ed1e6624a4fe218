// The path built-ins through the call gate, and paths of a tool-written game read by the runner's
// chunk readers and followed by an instance.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runner/assets/path_chunk.h"
#include "runner/assets/resource_builtins.h"
#include "runner/builtins/game_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/instance.h"
#include "runner/core/object_table.h"
#include "runner/core/paths/path_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/chunk_dispatch.h"
#include "runner/shell/loaded_game.h"
#include "tests/assets/resource_calls.h"
#include "tests/support/console_capture.h"
#include "tools/gamedata/manifest.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using restest::CallBuiltin;

namespace {

// Drives the runner's path functions from two ends: paths built point by point through built-ins
// called by name, and paths read from game data assembled in memory. Calls go through CallBuiltin,
// which returns the value with the last error text, or through Get, which keeps just the number.
// The path table, the built-in table and the error flags are global, so the fixture resets them
// around each test. Slot numbers rest on that reset: the first path_add of a test gets index 0,
// and later expectations count up from there.
constexpr uint32_t kPathRef = 0x1000004;

// pth_loop: a smooth closed square whose corners are each cut by one point (precision 1), so its
// evaluated points lie 75 pixels apart: (87.5, 12.5), (87.5, 87.5), (12.5, 87.5), (12.5, 12.5).
constexpr const char* kManifest = R"({"general": {"name": "PathTest"},
  "objects": [{"name": "obj_walker"}],
  "paths": [null,
            {"name": "pth_loop", "kind": 1, "closed": true, "precision": 1,
             "points": [{"x": 0, "y": 0}, {"x": 100, "y": 0}, {"x": 100, "y": 100}, {"x": 0, "y": 100}]},
            {"name": "pth_line", "points": [{"x": 0, "y": 0, "speed": 50}, {"x": 10, "y": 0}]}]
})";

class PathBuiltins : public ::testing::Test {
protected:
    // The built-in table is emptied and then filled by the two init calls, because CallAs can
    // resolve a name only once it is registered. Emptying the path table makes new paths count
    // from 0 again.
    void SetUp() override {
        Path_FreeAll();
        Error_SetVariableTablesExist(false);  // raised errors are recorded, not thrown
        Core_State().errors.showDialogs = false;
        Core_State().errors.suppressed = false;
        Builtin_FreeTable();
        ResourceFunctions_Init();
        GameFunctions_Init();
    }
    // Core_State outlives the test, so showDialogs goes back to true here. The objects and the
    // game data that LoadGame may have brought in are dropped as well.
    void TearDown() override {
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
        Core_State().errors.suppressed = false;
        Path_FreeAll();
        Object_FreeAll();
        Runner_LoadedGame() = LoadedGame{};
    }
    // Loads in the order the steps depend on: bytes, header, chunks. A failed ASSERT returns from
    // this helper but not from the calling test, which carries on with its own expectations.
    void LoadGame(std::vector<uint8_t> bytes) {
        // The volatile pointer is a use of Path_LoadChunk that the compiler may not drop. Without
        // such a reference a linker can leave the reader's object file out of a static library,
        // and its self-registration would not run.
        static void (*volatile reader)(const GameDataFile&, const GameDataChunk&) = Path_LoadChunk;
        (void)reader;  // links the chunk reader, which registers itself
        Runner_LoadedGame().data = GameDataFile::FromBytes(std::move(bytes));
        Runner_GetHeaderInformation(Runner_LoadedGame());
        ASSERT_TRUE(GameData_ProcessChunks(Runner_LoadedGame()));
        // Set again after the load, so that errors raised later in the test are recorded whatever
        // loading did to this flag.
        Error_SetVariableTablesExist(false);
    }
    static LocalValue P(int32_t index) { return restest::Ref(kPathRef, index); }
    // Real() yields -1000 for a result that is not a plain number, so a ref or a text fails the
    // comparison instead of passing by chance.
    static double Get(const char* name, std::vector<restest::Arg> args) { return CallBuiltin(name, std::move(args)).Real(); }
    // A closed straight square of side 100 from path_add.
    static LocalValue Square() {
        LocalValue p = CallBuiltin("path_add", {}).value;
        // Four points are enough for four sides: a path from path_add starts out closed, which
        // joins (0, 100) back to (0, 0).
        for (auto [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}})
            CallBuiltin("path_add_point", {p, x, y, 100.0});
        return p;
    }
};

TEST_F(PathBuiltins, NewPathsAndTheSquare) {
    const restest::Call added = CallBuiltin("path_add", {});
    // A ref keeps its type in the upper 32 bits and its index in the lower 32, so path 0 is
    // 0x0100000400000000.
    EXPECT_EQ(added.RefType(), kPathRef);
    const LocalValue p = added.value;
    EXPECT_EQ(Get("path_get_closed", {p}), 1);
    EXPECT_EQ(Get("path_get_kind", {p}), 0);
    EXPECT_EQ(Get("path_get_precision", {p}), 4);
    EXPECT_EQ(Get("path_get_length", {p}), 0);
    EXPECT_EQ(Get("path_get_number", {p}), 0);
    EXPECT_EQ(CallBuiltin("path_get_name", {p}).Text(), "__newpath0");

    const LocalValue square = Square();
    EXPECT_EQ(Get("path_get_length", {square}), 400);
    // Position 0.5 of 400 is 200 pixels along: 100 to (100, 0), then 100 more to the third corner,
    // (100, 100).
    EXPECT_EQ(Get("path_get_x", {square, 0.5}), 100);
    EXPECT_EQ(Get("path_get_y", {square, 0.5}), 100);
    EXPECT_EQ(Get("path_get_speed", {square, 0.5}), 100);
}

TEST_F(PathBuiltins, SettersClampAndPointIndicesOutsideAreIgnored) {
    const LocalValue p = Square();
    CallBuiltin("path_set_kind", {p, 2.0});
    EXPECT_EQ(Get("path_get_kind", {p}), 0);
    CallBuiltin("path_set_kind", {p, 1.0});
    EXPECT_EQ(Get("path_get_kind", {p}), 1);
    // Precision is held to 0..8: 12 is stored as 8, and -3 below as 0.
    CallBuiltin("path_set_precision", {p, 12.0});
    EXPECT_EQ(Get("path_get_precision", {p}), 8);
    CallBuiltin("path_set_precision", {p, -3.0});
    EXPECT_EQ(Get("path_get_precision", {p}), 0);
    CallBuiltin("path_set_kind", {p, 0.0});

    CallBuiltin("path_delete_point", {p, 3.0});
    ASSERT_EQ(Get("path_get_number", {p}), 3);
    // The path exists but the index does not, so the answer is a stand-alone point with x 0 and
    // speed 1. A missing path answers -1 instead, as checked further down.
    EXPECT_EQ(Get("path_get_point_x", {p, 99.0}), 0) << "the fixed point outside the points";
    EXPECT_EQ(Get("path_get_point_speed", {p, -1.0}), 1);
    // With three points, insert takes indices 0 to 3, where 3 means append; 4 would leave a gap
    // and is ignored.
    CallBuiltin("path_insert_point", {p, 4.0, 7.0, 7.0, 100.0});
    EXPECT_EQ(Get("path_get_number", {p}), 3) << "count + 1 changes nothing";
    CallBuiltin("path_insert_point", {p, Get("path_get_number", {p}), 7.0, 8.0, 90.0});
    EXPECT_EQ(Get("path_get_number", {p}), 4);
    EXPECT_EQ(Get("path_get_point_y", {p, 3.0}), 8) << "index count appends";
    // Four points end at index 3, so changing index 4 is ignored and the last point keeps its x of
    // 7.
    CallBuiltin("path_change_point", {p, 4.0, 1.0, 1.0, 1.0});
    EXPECT_EQ(Get("path_get_point_x", {p, 3.0}), 7);

    const LocalValue one = CallBuiltin("path_add", {}).value;
    CallBuiltin("path_add_point", {one, 5.0, 6.0, 100.0});
    CallBuiltin("path_reverse", {one});
    EXPECT_EQ(Get("path_get_point_x", {one, 0.0}), 5);
    EXPECT_EQ(Get("path_get_point_y", {one, 0.0}), 6);

    CallBuiltin("path_delete", {one});
    // The variable still holds a ref to slot 1, now empty. Queries on it raise no failure here but
    // answer with fixed values: -1 for coordinates and length, 0 for closed.
    EXPECT_EQ(Get("path_get_point_x", {one, 99.0}), -1) << "a missing path";
    EXPECT_EQ(Get("path_get_length", {one}), -1);
    EXPECT_EQ(Get("path_get_closed", {one}), 0);
    EXPECT_EQ(Get("path_exists", {one}), 0);
    EXPECT_EQ(Get("path_exists", {99.0}), 0) << "lenient";
    EXPECT_EQ(CallBuiltin("path_get_name", {one}).Text(), "<undefined>");
}

TEST_F(PathBuiltins, CopiesAndTheirRefusals) {
    const LocalValue p = Square();
    const LocalValue gone = CallBuiltin("path_add", {}).value;
    CallBuiltin("path_delete", {gone});

    const restest::Call missing = CallBuiltin("path_duplicate", {gone});
    EXPECT_EQ(missing.error, "Trying to duplicate non-existing path.");
    EXPECT_EQ(RValue_Kind(missing.value.get()), uint32_t(KIND_NUMBER)) << "a plain number";
    EXPECT_EQ(missing.Real(), 0);
    const restest::Call copy = CallBuiltin("path_duplicate", {p});
    EXPECT_EQ(RValue_Kind(copy.value.get()), uint32_t(KIND_NUMBER));
    // Slot 1 was emptied above but is not used again: the copy goes to the end of the table, at
    // index 2.
    EXPECT_EQ(copy.Real(), 2);
    EXPECT_EQ(CallBuiltin("path_get_name", {2.0}).Text(), "__newpath2");
    EXPECT_EQ(Get("path_get_length", {2.0}), 400);

    {
        // Two errors are raised in a row and the gate keeps the text of the last, so the first can
        // be seen only in the console output.
        vhtest::ConsoleCapture console;
        EXPECT_EQ(CallBuiltin("path_assign", {p, p}).error, "Error assigning a path.");
        EXPECT_NE(console.Text().find("ERROR: Can not assign a path to itself!"), std::string::npos) << "raised first";
    }
    EXPECT_EQ(CallBuiltin("path_assign", {p, gone}).error, "Error assigning a path.");
    // Only the source has to exist. The destination may be an empty slot, which the assignment
    // fills, so slot 1 holds a path again from here on.
    EXPECT_EQ(CallBuiltin("path_assign", {gone, p}).error, "");
    EXPECT_EQ(Get("path_get_length", {gone}), 400) << "the empty slot got the copy";

    {
        vhtest::ConsoleCapture console;
        EXPECT_EQ(CallBuiltin("path_delete", {99.0}).Real(), 0);
        // The "max" in the message is the number of slots, 3, and not the highest index, 2.
        EXPECT_NE(console.Text().find("path_delete argument 1 invalid reference to (path) - requested 99 max is 3"),
                  std::string::npos);
    }
    CallBuiltin("path_delete", {gone});
    // Slot 1 is inside the table but empty, which gives a different error from an index beyond the
    // table.
    const restest::Call deleted = CallBuiltin("path_delete", {gone});
    EXPECT_EQ(deleted.error, "Trying to delete non-existing path.");
    EXPECT_EQ(deleted.Real(), 0);

    CallBuiltin("path_append", {p, gone});
    EXPECT_EQ(Get("path_get_number", {p}), 4) << "a missing source appends nothing";
    CallBuiltin("path_append", {p, 2.0});
    EXPECT_EQ(Get("path_get_number", {p}), 8);
    EXPECT_EQ(CallBuiltin("path_append", {gone, p}).error, "Appending to non-existing path.");
}

TEST_F(PathBuiltins, EditsMoveThePointsAboutTheCentre) {
    const LocalValue p = Square();
    CallBuiltin("path_shift", {p, 10.0, 20.0});
    EXPECT_EQ(Get("path_get_point_x", {p, 0.0}), 10);
    // The shifted square spans (10, 20) to (110, 120), with its centre at (60, 70). The first
    // point becomes x = 60 + (10 - 60) * 2 = -40 and y = 70 + (20 - 70) * 0.5 = 45.
    CallBuiltin("path_rescale", {p, 2.0, 0.5});
    EXPECT_EQ(Get("path_get_point_x", {p, 0.0}), -40);
    EXPECT_EQ(Get("path_get_point_y", {p, 0.0}), 45);
    // Mirroring reflects x about 60, so -40 becomes 160; the flip below reflects y about 70, so 45
    // becomes 95.
    CallBuiltin("path_mirror", {p});
    EXPECT_EQ(Get("path_get_point_x", {p, 0.0}), 160);
    CallBuiltin("path_flip", {p});
    EXPECT_EQ(Get("path_get_point_y", {p, 0.0}), 95);
    // Half a turn about (60, 70) takes (160, 95) to (-40, 45). The tolerance allows for rounding
    // in the sine and cosine.
    CallBuiltin("path_rotate", {p, 180.0});
    EXPECT_NEAR(Get("path_get_point_x", {p, 0.0}), -40, 1e-3);
    EXPECT_NEAR(Get("path_get_point_y", {p, 0.0}), 45, 1e-3);
    CallBuiltin("path_clear_points", {p});
    EXPECT_EQ(Get("path_get_number", {p}), 0);
    EXPECT_EQ(Get("path_get_length", {p}), 0);
}

TEST_F(PathBuiltins, ToolWrittenPathsAreFoundAndFollowed) {
    LoadGame(GameData_BuildFromManifestText(kManifest));
    const restest::Call found = CallBuiltin("asset_get_index", {"pth_loop"});
    EXPECT_EQ(Path_Count(), 3);
    EXPECT_EQ(found.RefType(), kPathRef);
    ASSERT_EQ(found.RefIndex(), 1);
    EXPECT_EQ(Get("path_exists", {0.0}), 0) << "a null entry leaves its slot empty";
    EXPECT_EQ(Get("path_get_kind", {found.value}), 1);
    EXPECT_EQ(Get("path_get_length", {found.value}), 300);
    EXPECT_EQ(Get("path_get_point_speed", {2.0, 0.0}), 50);

    // Path speed 75 over a length of 300 moves a quarter per step: from evaluated point to point.
    CInstance walker(0, 0, 100001, 0, true);
    // The walker is passed as self, since path_start acts on the calling instance; it is placed on
    // the first evaluated point at once.
    restest::CallAs(&walker, "path_start", {found.value, 75.0, 1.0, 1.0});
    EXPECT_EQ(walker.x, 87.5f);
    EXPECT_EQ(walker.y, 12.5f);
    // Four steps complete the loop and the fifth goes on to the second point again, which shows
    // that the path restarts at its end.
    const float want[][2] = {{87.5f, 87.5f}, {12.5f, 87.5f}, {12.5f, 12.5f}, {87.5f, 12.5f}, {87.5f, 87.5f}};
    for (const auto& w : want) {
        walker.AdvancePath();
        EXPECT_FLOAT_EQ(walker.x, w[0]);
        EXPECT_FLOAT_EQ(walker.y, w[1]);
    }
}

// The data file's records are checked against the chunk and the file; a precision beyond 8 is held
// to 8 as a run-time edit would be.
TEST_F(PathBuiltins, DamagedRecordsAreLeftEmptyAndPrecisionIsClamped) {
    std::vector<uint8_t> bytes = GameData_BuildFromManifestText(kManifest);
    const GameDataFile scan = GameDataFile::FromBytes(bytes);
    const GameDataChunk chunk = *scan.Find(GameData_Tag("PATH"));
    // The chunk opens with a count, followed by one file offset per path. Entry 0, the null path,
    // is at +4, so the loop is at +8 and the line at +12.
    const uint32_t loop = scan.U32(chunk.offset + 8), line = scan.U32(chunk.offset + 12);
    // Copies four bytes in place, with no need for the offset to be aligned for an int32_t.
    auto put = [&](uint32_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); };
    put(loop + 12, 1000);      // precision
    put(line + 16, 0x7FFFFFF);  // point count far past the chunk
    LoadGame(bytes);
    EXPECT_EQ(Get("path_get_precision", {1.0}), 8);
    // Dropping the damaged record leaves its slot empty but still counted, so the indices of other
    // paths do not move.
    EXPECT_EQ(Get("path_exists", {2.0}), 0);
    EXPECT_EQ(Path_Count(), 3);
}

}  // namespace
}  // namespace VH_UNITY_ID
