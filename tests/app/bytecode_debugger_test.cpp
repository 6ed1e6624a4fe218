// The interpreter under a debugger: breakpoints patched into the running game's bytecode, stepping
// by the source lines of the tool-written debug file, pause requests and the regular service. A
// stand-in link, installed as the real one is, records where the interpreter paused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runner/core/vm/vm_breakpoints.h"
#include "runner/core/vm/vm_debug_link.h"
#include "runner/core/vm_frame.h"
#include "tests/shell/bytecode_game_fixture.h"
#include "tests/shell/debugger_games.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using vmasm::GameCode;
using vmtest::BytecodeGame;
using namespace debuggames;


// Records each pause (and the word the code held there meanwhile), the services and clock reads;
// onPause acts as the debugger would while paused.
struct StandInLink {
    VMStepState state;
    VMDebugLink link;
    std::vector<Pause> pauses;
    std::vector<uint32_t> wordsWhilePaused;
    std::function<void(VMExecFrame*)> onPause;
    // The result given for a condition whatever its bytes are: nonzero pauses, 0 lets the script
    // run on.
    double condition = 1;
    int ticks = 0;
    // Doubles as the clock: the nth read returns n * 200,000, so the elapsed time follows from the
    // number of reads and not from the speed of the machine.
    int clockReads = 0;

    // The callbacks below capture nothing, so they reach the object through this pointer. It holds
    // one object at a time: a second link made while the first lives would take over its records.
    static StandInLink*& Current() {
        static StandInLink* current = nullptr;
        return current;
    }
    // link points at this object's own state, so the object must live as long as the link is
    // installed. Current is set before the installation because the callbacks dereference it.
    StandInLink() {
        state.connected = true;
        link.state = &state;
        link.pausedLoop = [](VMExecFrame* f) {
            StandInLink& s = *Current();
            // A frame without a name is recorded under an empty one.
            s.pauses.push_back({f->name ? f->name : "", f->at});
            uint32_t word;
            std::memcpy(&word, f->code + f->at, 4);
            s.wordsWhilePaused.push_back(word);
            if (s.onPause) s.onPause(f);
        };
        link.tick = [] { ++Current()->ticks; };
        link.evaluateCondition = [](const uint8_t*, int32_t, double* result) {
            *result = Current()->condition;
            return true;
        };
        link.now = [] { return int64_t(++Current()->clockReads) * 200000; };
        Current() = this;
        VM_InstallDebugLink(&link);
    }
    // Uninstalling comes first: a callback arriving once Current is null would dereference it.
    ~StandInLink() {
        VM_InstallDebugLink(nullptr);
        Current() = nullptr;
    }
    // Steps from where f stopped, as a debugger records the request.
    void Step(VMExecFrame* f, int32_t mode) {
        // Mode 0 steps into calls, 1 over them and 2 out of the current one. Line, source and
        // depth describe the moment of the stop, so this must run while f is still paused.
        state.mode = mode;
        state.line = VM_FrameLine(f, &state.source);
        state.depth = VM_CallDepth();
    }
};

class BytecodeDebugger : public BytecodeGame {};

