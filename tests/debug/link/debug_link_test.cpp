// The debugger link as a debugger meets it: a fake debugger logs in over loopback and drives a
// tool-written bytecode game through the frame loop's tick, the paused loop and the interpreter.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "runner/core/builtin_table.h"
#include "runner/core/error_dialog.h"
#include "runner/core/vm/vm_breakpoints.h"
#include "runner/core/vm/vm_debug_link.h"
#include "runner/core/vm_frame.h"
#include "runner/debug/link/debug_link.h"
#include "runner/debug/link/debug_link_state.h"
#include "runner/debug/link/debug_queries.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"
#include "runner/input/dialogs.h"
#include "runner/input/interaction_builtins.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/room_instances.h"
#include "runner/shell/room_run.h"
#include "runner/shell/window_to_room.h"
#include "tests/debug/link/debugger_link_fixture.h"
#include "tests/debug/link/fake_debugger.h"
#include "tests/shell/bytecode_game_fixture.h"
#include "tests/shell/debugger_games.h"
#include "tests/shell/sdl_input.h"
#include "tests/support/console_capture.h"
#include "tests/support/sprite_facts_table.h"
#include "tests/support/wait_until.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using linktest::FakeDebugger;
using linktest::PutU32;
using linktest::PutU64;
using linktest::Reply;
using linktest::ReplyReader;
using namespace debuggames;

// Lays out one breakpoint entry as the link reads it: count at byte 0, address at 4, set flag at
// 12, condition size at 16, condition bytes from 20. The test that cuts a condition short patches
// byte 16, so a change to this order must be carried over there.
std::vector<uint8_t> Breakpoint(const uint8_t* address, bool set, std::vector<uint8_t> condition = {}) {
    std::vector<uint8_t> out;
    PutU32(out, 1);
    PutU64(out, uint64_t(uintptr_t(address)));
    PutU32(out, set ? 1 : 0);
    PutU32(out, uint32_t(condition.size()));
    out.insert(out.end(), condition.begin(), condition.end());
    return out;
}

// Notes where the interpreter entered the link's paused loop, then runs the link's own loop.
class PauseRecorder {
public:
    // Copies the installed link table, swaps one entry and installs the address of its own copy. A
    // link must already be installed, since it is dereferenced here, and the recorder must stay
    // alive and in place while the VM uses it.
    PauseRecorder() : original_(VM_DebugLink()) {
        link_ = *original_;
        // The lambda captures nothing, so it reaches the recorder through Current().
        link_.pausedLoop = [](VMExecFrame* f) {
            PauseRecorder& r = *Current();
            {
                // The lock covers only the push. The original loop below blocks until the debugger
                // resumes, and holding the lock that long would block Pauses() on the script
                // thread, which is the one that sends the resume.
                std::lock_guard hold(r.lock_);
                r.pauses_.push_back({f->name ? f->name : "", f->at});
            }
            r.original_->pausedLoop(f);
        };
        // Set before the table is installed, so a pause taken through the new entry finds its
        // recorder.
        Current() = this;
        VM_InstallDebugLink(&link_);
    }
    ~PauseRecorder() {
        // The original table goes back first. Clearing Current() before that would leave the
        // replaced entry dereferencing null on a pause.
        VM_InstallDebugLink(original_);
        Current() = nullptr;
    }
    // Returns a copy made under the lock, so the caller can read it while the interpreter's thread
    // adds further pauses.
    std::vector<Pause> Pauses() {
        std::lock_guard hold(lock_);
        return pauses_;
    }
    // Waits (another thread) until n pauses were seen.
    bool WaitFor(size_t n) {
        // Each check takes a fresh copy. Callers test the result, because false means the pause
        // never came and the next command would have nothing to act on.
        return vhtest::WaitUntil([&] { return Pauses().size() >= n; });
    }

private:
    static PauseRecorder*& Current() {
        // A single slot for the whole process, so only one recorder may exist at a time.
        static PauseRecorder* current = nullptr;
        return current;
    }
    const VMDebugLink* original_;
    VMDebugLink link_;
    // Guards pauses_, which the interpreter's thread fills while a script thread polls it.
    std::mutex lock_;
    std::vector<Pause> pauses_;
};

