#pragma once
// The interpreter's run and call records as the script exceptions use them. A run (one per
// nested interpreter entry) holds its call headers, the first one never popped; each header keeps
// a list of try records, newest first.
#include <cstdint>
#include <vector>

class QBObjectBase;
struct RValue;

struct VMTryRecord {
    VMTryRecord* previous = nullptr;
    QBObjectBase* self = nullptr;
    QBObjectBase* other = nullptr;
    int32_t stackPosition = 0;   // from the stack base: just above the try_hook arguments
    int32_t catchTarget = -1;    // code offset, -1 none
    int32_t finallyTarget = -1;  // code offset, -1 none
    int32_t argCount = 0;
    int32_t argsOffset = 0;
    int32_t gcContextDepth = 0;
};

struct VMCallHeader {
    VMTryRecord* tryRecord = nullptr;
};

struct VMExecFrame {
    VMExecFrame* innerRun = nullptr;
    VMExecFrame* enclosing = nullptr;
    QBObjectBase* self = nullptr;
    QBObjectBase* other = nullptr;
    uint8_t* stackBase = nullptr;
    RValue* args = nullptr;
    int32_t argCount = 0;
    int32_t pc = 0;
    uint32_t instruction = 0;
    const uint8_t* code = nullptr;  // code bytes (the instruction word at pc is loaded from here)
    int32_t codeSize = 0;
    std::vector<VMCallHeader> calls{1};  // calls[0] is the run's first header

    VMExecFrame() = default;
    VMExecFrame(const VMExecFrame&) = delete;
    VMExecFrame& operator=(const VMExecFrame&) = delete;
    ~VMExecFrame();
    int32_t CallDepth() const { return int32_t(calls.size()) - 1; }
    VMCallHeader& Current() { return calls.back(); }
};

// The innermost running frame (null outside bytecode).
extern VMExecFrame* g_CurrentFrame;
// Links frame as the innermost run; Unlink puts the enclosing one back.
void VMFrame_Link(VMExecFrame* frame);
void VMFrame_Unlink(VMExecFrame* frame);
// Pops the newest call of frame, freeing its try records.
void VM_ReturnFromCall(VMExecFrame* frame);
// Whether any header of any running frame has a try record with a catch or finally target.
bool VM_HasTryHandler();
