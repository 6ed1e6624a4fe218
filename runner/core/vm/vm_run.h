#pragma once
// Running a bytecode unit: one frame on a private VM stack, the fetch-dispatch loops, stack growth
// and the interpreter's error report. Main thread only.
#include <cstdint>

class QBObjectBase;
struct CCode;
struct RValue;
struct VMExecFrame;

constexpr int32_t VM_STACK_SIZE = 32768;
constexpr int32_t VM_STACK_GROWTH = 16384;
constexpr int32_t VM_STACK_MARGIN = 1024;
// Zeroed bytes between a function's header and its evaluation stack: an operation of damaged code
// that takes more than was pushed reads zeros (numbers) there, never the header, and the loop then
// reports the underflow. Larger than any one operation takes.
constexpr int32_t VM_STACK_GUARD = 64;

// Runs code's bytecode for (self, other): the caller's argc arguments are seen as the run's
// arguments (changes are copied back), locals is the Locals object to use (null: one is made when
// the unit has locals), result receives the value left on top of the stack when there is one.
void VM_RunCode(CCode* code, QBObjectBase* self, QBObjectBase* other, RValue* result, QBObjectBase* locals,
                int argc, RValue* args);

// The interpreter's error report. While errors are suppressed it ends the running unit silently and
// returns (the handler completes its instruction with what it has); otherwise the report is raised
// as the engine exception, or, when it cannot be thrown, the process ends.
void VM_Error(VMExecFrame* frame, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The error of an operation that would take more than the unit pushed (damaged code); the loop
// checks after every instruction, operations that could take more than the guard check before.
void VM_StackUnderflow(VMExecFrame* frame);

// Adds VM_STACK_GROWTH bytes below the stack's contents; returns sp moved with them.
uint8_t* VM_GrowStack(VMExecFrame* frame, uint8_t* sp);

// Calls bytecode unit code from the running one: argc arguments at args (argument 0 first; missing
// declared ones are added as undefined), self replaces the frame's self when not null. Writes the
// call header below the arguments and returns the callee's empty stack.
uint8_t* VM_CallScript(CCode* code, int32_t argc, uint8_t* args, VMExecFrame* frame, QBObjectBase* self);

// The unit's statics struct, made on first need and named after the unit; a script's unit shares
// it with the script record.
QBObjectBase* VM_UnitStatics(CCode* code);

// Releases the Locals object the frame's current function owns.
void VM_ReleaseLocals(VMExecFrame* frame);

// The run loop in use: the debugger loop while a debugger is connected or the profiler is active.
bool VM_DebugLoopWanted();