std::vector<std::string> g_dialogs;
// Takes the place of the error dialog: it keeps the text and answers abort at once, so a test
// never waits for somebody to press a button.
int RecordDialog(const ErrorDialogParams& shown) {
    g_dialogs.emplace_back(shown.text);
    return kErrorDialogAbort;
}

class DebuggerLink : public linktest::DebuggerLinkFixture {
protected:
    void SetUp() override {
        DebuggerLinkFixture::SetUp();
        // The list is global and outlives each fixture object, so texts from an earlier test would
        // spoil the counts.
        g_dialogs.clear();
    }
};

TEST_F(DebuggerLink, ClosedItDoesNothingAndErrorsShowTheirDialog) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    for (int i = 0; i < 3; ++i) Run_Tick();
    EXPECT_FALSE(Debug_ServerOpen());
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_EQ(Debug_FrameSampleCount(), 0) << "a closed link's tick keeps no samples";
    EXPECT_EQ(Debug_PausedLoop(), 0) << "with no server the paused loop returns at once";

    // Dialogs are switched on only around the raise, and the handler is in place before it, so the
    // error ends up in g_dialogs.
    Core_State().errors.showDialogs = true;
    ErrorDialog_SetHandler(RecordDialog);
    Error_Raise("boom");
    Core_State().errors.showDialogs = false;
    ASSERT_EQ(g_dialogs.size(), 1u);
    EXPECT_NE(g_dialogs[0].find("boom"), std::string::npos);
}

TEST_F(DebuggerLink, TheServerListensOnTheLoopbackAddressOnly) {
    Open();
    sockaddr_in6 bound{};
    socklen_t length = sizeof bound;
    ASSERT_EQ(getsockname(DebugLink().server->listener->handle, reinterpret_cast<sockaddr*>(&bound), &length), 0);
    in6_addr loopback{};
    // The listener is an IPv6 socket, so the IPv4 loopback address has to be compared in its
    // mapped 16-byte form.
    inet_pton(AF_INET6, "::ffff:127.0.0.1", &loopback);
    EXPECT_EQ(std::memcmp(&bound.sin6_addr, &loopback, sizeof loopback), 0) << "no other machine may reach it";
    EXPECT_EQ(ntohs(bound.sin6_port), Debug_ServerPort());
}

