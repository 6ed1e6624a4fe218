// The frame profiler as the frame loop drives it: a room's object runs one code entry from its Step
// and its Draw event; code advances the injected clock, so every duration is exact.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "runner/core/buffers/ibuffer.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/files/save_area.h"
#include "runner/shell/command_line.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/runner_main.h"
#include "tests/shell/fake_clock.h"
#include "tests/shell/room_game_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;
using shelltest::FakeClock;

namespace {
constexpr int64_t kUnitTime = 100;  // microseconds the shared unit takes per run

// One tree node of a capture. The first five fields are read from the buffer in this order; parent
// is not in it and is worked out by Capture. Links are indexes into Packet::nodes, and -1 ends a
// chain.
struct Node {
    uint32_t id, calls, time;
    int32_t firstChild, nextSibling, parent = -1;
};
struct Packet {
    int32_t frames = 0;
    float frameMs = 0, stepMs = 0, tickMs = 0;
    std::vector<Node> nodes;
    // Index of the first node with id under a parent with parentId (-1: any parent).
    int Find(uint32_t id, int64_t parentId = -1) const {
        // parentId is 64 bits wide, so -1 stays distinct from each possible uint32_t id, and 0,
        // the root's id, remains usable as a filter.
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].id == id && (parentId < 0 || (nodes[i].parent >= 0 && nodes[size_t(nodes[i].parent)].id == parentId)))
                return int(i);
        return -1;
    }
    // Counts nodes, not calls: a unit run once under each of two passes gives 2.
    int Count(uint32_t id) const {
        int n = 0;
        for (const Node& node : nodes) n += node.id == id;
        return n;
    }
};

// Integers come back through the double as well, which holds each 32-bit value exactly, so the
// casts in Capture lose nothing. A failed read is reported but does not stop the caller.
double Read(IBuffer* b, int type) {
    RValue v{};
    EXPECT_EQ(b->Read(type, &v), kBufferOk);
    return v.real;
}

// Takes a capture and decodes it: frame count, three floats, node count, nodes and a closing zero.
// Without frames the count stands alone. Capturing between frames also restarts the collection, so
// a test must keep the returned packet to check several values from it.
Packet Capture() {
    IBuffer buffer;
    Profiler::WriteCapture(&buffer);
    buffer.Rewind();
    Packet p;
    p.frames = int32_t(Read(&buffer, eBufferType_S32));
    if (p.frames == 0) {
        EXPECT_EQ(buffer.BytesLeft(), 0);
        return p;
    }
    p.frameMs = float(Read(&buffer, eBufferType_F32));
    p.stepMs = float(Read(&buffer, eBufferType_F32));
    p.tickMs = float(Read(&buffer, eBufferType_F32));
    const auto n = int32_t(Read(&buffer, eBufferType_S32));
    // Nodes are expected only from a count of 2 up; below that the closing zero follows at once.
    if (n >= 2)
        for (int32_t i = 0; i < n; ++i) {
            Node node{};
            node.id = uint32_t(Read(&buffer, eBufferType_U32));
            node.calls = uint32_t(Read(&buffer, eBufferType_U32));
            node.time = uint32_t(Read(&buffer, eBufferType_U32));
            node.firstChild = int32_t(Read(&buffer, eBufferType_S32));
            node.nextSibling = int32_t(Read(&buffer, eBufferType_S32));
            p.nodes.push_back(node);
        }
    EXPECT_EQ(Read(&buffer, eBufferType_U32), 0);
    // Leftover bytes would mean that the layout was misread above.
    EXPECT_EQ(buffer.BytesLeft(), 0);
    // Follows each node's chain of children and notes the node as their parent. A node that no
    // chain reaches, such as the root, keeps -1.
    for (size_t i = 0; i < p.nodes.size(); ++i)
        for (int32_t c = p.nodes[i].firstChild; c != -1; c = p.nodes[size_t(c)].nextSibling) p.nodes[size_t(c)].parent = int32_t(i);
    return p;
}

