#pragma once
// The interpreter's run and call records. A run (one per nested interpreter entry) has its own VM
// stack; the call headers written on it hold the caller's state, and calls[] keeps each header's try
// records (newest first), calls[0] for the run's first header, which is never popped.
#include <cstdint>
#include <vector>

#include "runner/core/vm/vm_buffer.h"

class QBObjectBase;
struct CCode;
struct RValue;

struct VMTryRecord {
    VMTryRecord* previous = nullptr;  // the enclosing try of the same call; null: the outermost
    QBObjectBase* self = nullptr;     // self when the try began, put back when it catches
    QBObjectBase* other = nullptr;    // other when the try began, put back when it catches
    int32_t stackPosition = 0;        // from the stack base: just above the try_hook arguments
    int32_t catchTarget = -1;         // code offset, -1 none
    int32_t finallyTarget = -1;       // code offset, -1 none
    int32_t argCount = 0;             // the call's argument count when the try began
    int32_t argsOffset = 0;           // its arguments, as an offset from the stack base (the stack may move)
    int32_t gcContextDepth = 0;       // collector context entries below the try: a catch pops those above
};

struct VMCallHeader {
    VMTryRecord* tryRecord = nullptr;  // the innermost try of the call (owned, newest first); null: none
    bool profiled = false;             // the call opened a profiler mark
    bool linkedStatics = false;        // a constructor call set self's statics link (put back at return)
};

constexpr uint32_t VM_CALL_HEADER_MARKER = 0xAABBCCDD;

// Written on the VM stack directly below a call's arguments. Positions are offsets from the upper
// end of the stack memory, which moves when the stack grows.
struct VMStackHeader {
    uint32_t marker;                 // VM_CALL_HEADER_MARKER: a return checks that it found a header
    int32_t returnPc;                // the caller's pc after the call instruction
    int32_t callerArgCount;          // the caller's argument count
    int32_t callerFrameBase;         // -1: none (the run's first header)
    int32_t callerLocalsOwned;       // the caller's localsOwned
    int32_t callerArgs;              // the caller's arguments, as an offset from the stack base
    QBObjectBase* callerSelf;        // the caller's self
    QBObjectBase* callerOther;       // the caller's other
    CCode* callerCode;               // the caller's unit
    VMBuffer* callerBuffer;          // the caller's bytecode; null marks a broken header
    const void* callerLineTable;     // left zero: the line table is the unit's
    const char* callerSource;        // left zero: the source text is the unit's
    const char* callerName;          // the caller's name (static)
    void* reserved;                  // the try records are calls[] of the frame
    QBObjectBase* callerLocals;      // the caller's Locals object
    QBObjectBase* callerStatics;     // self's statics link before a constructor call changed it
    uint8_t pad[120 - 24 - 10 * 8];  // keeps the header 120 bytes, the size saved frames are read at
};
static_assert(sizeof(VMStackHeader) == 120);

struct VMExecFrame {
    VMExecFrame* innerRun = nullptr;  // never set: the inner run links to this one through enclosing
    VMExecFrame* enclosing = nullptr;  // the run that entered this one; null for the outermost
    uint8_t* stackMemory = nullptr;  // lower end
    int32_t stackSize = 0;  // bytes of stackMemory
    uint8_t* stackBase = nullptr;  // upper end: saved positions are offsets from here
    int32_t localsOwned = 1;       // 0: the run releases its Locals object
    QBObjectBase* locals = nullptr;  // the running function's Locals object; null when it has no locals
    QBObjectBase* self = nullptr;   // the running function's self
    QBObjectBase* other = nullptr;  // the running function's other
    CCode* unit = nullptr;  // the running function's unit
    VMBuffer* buffer = nullptr;  // its bytecode and tables
    const uint8_t* code = nullptr;  // code bytes (the instruction word at pc is loaded from here)
    int32_t codeSize = 0;  // bytes of code
    RValue* args = nullptr;  // the running function's arguments (on the stack for bytecode calls)
    int32_t argCount = 0;  // entries of args
    uint8_t* frameBase = nullptr;   // the innermost header
    uint8_t* stackStart = nullptr;  // the current function's empty stack: below its header and a zeroed guard
    const char* name = nullptr;  // the running function's name, for traces and error reports
    int32_t pc = 0;  // byte offset of the next instruction
    int32_t at = 0;  // offset of the instruction being executed
    int32_t index = 0;  // instruction number (plain loop)
    uint32_t instruction = 0;  // the word of the instruction being executed
    VMHandler* handlers = nullptr;  // the buffer's handler per instruction number
    int32_t* offsetMap = nullptr;  // byte offset / 4 -> instruction number; -1 inside an instruction
    std::vector<VMCallHeader> calls{1};  // calls[0] is the run's first header

    VMExecFrame() = default;
    VMExecFrame(const VMExecFrame&) = delete;
    VMExecFrame& operator=(const VMExecFrame&) = delete;
    ~VMExecFrame();
    int32_t CallDepth() const { return int32_t(calls.size()) - 1; }
    VMCallHeader& Current() { return calls.back(); }
};

// The innermost running frame is g_Core.exec.currentFrame (null outside bytecode).
// Links frame as the innermost run; Unlink puts the enclosing one back.
void VMFrame_Link(VMExecFrame* frame);
void VMFrame_Unlink(VMExecFrame* frame);
// Drops the newest call record of frame, freeing its try records.
void VMFrame_PopCall(VMExecFrame* frame);
// Returns from the newest bytecode call of frame: the caller's state comes back from the call's
// header and its arguments are released. Gives the slot that takes the call's result (null for a
// frame without a stack); the run's first header is never popped.
uint8_t* VM_ReturnFromCall(VMExecFrame* frame);
// Whether any header of any running frame has a try record with a catch or finally target.
bool VM_HasTryHandler();
