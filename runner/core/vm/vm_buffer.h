#pragma once
// One piece of bytecode with its pre-decoded dispatch tables: a handler per instruction (plus one)
// and a map from 4-byte code position to instruction number. Code entries over the same bytes share
// one set of tables through a cache keyed by the bytes' address. Main thread only.
#include <cstdint>
#include <string>

struct VMExecFrame;

// Every operation: (instruction word, stack pointer, the operand after the word, frame) -> the new
// stack pointer.
using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);

struct VMDispatchTables;

class VMBuffer {
public:
    // code stays the caller's (the loaded game data) unless ownsCode.
    VMBuffer(const uint8_t* code, int32_t size, int32_t localsCount, int32_t argumentWord, bool ownsCode = false);
    virtual ~VMBuffer();
    VMBuffer(const VMBuffer&) = delete;
    VMBuffer& operator=(const VMBuffer&) = delete;

    // Builds the tables, or takes those another buffer built over the same bytes; nothing when built.
    void BuildDispatch();
    // Lets go of the tables; the last buffer over the bytes frees them and drops the cache entry.
    void ReleaseDispatch();

    int32_t size = 0;               // bytes of code
    int32_t localsCount = 0;        // local variable slots a frame of the unit makes
    int32_t argumentWord = 0;       // low 13 bits: declared arguments; the bits above: code flags
    const uint8_t* code = nullptr;  // the instruction words; owned when m_ownsCode
    VMHandler* handlers = nullptr;  // per instruction number, the handler; null until BuildDispatch
    // byte offset / 4 -> instruction number, -1 inside one; null until BuildDispatch
    int32_t* offsetMap = nullptr;

private:
    VMDispatchTables* m_tables = nullptr;  // the shared tables handlers and offsetMap point into
    bool m_ownsCode = false;               // code was copied for this buffer and is freed with it
};

// Checks bytecode before it may run: whole instructions up to the end, known opcodes, the operands
// the operations read, branch targets on instruction starts inside the unit, the start offset, and
// string indices inside the game data's string table (stringCount entries). False with the reason.
bool VMBuffer_Check(const uint8_t* code, uint32_t size, uint32_t start, uint32_t stringCount, std::string* why);

// For code VMBuffer_Check accepted: true when every branch leads forward, so the code cannot loop
// by itself (an expression from outside the game). False with the reason.
bool VMBuffer_BranchesOnlyForward(const uint8_t* code, uint32_t size, std::string* why);

// The number of byte addresses with tables in the cache (tests).
int VMBuffer_CachedCount();
