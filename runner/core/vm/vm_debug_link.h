#pragma once
// What the interpreter needs of the debugger link, registered into it from above: the paused loop,
// the regular service, condition evaluation, the clock, and the link's own step controls, which
// the interpreter reads and, when it breaks, clears. Nothing installed: no debugger is connected.
// Main thread only.
#include <cstdint>

struct VMExecFrame;

// The debugger's controls (owned by the link).
struct VMStepState {
    bool connected = false;           // a debugger is attached
    int32_t mode = -1;                // -1 none, 0 step into, 1 step over, 2 step out
    const char* source = nullptr;     // recorded with the step request
    int32_t line = -1;                // the source line the step started on; -1: none
    int32_t depth = 0;                // the call depth the step started at (step over and out compare it)
    bool pauseRequested = false;      // the debugger asked to pause at the next instruction
    bool suspendBreakpoints = false;  // breakpoints are not armed again after a pause
};

struct VMDebugLink {
    VMStepState* state = nullptr;  // the controls; null while no link is installed
    // Holds the game while the debugger inspects it; frame is where the interpreter stopped.
    void (*pausedLoop)(VMExecFrame* frame) = nullptr;
    // Keeps the link serviced during long scripts.
    void (*tick)() = nullptr;
    // Evaluates a breakpoint condition; false when the evaluation raised an error.
    bool (*evaluateCondition)(const uint8_t* bytes, int32_t length, double* result) = nullptr;
    // Microseconds.
    int64_t (*now)() = nullptr;
};

// Installs the link (null: none); the table is kept, not copied.
void VM_InstallDebugLink(const VMDebugLink* link);
const VMDebugLink* VM_DebugLink();
// A link is installed and says a debugger is connected.
bool VM_DebuggerConnected();

// The debugger loop's checks after each fetch: the regular service, stepping and pause requests.
// Returns the word to run: the fetched one, or a break when the interpreter is to stop here.
uint32_t VM_DebugCheck(VMExecFrame* frame, uint32_t word);
// Zeroes the instruction counter and the last service time (start-up).
void VM_ResetDebugCounters();

// The source line of the frame's current instruction (-1 without lines) and its source text.
int32_t VM_FrameLine(const VMExecFrame* frame, const char** source);
// The depth of the running code: over the frame chain, each run's nested calls + 1.
int32_t VM_CallDepth();

// The break instruction's sub-operation 0: a hit breakpoint, a step or a pause request.
uint8_t* VM_Break(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
