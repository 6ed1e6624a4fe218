// The debugger loop's checks and the break handling: the regular service of the link during long
// scripts, stepping by source lines, pause requests and hit breakpoints.
#include <cstring>

#include "runner/core/code.h"
#include "runner/core/core_state.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/debug/source_lines.h"
#include "runner/core/vm/vm_breakpoints.h"
#include "runner/core/vm/vm_debug_link.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm_frame.h"

namespace {
// The clock is read once per this many checks, so most instructions pay only for a counter and a
// compare.
constexpr int32_t kServiceEvery = 20000;            // instructions
constexpr int64_t kServiceInterval = 500000;        // microseconds
// Type bits of 15 give an operand size of 0, so VM_InstructionSize counts this word as 4 bytes
// although the opcode byte sets bit 30.
constexpr uint32_t kStopWord = 0xFF0F0000u;         // break, sub-operation 0

// Two nulls match; a null and a text do not.
bool SameText(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }
}  // namespace

// Through Core_State(): a link may be installed before the interpreter's reference is bound.
void VM_InstallDebugLink(const VMDebugLink* link) { Core_State().debugger.link = link; }
const VMDebugLink* VM_DebugLink() { return g_Core.debugger.link; }
// True implies that link and state are non-null; VM_DebugCheck dereferences both on that ground
// alone.
bool VM_DebuggerConnected() {
    const VMDebugLink* link = g_Core.debugger.link;
    return link && link->state && link->state->connected;
}

void VM_ResetDebugCounters() {
    g_Core.debugger.instructions = 0;
    g_Core.debugger.lastService = 0;
}

// When source is given it is written on every path: null, with line -1, if the frame, its unit or
// the source text is missing or empty.
int32_t VM_FrameLine(const VMExecFrame* f, const char** source) {
    const CCode* unit = f ? f->unit : nullptr;
    const char* text = unit && unit->debugSource && *unit->debugSource ? unit->debugSource : nullptr;
    if (source) *source = text;
    if (!text) return -1;
    return Code_MapSourceLine(Code_FindLineEntry(unit->lineTable, f->at), text, nullptr);
}

int32_t VM_CallDepth() {
    int32_t depth = 0;
    // A run with two nested calls that encloses a run with none counts 3 + 1 = 4; no running code
    // gives 0.
    for (const VMExecFrame* f = g_Core.exec.currentFrame; f; f = f->enclosing) depth += f->CallDepth() + 1;
    return depth;
}

uint32_t VM_DebugCheck(VMExecFrame* f, uint32_t word) {
    if (!VM_DebuggerConnected()) return word;
    VMDebuggerState& d = g_Core.debugger;
    VMStepState& state = *d.link->state;
    if (++d.instructions >= kServiceEvery) {
        d.instructions = 0;
        const int64_t now = d.link->now ? d.link->now() : 0;
        if (now - d.lastService > kServiceInterval) {
            d.lastService = now;
            if (d.link->tick) d.link->tick();
        }
    }
    bool stop = state.pauseRequested;
    if (!stop && state.mode >= 0) {
        const char* source = nullptr;
        const int32_t line = VM_FrameLine(f, &source);
        if (source && (line != state.line || !SameText(source, state.source))) {
            const int32_t depth = VM_CallDepth();
            switch (state.mode) {
                case 0: stop = true; break;
                case 1: stop = depth <= state.depth; break;
                case 2: stop = depth <= state.depth && !SameText(source, state.source); break;
                default: break;
            }
        }
    }
    if (!stop) return word;
    // One stop uses up both requests; a pause request left set would stop the resumed code again
    // at its next check.
    state.pauseRequested = false;
    state.mode = -1;
    g_Core.exec.currentFrame = f;
    // Only the fetched copy is replaced: the bytecode keeps its word, which VM_Break reads back
    // and runs.
    return kStopWord;
}

uint8_t* VM_Break(uint32_t, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    const uint8_t* at = f->code + f->at;
    const VMBreakpoint* slot = VM_FindBreakpoint(at);
    bool pause = true;
    const VMDebugLink* link = g_Core.debugger.link;
    if (slot && slot->condition) {
        double value = 0;
        const bool evaluated =
            link && link->evaluateCondition && link->evaluateCondition(slot->condition, slot->conditionLength, &value);
        // A condition that cannot be evaluated pauses rather than being skipped; a result of
        // exactly 0.5 does not pause.
        pause = !evaluated || value > 0.5;
    }
    const bool connected = VM_DebuggerConnected();
    if (pause && connected) Profiler::SetPaused(true);
    f->pc = f->at;
    // The original words must be back before the instruction is read below, or the copy would pick
    // up the break again.
    VM_RestoreBreakpoints();
    if (pause && connected && link->pausedLoop) link->pausedLoop(f);

    // The restored instruction runs with its own word; the breakpoints are armed again afterwards,
    // also when it throws.
    struct Rearm {
        // The link is looked up afresh because the paused loop may have changed it or its
        // controls.
        ~Rearm() {
            const VMDebugLink* l = g_Core.debugger.link;
            if (!(l && l->state && l->state->suspendBreakpoints)) VM_ArmBreakpoints();
        }
    } rearm;
    uint32_t word;
    std::memcpy(&word, f->code + f->pc, 4);
    // The frame is set as after a normal fetch, from pc rather than the earlier address, so a pc
    // moved during the pause is respected.
    f->at = f->pc;
    f->instruction = word;
    f->pc += int32_t(VM_InstructionSize(word));
    // A break the code itself holds (no slot replaced a word there) would only come back here.
    if (VM_Opcode(word) == OP_BREAK && VM_Immediate(word) == 0) return sp;
    return VM_OpcodeTable()[VM_HandlerSlot(word)](word, sp, f->code + f->at + 4, f);
}