TEST_F(DebuggerLink, ALoginConnectsAndTheHelloPacketListsTheGamesSymbols) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    // Code index -1 makes a script without code. Its index is kept because the script section
    // below writes such an entry in a shorter form.
    const int missing = Script_Add("scr_missing", -1);
    Attach();
    EXPECT_TRUE(Debug_IsConnected());
    EXPECT_TRUE(console.Contains("Debugger connected\n"));

    const std::optional<Reply> hello = debugger.Request(2);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->command, 2u);
    // The reader walks the packet front to back, so the order of the reads below is the packet's
    // layout. One field too many or too few shifts everything after it.
    ReplyReader r(*hello);
    EXPECT_EQ(r.U32(), 0x5645525Fu);
    EXPECT_EQ(r.U32(), 18u);
    EXPECT_EQ(r.U32(), 0u);

    EXPECT_EQ(r.U32(), 0x434F4445u);
    const uint32_t units = r.U32();
    EXPECT_EQ(units, uint32_t(Code_CodeListCount()));
    const CCode* c = Code_CodeList();
    // Stops at the end of the list as well as at the sent count, so a wrong count fails the check
    // above instead of dereferencing null.
    for (uint32_t i = 0; i < units && c; ++i, c = c->next) {
        EXPECT_EQ(r.U32(), uint32_t(c->index));
        EXPECT_EQ(r.String(), c->name ? c->name : "<null>");
    }

    EXPECT_EQ(r.U32(), 0x4F424A5Fu);
    const uint32_t objects = r.U32();
    bool sawObject = false;
    // A failed read ends the loop, so a damaged count cannot keep it running over garbage.
    for (uint32_t o = 0; o < objects && !r.Failed(); ++o) {
        const uint32_t index = r.U32();
        // Five words of each object are read only to get past them; their values are not checked.
        for (int k = 0; k < 5; ++k) r.U32();
        const std::string name = r.String();
        // Each of the 15 event types has a count, even when it is zero, so all of them must be
        // read to reach the next object.
        for (int type = 0; type <= 14; ++type) {
            const uint32_t events = r.U32();
            if (name == "obj_vm") {
                EXPECT_EQ(events, type == 0 ? 1u : 0u) << "event type " << type;
            }
            for (uint32_t e = 0; e < events; ++e) {
                const uint32_t number = r.U32(), code = r.U32();
                const uint64_t address = r.U64();
                const std::string codeName = r.String();
                // Skipped only after the whole event was read, because other objects' events still
                // take up bytes in the packet.
                if (name != "obj_vm") continue;
                sawObject = true;
                EXPECT_EQ(index, uint32_t(Object_FindByName("obj_vm")));
                EXPECT_EQ(number, 0u);
                EXPECT_EQ(code, 0u);
                EXPECT_EQ(address, uint64_t(uintptr_t(CodeOf(0)))) << "the address breakpoints are set at";
                EXPECT_EQ(codeName, "unit_0");
            }
        }
    }
    // Without this, a packet that lacks obj_vm or its event would pass, since the checks in the
    // loop would never run.
    EXPECT_TRUE(sawObject);

    EXPECT_EQ(r.U32(), 0x53435254u);
    const uint32_t scripts = r.U32();
    // Must hold before the loop, which uses the sent count to index the script table.
    ASSERT_EQ(scripts, uint32_t(Script_GetCount()));
    for (int i = 0; i < int(scripts); ++i) {
        // A script without code sends just the marker word and its name. One with code sends 1,
        // two addresses and its name, so the branch decides how many bytes are read.
        if (i == missing) {
            EXPECT_EQ(r.U32(), 0xFFFFFFFFu) << "a script without code";
        } else {
            EXPECT_EQ(r.U32(), 1u);
            const uint64_t address = r.U64();
            EXPECT_EQ(address, uint64_t(uintptr_t(CodeOf(1))));
            EXPECT_GE(r.U64(), address);
        }
        EXPECT_EQ(r.String(), Script_GetByIndex(i)->name);
    }

    EXPECT_EQ(r.U32(), 0x46554E43u);
    ASSERT_EQ(r.U32(), uint32_t(Builtin_Count()));
    for (int i = 0; i < Builtin_Count(); ++i) EXPECT_EQ(r.String(), Builtin_EntryAt(i)->name);
    EXPECT_EQ(r.S32(), int32_t(scripts));
    for (int i = 0; i < int(scripts); ++i) {
        // Scripts are listed a second time with ids that start at 100000, so script index 2
        // appears as 100002. The script without code is listed here too.
        EXPECT_EQ(r.S32(), 100000 + i);
        EXPECT_EQ(r.String(), Script_GetByIndex(i)->name);
    }

    EXPECT_EQ(r.U32(), 0x43434F44u);
    ASSERT_EQ(r.U32(), uint32_t(Room_Count()));
    for (int i = 0; i < Room_Count(); ++i) {
        EXPECT_EQ(r.String(), Room_Get(i)->name.empty() ? "<null>" : Room_Get(i)->name);
        EXPECT_EQ(r.U32(), 0xFFFFFFFFu) << "no room creation code";
        EXPECT_EQ(r.U32(), 0u) << "no instance creation code";
    }
    EXPECT_EQ(r.U32(), 0x544D4C4Eu);
    EXPECT_EQ(r.U32(), 0u) << "no time lines";
    // Nothing may be left over and no read may have run past the end; together these show that the
    // layout read above is the whole packet.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_FALSE(r.Failed());
    EXPECT_TRUE(console.Contains(std::to_string(units) + " code buffers added (" + std::to_string(hello->bytes.size()) + ")\n"));
}

TEST_F(DebuggerLink, TheDebugBlobIsTheLoadedDebugFileOrAZero) {
    for (bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "with a debug file" : "without");
        Load(withFile ? CallerAndCallee() : WithScripts({{"scr_two", kTwoLines}}));
        Attach();
        const std::optional<Reply> blob = debugger.Request(21);
        ASSERT_TRUE(blob);
        EXPECT_EQ(blob->command, 21u);
        const DebugInfoFile& debug = Runner_LoadedGame().debug;
        ASSERT_EQ(debug.file.has_value(), withFile);
        if (withFile) {
            // The reply is the file's bytes behind 12 leading bytes, so a 100-byte file gives a
            // 112-byte reply.
            ASSERT_EQ(blob->bytes.size(), 12u + debug.file->Size());
            EXPECT_EQ(std::memcmp(blob->bytes.data() + 12, debug.file->Data(), debug.file->Size()), 0);
        } else {
            // The same 12 leading bytes and a single 32-bit zero in place of the file.
            ASSERT_EQ(blob->bytes.size(), 16u);
            EXPECT_EQ(ReplyReader(*blob).U32(), 0u);
        }
        EXPECT_TRUE(console.Contains("Debug_SendQBDebug: packet size " + std::to_string(blob->bytes.size()) + "\n"));
        // Takes down the link and the fixture by hand so the next pass starts fresh. The last
        // SetUp leaves a fixture for the framework's own TearDown.
        debugger.Close();
        Debug_CloseServer();
        TearDown();
        SetUp();
    }
}

