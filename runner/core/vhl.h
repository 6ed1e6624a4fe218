#pragma once
// The interface hand-written game code uses, written in the style of ahead-of-time compiled script
// code. A game registers its functions and variable links in tables at start-up:
//
//   static int32_t v_hp;                                   // member id of "hp"
//   RValue* vhl_Script_heal(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args) {
//       VHL_TRACE("vhl_Script_heal");
//       vhl::SetReal(self, v_hp, vhl::Real(self, v_hp) + vhl::ArgReal(argc, args, 0));
//       return result;
//   }
//   const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_heal)};
//   const VhlVariableLink kVariables[] = {{"hp", &v_hp}};
//
// Start-up calls Vhl_RegisterFunctions and Vhl_RegisterVariables with those tables before it links
// scripts, events and rooms by name.
#include <cstdint>

#include "runner/core/compiled_functions.h"
#include "runner/core/gc.h"
#include "runner/core/object.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/stack_trace.h"

// A row of the game's compiled-function table.
struct VhlFunction {
    const char* name;  // the function's name as the game data's code index names it
    void* function;    // the compiled function
};
#define VHL_FN(fn) VhlFunction{#fn, reinterpret_cast<void*>(&fn)}

// A variable the game code names: start-up writes the variable id into *id.
struct VhlVariableLink {
    const char* name;  // the variable's name
    int32_t* id;       // where start-up writes its id (the game code's global)
};

// Appends the rows to the compiled-function table (in order: their positions are the code indices).
void Vhl_RegisterFunctions(const VhlFunction* rows, int count);
template <int N>
void Vhl_RegisterFunctions(const VhlFunction (&rows)[N]) {
    Vhl_RegisterFunctions(rows, N);
}
// Resolves each link's name to a variable id now (built-in row, else the code variable list).
void Vhl_RegisterVariables(const VhlVariableLink* rows, int count);
template <int N>
void Vhl_RegisterVariables(const VhlVariableLink (&rows)[N]) {
    Vhl_RegisterVariables(rows, N);
}

// A trace frame for the enclosing function; VHL_LINE records the line being run.
#define VHL_TRACE(name) TraceFrameGuard vhl_trace_frame_(name)
#define VHL_LINE(n) vhl_trace_frame_.SetLine(n)

namespace vhl {

// Brackets stores into owner with the collector's write-barrier context.
class WriteScope {
public:
    explicit WriteScope(QBObjectBase* owner) { GC_PushContext(owner); }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    ~WriteScope() { GC_PopContext(1); }
};

// Member id's cell for reading (own, else inherited; created unset when missing). The cell itself:
// copy an array out of it with Read, so that the copy is not written in place later.
inline RValue* Get(QBObjectBase* object, int32_t id) { return object->LookupVar(id); }
inline double Real(QBObjectBase* object, int32_t id) { return RValue_ToReal(Get(object, id)); }

// Arrays are copy-on-write by owner: while game code runs, the running frame's self is the owner
// token (CCode::Run and the script and method calls set it), and while a member is accessed the
// object holding it is. These go through the runtime's variable access so that rule holds:
//   var local = other.list;  ->  LocalValue local = vhl::Read(other, v_list);
//   local[0] = 9;            ->  vhl::SetIndex(local, 0, num);   (copies other's array first)
//   other.list[0] = 9;       ->  vhl::SetIndex(other, v_list, 0, num);
// object.id (built-in rows on instances, members along the prototype chain; unset when missing).
LocalValue Read(QBObjectBase* object, int32_t id);
// object.id[i]; an index error is raised as a runtime error.
LocalValue ReadIndex(QBObjectBase* object, int32_t id, int32_t i);
// object.id = value and object.id[i] = value, under the write barrier.
void Set(QBObjectBase* object, int32_t id, const RValue& value);
void SetReal(QBObjectBase* object, int32_t id, double value);
void SetString(QBObjectBase* object, int32_t id, const char* text);
void SetIndex(QBObjectBase* object, int32_t id, int32_t i, const RValue& value);
// local[i] = value for a local variable: a local that is not an array becomes one; an array
// shared with an owner other than the running frame is copied before the store.
void SetIndex(LocalValue& local, int32_t i, const RValue& value);
// local[i]; an index error is raised as a runtime error.
LocalValue Index(LocalValue& local, int32_t i);

// Argument i, or undefined when the caller passed fewer.
const RValue& Arg(int argc, RValue** args, int i);
inline double ArgReal(int argc, RValue** args, int i) { return RValue_ToReal(&Arg(argc, args, i)); }

// The global object ("global." in script code).
QBObjectBase* Global();

}  // namespace vhl