TEST_F(BytecodeDebugger, TheTableReusesSlotsRefusesNonInstructionsAndFillsAt255) {
    // The double push fills bytes 0 to 11 (a word and 8 operand bytes), so popz.d starts at 12.
    // The loop's 260 instructions take one word each from 16 on, which makes 12 + 4 * i the start
    // of an instruction for i up to 255, enough to overfill the table.
    std::string many = "push.d 1.5\npopz.d\n";
    for (int i = 0; i < 130; ++i) many += "push.i 1\npopz.i\n";
    Load(WithScripts({{"scr_many", many}}));
    CCode live(1, CODE_KIND_SCRIPT - 1);
    uint8_t* code = CodeOf(1);

    EXPECT_EQ(VM_SetBreakpoint(code + 12, nullptr, 0), 0);
    EXPECT_EQ(VM_SetBreakpoint(code + 12, nullptr, 0), 0) << "the same address keeps its slot";
    uint8_t notCode[8] = {};
    // 255 is the refusal value, so usable slots run from 0 to 254.
    for (uint8_t* bad : {code + 4, code + 8, code + 13, code + live.buffer->size, notCode, static_cast<uint8_t*>(nullptr)})
        EXPECT_EQ(VM_SetBreakpoint(bad, nullptr, 0), 255) << "operand bytes, unaligned, past the end or no code";
    EXPECT_EQ(VM_FindBreakpoint(code + 4), nullptr);

    // Slot 0 is still held by code + 12, so 254 more addresses, offsets 16 to 1028, fill the
    // table.
    for (int i = 1; i < 255; ++i) ASSERT_EQ(VM_SetBreakpoint(code + 12 + 4 * i, nullptr, 0), i);
    EXPECT_EQ(VM_SetBreakpoint(code + 12 + 4 * 255, nullptr, 0), 255) << "all 255 in use";
    EXPECT_EQ(VM_FindBreakpoint(code + 12 + 4 * 255), nullptr);

    // Read before arming, which overwrites the word in the code.
    const uint32_t original = WordAt(code + 12);
    VM_ArmBreakpoints();
    EXPECT_EQ(WordAt(code + 12), VM_BREAKPOINT_WORD);
    VM_ClearBreakpoint(0);
    EXPECT_EQ(WordAt(code + 12), VM_BREAKPOINT_WORD) << "clearing does not rewrite the code";
    VM_RestoreBreakpoints();
    EXPECT_EQ(WordAt(code + 12), original) << "the next restore puts the cleared slot's word back too";
    EXPECT_EQ(VM_SetBreakpoint(code + 12 + 4 * 255, nullptr, 0), 0) << "the freed slot is taken again";
}

TEST_F(BytecodeDebugger, ABreakpointPausesOnceThenTheInstructionRunsWithItsOwnWord) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    CCode live(1, CODE_KIND_SCRIPT - 1);
    uint8_t* code = CodeOf(1);
    const uint32_t conv = WordAt(code + 4);
    StandInLink debugger;
    ASSERT_EQ(VM_SetBreakpoint(code + 4, nullptr, 0), 0);
    VM_ArmBreakpoints();

    RunUnit(1);
    EXPECT_EQ(debugger.pauses, (std::vector<Pause>{{"unit_1", 4}}));
    EXPECT_EQ(debugger.wordsWhilePaused, (std::vector<uint32_t>{conv})) << "the code holds its own words while paused";
    EXPECT_EQ(Global("a")->real, 1) << "the instruction under the breakpoint ran";
    EXPECT_EQ(Global("b")->real, 2);
    EXPECT_EQ(WordAt(code + 4), VM_BREAKPOINT_WORD) << "armed again afterwards";

    // A pause requested while the unit runs stops it at the next instruction.
    debugger.onPause = [&](VMExecFrame*) {
        debugger.onPause = nullptr;
        debugger.state.pauseRequested = true;
    };
    // The second run stops at 4, where the callback asks for a pause; the instruction at 8 takes
    // the request and clears it. The first run's stop is still in the list, hence three entries.
    RunUnit(1);
    EXPECT_EQ(debugger.pauses, (std::vector<Pause>{{"unit_1", 4}, {"unit_1", 4}, {"unit_1", 8}}));
    EXPECT_FALSE(debugger.state.pauseRequested);
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
}

TEST_F(BytecodeDebugger, ABreakpointWhoseConditionIsFalseDoesNotPauseAndItsInstructionStillRuns) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    CCode live(1, CODE_KIND_SCRIPT - 1);
    StandInLink debugger;
    const uint8_t condition[] = {1, 2, 3};
    ASSERT_EQ(VM_SetBreakpoint(CodeOf(1) + 4, condition, 3), 0);
    VM_ArmBreakpoints();
    debugger.condition = 0;
    RunUnit(1);
    EXPECT_TRUE(debugger.pauses.empty());
    EXPECT_EQ(Global("a")->real, 1);
    // The breakpoint is neither set nor armed again: skipping the pause must have left it in
    // place.
    debugger.condition = 1;
    RunUnit(1);
    EXPECT_EQ(debugger.pauses.size(), 1u);
}