TEST_F(DebuggerLink, PauseStopsTheGameStepWhileTicksGoOnAndResumeStartsIt) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    Attach();
    // Game frames run while Silent waits, so the frame counter is read before and after such a
    // wait to see whether the game moves.
    ASSERT_TRUE(debugger.Silent(30));
    const int32_t running = Run_GetFrameCounter();
    ASSERT_TRUE(debugger.Silent(30));
    EXPECT_GT(Run_GetFrameCounter(), running);

    debugger.Send(3);
    Sync();
    EXPECT_TRUE(Debug_IsPaused());
    // Both counters are read after Sync, so steps that ran before the pause took effect are not
    // counted against it.
    const int32_t paused = Run_GetFrameCounter();
    const int64_t ticks = Run_GetTickCounter();
    ASSERT_TRUE(debugger.Silent(30));
    EXPECT_EQ(Run_GetFrameCounter(), paused) << "no game step while paused";
    EXPECT_GT(Run_GetTickCounter(), ticks) << "the frame loop still ticks";

    debugger.Send(4);
    Sync();
    ASSERT_TRUE(debugger.Silent(30));
    EXPECT_GT(Run_GetFrameCounter(), paused);
}

TEST_F(DebuggerLink, ABreakpointPausesThereAndAStepStopsWhereTheModeSays) {
    struct Case {
        const char* what;
        int unit;        // the breakpoint's unit
        int offset;      // and its offset there
        int32_t mode;    // the step asked for at the first pause; -1: resume
        std::vector<Pause> pauses;
        std::vector<uint8_t> condition = {};
    };
    // Modes are 0 for into, 1 for over and 2 for out. From unit_1 at 0, over next stops at unit_1
    // 12 and into stops at unit_2 0; from unit_2 at 0, out stops back in the caller at unit_1 8. A
    // resume expects no second pause.
    for (const Case& c : std::vector<Case>{
             {"a breakpoint at an instruction", 1, 8, -1, {{"unit_1", 8}}},
             {"a condition that cannot be evaluated breaks", 1, 8, -1, {{"unit_1", 8}}, {1, 2, 3}},
             {"step over stays out of the callee", 1, 0, 1, {{"unit_1", 0}, {"unit_1", 12}}},
             {"step into enters the callee", 1, 0, 0, {{"unit_1", 0}, {"unit_2", 0}}},
             {"step out stops after the return", 2, 0, 2, {{"unit_2", 0}, {"unit_1", 8}}},
         }) {
        SCOPED_TRACE(c.what);
        Load(CallerAndCallee());
        // Breakpoints are accepted only inside live code, so both units need a code object for as
        // long as the pass runs.
        CCode caller(1, CODE_KIND_SCRIPT - 1), callee(2, CODE_KIND_SCRIPT - 1);
        Attach();
        debugger.Send(9, Breakpoint(CodeOf(c.unit) + c.offset, true, c.condition));
        Sync();
        // Checked before the run, since without the breakpoint there would be no pause for the
        // script thread to act on.
        ASSERT_NE(VM_FindBreakpoint(CodeOf(c.unit) + c.offset), nullptr);
        PauseRecorder recorder;
        // The main thread is about to be held inside the interpreter, where the paused loop serves
        // the link. The script thread must not drive the frame loop at the same time.
        debugger.SetPump(nullptr);
        // Each command waits for the pause it answers: the step goes out after the first pause,
        // the resume after the second. A resume sent early could end the wrong pause.
        std::thread script([&] {
            if (!recorder.WaitFor(1)) return;
            if (c.mode >= 0) {
                std::vector<uint8_t> mode;
                PutU32(mode, uint32_t(c.mode));
                debugger.Send(6, mode);
                if (!recorder.WaitFor(2)) return;
            }
            debugger.Send(4);
        });
        // Blocks in the paused loop at each stop, and returns once the script thread's resume lets
        // the code finish.
        RunUnit(1);
        script.join();
        EXPECT_EQ(recorder.Pauses(), c.pauses);
        EXPECT_EQ(Global("y")->real, 2) << "the game ran on to the end";
        EXPECT_FALSE(Debug_IsPaused());
        debugger.Close();
        Debug_CloseServer();
        TearDown();
        SetUp();
    }
}

