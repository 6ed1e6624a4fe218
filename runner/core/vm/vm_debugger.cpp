// The debugger loop's checks and the break handling: the regular service of the link during long
// scripts, stepping by source lines, pause requests and hit breakpoints.
#include <cstring>

#include "runner/core/code.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/debug/source_lines.h"
#include "runner/core/vm/vm_breakpoints.h"
#include "runner/core/vm/vm_debug_link.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm_frame.h"

namespace {

constexpr int32_t kServiceEvery = 20000;            // instructions
constexpr int64_t kServiceInterval = 500000;        // microseconds
constexpr uint32_t kStopWord = 0xFF0F0000u;         // break, sub-operation 0

const VMDebugLink* g_link = nullptr;
int32_t g_instructions = 0;
int64_t g_lastService = 0;

bool SameText(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }

}  // namespace

void VM_InstallDebugLink(const VMDebugLink* link) { g_link = link; }
const VMDebugLink* VM_DebugLink() { return g_link; }
bool VM_DebuggerConnected() { return g_link && g_link->state && g_link->state->connected; }

void VM_ResetDebugCounters() {
    g_instructions = 0;
    g_lastService = 0;
}

int32_t VM_FrameLine(const VMExecFrame* f, const char** source) {
    const CCode* unit = f ? f->unit : nullptr;
    const char* text = unit && unit->debugSource && *unit->debugSource ? unit->debugSource : nullptr;
    if (source) *source = text;
    if (!text) return -1;
    return Code_MapSourceLine(Code_FindLineEntry(unit->lineTable, f->at), text, nullptr);
}

int32_t VM_CallDepth() {
    int32_t depth = 0;
    for (const VMExecFrame* f = g_CurrentFrame; f; f = f->enclosing) depth += f->CallDepth() + 1;
    return depth;
}

uint32_t VM_DebugCheck(VMExecFrame* f, uint32_t word) {
    if (!VM_DebuggerConnected()) return word;
    VMStepState& state = *g_link->state;
    if (++g_instructions >= kServiceEvery) {
        g_instructions = 0;
        const int64_t now = g_link->now ? g_link->now() : 0;
        if (now - g_lastService > kServiceInterval) {
            g_lastService = now;
            if (g_link->tick) g_link->tick();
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
    state.pauseRequested = false;
    state.mode = -1;
    g_CurrentFrame = f;
    return kStopWord;
}

uint8_t* VM_Break(uint32_t, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    const uint8_t* at = f->code + f->at;
    const VMBreakpoint* slot = VM_FindBreakpoint(at);
    bool pause = true;
    if (slot && slot->condition) {
        double value = 0;
        const bool evaluated = g_link && g_link->evaluateCondition &&
                               g_link->evaluateCondition(slot->condition, slot->conditionLength, &value);
        pause = !evaluated || value > 0.5;
    }
    const bool connected = VM_DebuggerConnected();
    if (pause && connected) Profiler::SetPaused(true);
    f->pc = f->at;
    VM_RestoreBreakpoints();
    if (pause && connected && g_link->pausedLoop) g_link->pausedLoop(f);

    // The restored instruction runs with its own word; the breakpoints are armed again afterwards,
    // also when it throws.
    struct Rearm {
        ~Rearm() {
            if (!(g_link && g_link->state && g_link->state->suspendBreakpoints)) VM_ArmBreakpoints();
        }
    } rearm;
    uint32_t word;
    std::memcpy(&word, f->code + f->pc, 4);
    f->at = f->pc;
    f->instruction = word;
    f->pc += int32_t(VM_InstructionSize(word));
    // A break the code itself holds (no slot replaced a word there) would only come back here.
    if (VM_Opcode(word) == OP_BREAK && VM_Immediate(word) == 0) return sp;
    return VM_OpcodeTable()[VM_HandlerSlot(word)](word, sp, f->code + f->at + 4, f);
}