TEST_F(BytecodeDebugger, SteppingStopsAtTheNextSourceLineAsTheModeSays) {
    struct Case {
        const char* what;
        int32_t mode;
        int breakIn;  // unit index of the breakpoint at offset 0
        std::vector<Pause> pauses;
    };
    // unit_1 calls unit_2. Stepping over from 0 passes the call and lands on 12, where the next
    // line starts, whereas stepping out of unit_2 stops at 8, right after the call, without
    // waiting for a new line.
    for (const Case& c : std::vector<Case>{
             {"step into enters the call", 0, 1, {{"unit_1", 0}, {"unit_2", 0}}},
             {"step over stays out of the callee", 1, 1, {{"unit_1", 0}, {"unit_1", 12}}},
             {"step into moves to the next line", 0, 2, {{"unit_2", 0}, {"unit_2", 16}}},
             {"step out stops after the return", 2, 2, {{"unit_2", 0}, {"unit_1", 8}}},
         }) {
        SCOPED_TRACE(c.what);
        Load(CallerAndCallee());
        CCode caller(1, CODE_KIND_SCRIPT - 1), callee(2, CODE_KIND_SCRIPT - 1);
        StandInLink debugger;
        debugger.onPause = [&](VMExecFrame* f) {
            debugger.onPause = nullptr;
            debugger.Step(f, c.mode);
        };
        // The run starts in unit_1 even when the breakpoint is in unit_2, which is reached through
        // the call.
        ASSERT_EQ(VM_SetBreakpoint(CodeOf(c.breakIn), nullptr, 0), 0);
        VM_ArmBreakpoints();
        RunUnit(1);
        EXPECT_EQ(debugger.pauses, c.pauses);
        EXPECT_EQ(debugger.state.mode, -1) << "a stop ends the step";
        EXPECT_EQ(Global("y")->real, 2);
        EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
        // Gives the next case a fresh game; after the last case, SetUp leaves a fixture for the
        // framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(BytecodeDebugger, AUnitWithoutSourceTextNeverStopsForAStep) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    CCode live(1, CODE_KIND_SCRIPT - 1);
    StandInLink debugger;
    // Stays installed, so a second stop would be recorded too and ask for yet another step.
    debugger.onPause = [&](VMExecFrame* f) { debugger.Step(f, 0); };
    ASSERT_EQ(VM_SetBreakpoint(CodeOf(1), nullptr, 0), 0);
    VM_ArmBreakpoints();
    RunUnit(1);
    EXPECT_EQ(debugger.pauses.size(), 1u);
}

// 120,002 instructions: the clock is read every 20,000 (6 times, 200,000 microseconds apart) and
// the link serviced when more than 500,000 passed since the last service (the 3rd and 6th read).
TEST_F(BytecodeDebugger, ALongScriptServicesTheLinkEvery20000InstructionsAtMostEveryHalfSecond) {
    Load(WithScripts({{"scr_loop", R"(
        push.i 30000
    loop:
        push.i 1
        sub.i.i
        dup.i 0
        bt loop
        popz.i
    )"}}));
    // Installed after Load, so that the reads and services counted are those of RunUnit alone.
    StandInLink debugger;
    RunUnit(1);
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    // 1 + 4 * 30,000 + 1 instructions make six full rounds of 20,000 with 2 left over. The
    // services fall at clock values 600,000 and 1,200,000.
    EXPECT_EQ(debugger.clockReads, 6);
    EXPECT_EQ(debugger.ticks, 2);
    EXPECT_TRUE(debugger.pauses.empty());
}

}  // namespace
}  // namespace VH_UNITY_ID