TEST_F(DebuggerLink, BreakpointsOutsideLiveCodeOrWithAShortConditionAreIgnored) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    CCode live(1, CODE_KIND_SCRIPT - 1);
    Attach();
    uint8_t notCode[8] = {};
    debugger.Send(9, Breakpoint(notCode, true));
    // Two bytes into an instruction word: the address is inside live code but not where an
    // instruction starts.
    debugger.Send(9, Breakpoint(CodeOf(1) + 2, true));
    std::vector<uint8_t> cut = Breakpoint(CodeOf(1) + 4, true, {1, 2, 3, 4});
    cut[16] = 200;  // the condition's size runs past the chunk
    // The payload was 24 bytes, 20 fixed and 4 of condition. It is now 22, so the condition
    // announces 200 bytes and has 2.
    cut.erase(cut.end() - 2, cut.end());
    debugger.Send(9, cut);
    Sync();
    for (int i = 0; i < VM_BREAKPOINT_SLOTS; ++i) EXPECT_EQ(VM_BreakpointSlot(i).address, nullptr) << "slot " << i;

    // Set and cleared again: the code keeps its own word.
    const uint32_t own = WordAt(CodeOf(1) + 4);
    debugger.Send(9, Breakpoint(CodeOf(1) + 4, true, {7, 7}));
    Sync();
    EXPECT_EQ(WordAt(CodeOf(1) + 4), VM_BREAKPOINT_WORD) << "armed after the tick's poll";
    debugger.Send(9, Breakpoint(CodeOf(1) + 4, false));
    Sync();
    EXPECT_EQ(WordAt(CodeOf(1) + 4), own);
}

TEST_F(DebuggerLink, DisconnectingWhilePausedClearsBreakpointsAndResumes) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    CCode live(1, CODE_KIND_SCRIPT - 1);
    const uint32_t own = WordAt(CodeOf(1) + 4);
    Attach();
    debugger.Send(9, Breakpoint(CodeOf(1) + 4, true));
    Sync();
    PauseRecorder recorder;
    debugger.SetPump(nullptr);
    std::thread script([&] {
        // Closes the connection instead of resuming, so RunUnit below can return only if the
        // paused loop notices the lost debugger.
        if (recorder.WaitFor(1)) debugger.Close();
    });
    RunUnit(1);
    script.join();
    EXPECT_EQ(recorder.Pauses().size(), 1u);
    EXPECT_EQ(Global("b")->real, 2);
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_FALSE(Debug_IsPaused());
    EXPECT_TRUE(console.Contains("Debugger disconnected\n"));
    for (int i = 0; i < VM_BREAKPOINT_SLOTS; ++i) EXPECT_EQ(VM_BreakpointSlot(i).address, nullptr) << "slot " << i;
    EXPECT_EQ(WordAt(CodeOf(1) + 4), own);
    // Runs the same code again with the recorder still installed; a breakpoint left behind would
    // add a second pause.
    RunUnit(1);
    EXPECT_EQ(recorder.Pauses().size(), 1u) << "no breakpoint is left";
}

TEST_F(DebuggerLink, ARuntimeErrorWaitsForTheDebuggerInsteadOfShowingItsDialog) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    Attach();
    // Dialogs are on, so an empty list below means the link held the dialog back and not that the
    // setting did.
    Core_State().errors.showDialogs = true;
    ErrorDialog_SetHandler(RecordDialog);
    debugger.SetPump(nullptr);
    std::string heldText;
    // There is no need to wait for the error first. With the pump off, nothing reads the link
    // until Error_Raise serves it, so an early resume stays queued in the socket.
    std::thread script([&] { debugger.Send(4); });
    Error_Raise("boom");
    script.join();
    Core_State().errors.showDialogs = false;
    EXPECT_TRUE(g_dialogs.empty());
    EXPECT_NE(std::string(Error_LastText()).find("boom"), std::string::npos) << "still recorded";
    EXPECT_EQ(Debug_PendingError(), nullptr) << "cleared once resumed";
    EXPECT_FALSE(Debug_IsPaused());
}

