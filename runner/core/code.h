#pragma once
// Code units: the runtime's handle on one piece of game code (a script, an object event, a room's
// or an instance's creation code). A unit is a native function of the compiled-function table, a
// bytecode body of the game data's code chunk (run by the interpreter) or a constant value.
// Every constructed unit is on the code list until it is destroyed. Main thread only.
#include <cstdint>

#include "runner/core/compiled_functions.h"
#include "runner/core/memory_manager.h"
#include "runner/core/rvalue.h"

class QBObjectBase;
class VMBuffer;
struct CodeLineTable;

constexpr int32_t CODE_KIND_EVENT = 1;
constexpr int32_t CODE_KIND_SCRIPT = 2;
constexpr int32_t CODE_KIND_CONSTANT = 3;
// Flag bit 31: the unit is a constructor.
constexpr uint32_t CODE_FLAG_CONSTRUCTOR = 0x80000000u;
// The unit's bytecode came from outside the game (a debugger's expression): its own try blocks
// are not kept, since their handler offsets would be the sender's to choose.
constexpr uint32_t CODE_FLAG_NO_TRY_BLOCKS = 0x40000000u;

struct CCode : public ManagedAlloc {
    // index bit 31 becomes flag bit 31; bits 0-30 the code index. A code index inside the
    // compiled-function table makes a native unit of that row; else a row of the loaded bytecode
    // (not refused by the load checks) makes a bytecode unit; any other has no name and runs
    // nothing. kind is stored plus 1 (0: event, 1: script, 2: constant).
    CCode(int32_t index, int32_t kind);
    virtual ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    // The unit's own statics struct, made on first use.
    QBObjectBase* GetStatics();
    // Runs the unit's body for (self, other) as one function frame: self is the owner token and the
    // unit the running unit (both restored afterwards, also while an engine exception unwinds), and
    // the unit is the error report's code unit. Native scripts receive the arguments; native events
    // get the unit. A bytecode body runs in the interpreter (result: the value left on top).
    void Run(QBObjectBase* self, QBObjectBase* other, RValue* result, QBObjectBase* locals, int argc, RValue* args);

    CCode* next = nullptr;  // the next unit on the code list (newest first)
    int32_t kind = 0;       // CODE_KIND_*: the constructor's kind plus 1
    const char* source = "";  // never set by the loader; kept in the record's layout ("" always)
    RValue constant;                           // kind 3 only
    VMBuffer* buffer = nullptr;                // bytecode body
    const CodeLineTable* lineTable = nullptr;  // from the debug file, when it has the unit's lines
    const char* debugSource = "";               // the unit's source text ("" without one)
    const char* name = nullptr;  // the function's or bytecode row's name (static); null: runs nothing
    int32_t index = 0;  // code index without bit 31; -1 for a unit made from no index
    const CompiledFunctionEntry* compiled = nullptr;  // native body; null for bytecode and constants
    int32_t start = 0;  // native: 1 for script-style names, else 0; bytecode: first instruction
    int32_t localsCount = 0;  // bytecode: local variable slots a frame makes
    int32_t argCount = 0;  // bytecode: declared arguments (low 13 bits of the argument word)
    uint32_t flags = 0;  // CODE_FLAG_*, and the argument word's bits above 13
    // the unit's statics struct; null until asked for (collector-rooted there)
    QBObjectBase* statics = nullptr;
};

// A constant-value unit (kind 3) holding a copy of value.
CCode* Code_NewConstant(const RValue* value);

// The code list: every live unit, newest first.
CCode* Code_CodeList();
int Code_CodeListCount();

// The code table (units by position): Code_AddUnit appends a unit for code index (null for -1),
// Code_GetByIndex reads it back (null outside), Code_FreeTable deletes them all.
int Code_AddUnit(int32_t codeIndex, int32_t kind);
CCode* Code_GetByIndex(int index);
int Code_TableCount();
void Code_FreeTable();

// Runs code for (self, other) into result; always true. Native scripts get no arguments; native
// events get the unit; bytecode gets the current arguments; a constant unit copies its value into
// result.
bool Code_Execute(QBObjectBase* self, QBObjectBase* other, CCode* code, RValue* result);
// A profiler, when installed, hears of every unit Code_Execute runs and how long it took (inclusive
// of what it called), in nanoseconds. Null (the default) costs one test per run.
using CodeProfileHook = void (*)(const CCode* code, int64_t nanoseconds);
void Code_SetProfileHook(CodeProfileHook hook);
// Thin callers used by event dispatch, room start and script preparation.
bool Code_ExecuteChecked(QBObjectBase* self, QBObjectBase* other, CCode* code, RValue* result);

// The switches and the running unit and arguments are g_Core.exec (runner/core/core_values.h);
// CurrentArgsScope (runner/core/current_args.h) installs arguments for a scope.

// A "Locals" object of n slots (null for n <= 0).
QBObjectBase* Locals_Create(int n);