// Ids are built as group * 100000 + index. Engine marks use group 6, so index 5 gives 600005,
// while the code entries below use group 1.
constexpr uint32_t Engine(int id) { return 6 * 100000 + uint32_t(id); }

// Draw events of every instance inside the drawing's mark, as the frame drawing runs them.
void DrawEvents() {
    // Stays open until the function returns, so the code run by the Draw events is counted beneath
    // this mark.
    ProfileScope mark(kProfileGroupEngine, kMarkDrawRoom);
    if (CRoom* room = Room_Current()) {
        // A copy, because an event may change the room's active list while the loop runs.
        const std::vector<CInstance*> list = room->active;
        for (CInstance* i : list) PerformEvent(i, i, 8, 0);
    }
}

// A running game with one instance whose unit runs twice per frame, once in Step and once in Draw.
// Time moves only inside the unit's action, so a default frame takes 2 * 100 = 200 microseconds.
class ProfilerTest : public roomgame::RunningGame {
protected:
    void SetUp() override {
        RunningGame::SetUp();
        FakeClock::Step() = 0;
        MainLoopHooks& h = Run_Hooks();
        h = MainLoopHooks{};
        h.update = Run_Update;
        h.drawFrame = DrawEvents;
        h.processPendingInstances = Run_ProcessPendingInstances;
        Run_SetFrameLimiting(false);
        // One entry bound to the object's Step and Draw events.
        unit = roomgame::Unit("shared_unit");
        ObjectRecord r;
        r.name = "obj_cook";
        r.events = {{3, 0, unit}, {8, 0, unit}};
        game.objects.push_back(r);
        game.LoadObjects();
        game.AddRoom("rm_a", {game.Placed(0, 100001)});
        // Looked up by name, so a test can replace this action after SetUp to change what each run
        // does.
        roomgame::Actions()["shared_unit"] = [](CInstance*) { FakeClock::Now() += kUnitTime; };
        Run_StartGame();
    }
    // The command line, game path and header are globals that outlive the fixture. They are put
    // back here so that one test's dump settings do not reach the next.
    void TearDown() override {
        Profiler::Free();
        Run_ResetHooks();
        Run_SetFrameLimiting(true);
        Runner_CommandLine() = RunnerCommandLine{};
        Runner_GameFilePath().clear();
        Runner_LoadedGame().scan.header.reset();
        Run_EndGame();
        RunningGame::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Run_Tick();
    }

    FakeClock clock;
    roomgame::Game game;
    int32_t unit = -1;
};

TEST_F(ProfilerTest, APacketHoldsTheFrameTreeAndTheSharedUnitUnderEachPass) {
    Profiler::Init(nullptr, 0, "game.dat");
    Profiler::SetEnabled(true);
    EXPECT_EQ(Capture().frames, 0);  // nothing counted yet: s32 0 alone
    Frames(1);
    const Packet p = Capture();
    EXPECT_EQ(p.frames, 1);
    // Two runs of 100 microseconds make 0.2 ms. The step encloses both passes and therefore shows
    // the same figure.
    EXPECT_FLOAT_EQ(p.frameMs, 0.2f);
    EXPECT_FLOAT_EQ(p.stepMs, 0.2f);
    EXPECT_FLOAT_EQ(p.tickMs, 0.0f);
    ASSERT_GE(p.nodes.size(), 2u);
    EXPECT_EQ(p.nodes[0].id, 0u);
    const uint32_t code = 100000 + uint32_t(unit);
    // One node per pass, rather than a single node with two calls.
    EXPECT_EQ(p.Count(code), 2);
    for (uint32_t pass : {Engine(kMarkHandleStep), Engine(kMarkDrawRoom)}) {
        const int n = p.Find(code, pass);
        ASSERT_GE(n, 0) << pass;
        EXPECT_EQ(p.nodes[size_t(n)].calls, 1u);
        EXPECT_EQ(p.nodes[size_t(n)].time, uint32_t(kUnitTime));
    }
    // The root has id 0, so this filter demands that the mark hangs directly under the root.
    const int step = p.Find(Engine(kMarkDoAStep), 0);
    ASSERT_GE(step, 0);
    // A node's time includes its children: 100 from the Step event plus 100 from Draw.
    EXPECT_EQ(p.nodes[size_t(step)].time, 200u);
    EXPECT_GE(p.Find(Engine(kMarkHandleStep), Engine(kMarkDoAStep)), 0);
    EXPECT_GE(p.Find(Engine(kMarkDrawRoom), Engine(kMarkDoAStep)), 0);

    // The packet restarted the collection.
    EXPECT_EQ(Capture().frames, 0);
    Frames(1);
    const Packet next = Capture();
    EXPECT_EQ(next.frames, 1);
    // Without the restart this would be 2, one call from each frame.
    EXPECT_EQ(next.nodes[size_t(next.Find(Engine(kMarkDoAStep)))].calls, 1u);
}