TEST_F(DebuggerLink, NothingUnderTheMouseAnswersMinusOne) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    Attach();
    const std::optional<Reply> reply = debugger.Request(15);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->command, 15u);
    // The 12 leading bytes and one 32-bit id, where minus one reads back as 0xFFFFFFFF.
    EXPECT_EQ(reply->bytes.size(), 16u);
    EXPECT_EQ(ReplyReader(*reply).U32(), 0xFFFFFFFFu);
}

TEST_F(DebuggerLink, WhilePausedALeftClickPicksTheInstanceUnderTheMouse) {
    ASSERT_TRUE(Platform_InitVideo());
    Load(WithScripts({{"scr_two", kTwoLines}}));
    TestSprite box;
    box.width = box.height = 32;
    box.bbox = {0, 0, 31, 31};
    SpriteFacts_Set(0, box);
    CInstance* placed = RoomInstances_Current()->active.at(0);
    int x = 0, y = 0;
    // Converts the window point to room coordinates, so the instance lands under the mouse
    // whatever the view's position or scale.
    Window_ToRoom(10, 10, &x, &y);
    placed->spriteIndex = 0;
    // Puts the mouse 4 units right of and below the instance's origin, well inside the sprite's 0
    // to 31 box.
    placed->x = float(x - 4);
    placed->y = float(y - 4);
    // The position was written straight into the fields, so the stored bounding box has to be
    // marked stale or the pick would test the old place.
    placed->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    Attach();
    // The frame loop drains the window's messages after every tick.
    debugger.SetPump([] {
        Run_Tick();
        Window_ProcessMessages();
    });
    debugger.Send(3);
    Sync();
    sdlinput::MouseTo(10, 10);
    sdlinput::LeftButton(true);
    // Ticks must run with the button down so the paused game sees the click before it is asked for
    // the picked instance.
    ASSERT_TRUE(debugger.Silent(30));
    const std::optional<Reply> reply = debugger.Request(15);
    sdlinput::LeftButton(false);
    ASSERT_TRUE(debugger.Silent(10));
    SpriteFacts_Clear();
    // Checked only after the button is released and the sprite table cleared, so a missing reply
    // does not leave either behind for later tests.
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyReader(*reply).U32(), uint32_t(placed->id));
}

TEST_F(DebuggerLink, RestartRestartsTheGameAndArmsTheBreakpointsAgain) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    CCode live(1, CODE_KIND_SCRIPT - 1);
    Attach();
    debugger.Send(9, Breakpoint(CodeOf(1) + 4, true));
    debugger.Send(3);
    Sync();
    debugger.Send(14);
    Sync();
    // Gives the frame loop time to carry out the restart before the state is checked.
    ASSERT_TRUE(debugger.Silent(30));
    EXPECT_TRUE(console.Contains("Game restarted"));
    EXPECT_FALSE(Debug_IsPaused()) << "a restart resumes a paused game";
    // The table entry and the code word are checked separately: a restart could keep the entry and
    // still leave the code unarmed.
    EXPECT_NE(VM_FindBreakpoint(CodeOf(1) + 4), nullptr);
    EXPECT_EQ(WordAt(CodeOf(1) + 4), VM_BREAKPOINT_WORD) << "armed again after the restart";
}

TEST_F(DebuggerLink, QuitKeepsTheServerUntilTheDebuggerLeavesAndUnknownCommandsSendNothing) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    Attach();
    for (uint32_t command : {5u, 99u}) {
        debugger.Send(command);
        EXPECT_TRUE(debugger.Silent(30));
        EXPECT_TRUE(console.Contains("ProcessDebugPacket called with unknown command " + std::to_string(command) + "\n"));
    }
    debugger.Send(20);
    Sync();
    EXPECT_TRUE(console.Contains("Got Debugger quit command\n"));
    ASSERT_TRUE(debugger.Silent(30));
    EXPECT_TRUE(Debug_ServerOpen()) << "the server lives while the debugger is connected";
    EXPECT_FALSE(console.Contains("Killing debug server\n"));
    debugger.Close();
    // The link learns of the closed connection by ticking, so a few ticks may pass before the
    // server goes. The limit of 50 keeps a failure from hanging the test.
    for (int i = 0; i < 50 && Debug_ServerOpen(); ++i) Run_Tick();
    EXPECT_FALSE(Debug_ServerOpen());
    EXPECT_TRUE(console.Contains("Debugger disconnected\n"));
    EXPECT_TRUE(console.Contains("Killing debug server\n"));
}

TEST_F(DebuggerLink, AGameAskedToWaitServesTheLinkUntilTheDebuggerSentItsBreakpoints) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    ASSERT_TRUE(Debug_OpenServer(0, nullptr, 0, true));
    std::atomic<bool> loggedIn{false}, sent{false};
    // The debugger runs on its own thread because Script_Prepare holds the main thread until the
    // wait is over.
    std::thread script([&] {
        loggedIn = debugger.Connect(Debug_ServerPort());
        std::vector<uint8_t> none;
        // A breakpoint list with a count of zero; even an empty list ends the wait.
        PutU32(none, 0);
        debugger.Send(9, none);
        sent = true;
    });
    ASSERT_TRUE(Script_Prepare({}));
    script.join();
    EXPECT_TRUE(loggedIn);
    EXPECT_TRUE(sent);
    EXPECT_TRUE(console.Contains("Waiting for debugger to connect...\n"));
    EXPECT_TRUE(Debug_IsConnected());
    EXPECT_FALSE(Run_WaitingForDebugger());
}

TEST_F(DebuggerLink, AnnouncingPingsAtMostEveryHalfSecondUntilADebuggerLogsIn) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    const int listener = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in at is still zero, so the system picks a free one and getsockname reads it back.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    socklen_t length = sizeof at;
    getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length);
    const int port = ntohs(at.sin_port);
    // Datagrams that arrive while the link ticks for ms milliseconds.
    const auto pings = [&](int ms) {
        std::vector<std::vector<uint8_t>> got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            // Ticks only the link and not the game. The 2 ms poll below paces the loop and makes
            // sure recv has a datagram waiting.
            Debug_Tick();
            pollfd p{listener, POLLIN, 0};
            if (poll(&p, 1, 2) <= 0) continue;
            uint8_t b[64];
            const ssize_t n = recv(listener, b, sizeof b, 0);
            if (n > 0) got.emplace_back(b, b + n);
        }
        return got;
    };

    ASSERT_TRUE(Debug_OpenServer(0, "127.0.0.1", port, false));
    const auto first = pings(100);
    ASSERT_EQ(first.size(), 1u) << "one ping, then none for half a second";
    // Three 32-bit words, low byte first, then the text. The second word equals the 12 bytes
    // before the text and the third its 8 characters, which makes the 20 bytes the console reports
    // as sent.
    const uint8_t expected[] = {0xDE, 0xC0, 0xAD, 0xDE, 12, 0, 0, 0, 8, 0, 0, 0, 'V', 'H', 'R', ':', 'P', 'i', 'n', 'g'};
    EXPECT_EQ(first[0], std::vector<uint8_t>(std::begin(expected), std::end(expected)));
    EXPECT_TRUE(console.Contains("PingIP 127.0.0.1 Port:" + std::to_string(port) + "\n"));
    EXPECT_TRUE(console.Contains("---sent= 20\n"));
    // The first ping went out near 0 ms and 100 ms have passed, so this window covers about 100 to
    // 600 ms. It holds the ping due at 500 and not the one due at 1000.
    EXPECT_EQ(pings(500).size(), 1u) << "the next one after half a second";

    // Connect runs on this thread, so the link must tick inside its waits or the login would never
    // be answered.
    debugger.SetPump(Debug_Tick);
    ASSERT_TRUE(debugger.Connect(Debug_ServerPort()));
    EXPECT_TRUE(console.Contains("DebuggerDestroyIPSocket "));
    // 600 ms is longer than the half-second interval, so a ping that was still scheduled would
    // arrive within it.
    EXPECT_TRUE(pings(600).empty()) << "a logged-in debugger stops the pings";
    close(listener);
}

}  // namespace
}  // namespace VH_UNITY_ID