TEST_F(ProfilerTest, NothingIsCountedWhileDisabledOrPausedAndNoPacketMidFrame) {
    Profiler::Init(nullptr, 0, "game.dat");
    Frames(2);
    EXPECT_EQ(Profiler::FrameCount(), 0);
    EXPECT_EQ(Core_State().profiler.active, 0);
    Profiler::SetEnabled(true);
    Frames(2);
    EXPECT_EQ(Profiler::FrameCount(), 2);
    // Pausing keeps what was collected: three paused frames leave the count at 2, and resuming
    // carries on from there.
    Profiler::SetPaused(true);
    Frames(3);
    EXPECT_EQ(Profiler::FrameCount(), 2);
    Profiler::SetPaused(false);
    // A capture asked for inside the frame (from game code) writes only s32 0.
    roomgame::Actions()["shared_unit"] = [](CInstance*) { EXPECT_EQ(Capture().frames, 0); };
    Frames(1);
    // 2 + 1 = 3: a capture inside a frame does not restart the collection, unlike one taken
    // between frames.
    EXPECT_EQ(Profiler::FrameCount(), 3);
}

TEST_F(ProfilerTest, AnErrorThrownThroughMarkedRegionsLeavesTheTreeBalanced) {
    Profiler::Init(nullptr, 0, "game.dat");
    Profiler::SetEnabled(true);
    const int32_t failing = roomgame::Unit("failing_unit");
    roomgame::Actions()["failing_unit"] = [](CInstance*) { throw std::runtime_error("thrown by game code"); };
    // Runs the failing unit from inside the shared one and catches the exception there, so the
    // throw leaves the inner region while the outer ones are still open.
    roomgame::Actions()["shared_unit"] = [failing](CInstance* self) {
        try {
            Code_Execute(self, self, Code_GetByIndex(Code_AddUnit(failing, 0)), nullptr);
        } catch (const std::runtime_error&) {
        }
    };
    Frames(1);
    const Packet p = Capture();
    const int thrown = p.Find(100000 + uint32_t(failing));
    ASSERT_GE(thrown, 0);
    // The unit throws in both passes, but each pass has its own node, and Find returns the first
    // of them.
    EXPECT_EQ(p.nodes[size_t(thrown)].calls, 1u);
    EXPECT_EQ(p.nodes[size_t(thrown)].firstChild, -1);
    // What ran after the throw hangs where it belongs, not under the thrown unit.
    EXPECT_GE(p.Find(Engine(kMarkDrawRoom), Engine(kMarkDoAStep)), 0);
    EXPECT_GE(p.Find(Engine(kMarkHandleStep), Engine(kMarkDoAStep)), 0);
    // Both searches return the first match, so equal indexes mean that the first such node is the
    // one under the root.
    EXPECT_EQ(p.Find(Engine(kMarkDoAStep), 0), p.Find(Engine(kMarkDoAStep)));
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ProfilerTest, TheDumpFileIsRewrittenEveryIntervalAndAtTheGameEnd) {
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("vh_profiler_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "prof.txt";
    Runner_CommandLine().profileDumpFile = file.string();
    Runner_CommandLine().profileDumpValue = 10;
    Runner_GameFilePath() = "/games/kitchen.dat";
    GeneralRecord header;
    header.debugDisabled = false;
    Runner_LoadedGame().scan.header = header;
    Run_Start();
    EXPECT_STREQ(Profiler::DumpPath(), file.c_str());
    // Each frame takes 2 s: the first sets the dump clock, the seventh ends 12 s later and writes.
    roomgame::Actions()["shared_unit"] = [](CInstance*) { FakeClock::Now() += 1000000; };
    Frames(6);
    // The sixth frame ends 10 s after the first, which only equals the interval and does not write
    // yet.
    EXPECT_FALSE(fs::exists(file));
    Frames(1);
    ASSERT_TRUE(fs::exists(file));
    // With the file removed, the eighth frame shows that writing restarted the interval: only 2 s
    // have passed, so the file returns no earlier than Runner_End.
    fs::remove(file);
    Frames(1);
    EXPECT_FALSE(fs::exists(file));
    Runner_End();
    ASSERT_TRUE(fs::exists(file));

    std::istringstream text(ReadText(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "/games/kitchen.dat (Win32)");
    // 6 + 1 + 1 = 8 frames of 2 s make 16000 ms. The dump written after the seventh frame did not
    // reset the totals.
    EXPECT_EQ(lines[1], "Frame Count:                   8");
    EXPECT_EQ(lines[2], "Frame total ms:                16000");
    EXPECT_EQ(lines[3], "Average frame time(ms):        2000.00");
    EXPECT_EQ(lines[4], "Average step time(ms):         2000.00");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "CALL                                               MS/FRAME     MS/CALL      CALLS/FRAME");
    // Largest first: the step holds everything, the shared unit is one merged line of both passes.
    EXPECT_EQ(lines[7].rfind("[DoAStep]", 0), 0u);
    // Two runs of 1 s per frame give 2000 ms per frame, 1000 ms per call and 2 calls per frame.
    char expected[128];
    std::snprintf(expected, sizeof expected, "%-50s %-12.3f %-12.3f %.3f", "shared_unit", 2000.0, 1000.0, 2.0);
    int found = 0;
    for (const std::string& line : lines) found += line == expected;
    EXPECT_EQ(found, 1);
    EXPECT_NE(ReadText(file).find("[HandleStep]"), std::string::npos);
    fs::remove_all(dir);
}

// The dump settings are filled in, but debugDisabled in the header wins: Run_Start leaves the dump
// path empty and frames are not counted.
TEST_F(ProfilerTest, TheQuietHeaderLeavesTheProfilerUnprepared) {
    Runner_CommandLine().profileDumpFile = "prof.txt";
    Runner_CommandLine().profileDumpValue = 10;
    GeneralRecord header;
    header.debugDisabled = true;
    Runner_LoadedGame().scan.header = header;
    Run_Start();
    Frames(2);
    EXPECT_EQ(Profiler::FrameCount(), 0);
    EXPECT_STREQ(Profiler::DumpPath(), "");
}

TEST_F(ProfilerTest, ADumpNameWithoutAFolderGoesIntoTheSaveArea) {
    Profiler::Init("prof.txt", 10, "game.dat");
    EXPECT_EQ(std::string(Profiler::DumpPath()), SaveArea_SavePath("prof.txt"));
    // Without this check, the line above would also pass if the save area returned the name
    // unchanged.
    EXPECT_NE(std::string(Profiler::DumpPath()), "prof.txt");
}
}  // namespace
}  // namespace VH_UNITY_ID
