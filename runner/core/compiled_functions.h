#pragma once
// The compiled-function table: every function of the ahead-of-time game code ("vhl_Script_...",
// "vhl_Object_<object>_<event>_<n>", "vhl_GlobalScript_...", "vhl_RoomCC_...") registered by
// name, so start-up links scripts, events and rooms to them by name. A row's position is the code
// index that native code units and script records refer to.
#include <cstdint>

class QBObjectBase;
struct CCode;
struct RValue;

// Scripts and global scripts: (self, other, result, argument count, argument pointers).
using CompiledRoutine = RValue* (*)(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args);
// Events, room and instance creation code: (self, other, the running unit, result).
using CompiledEventRoutine = void (*)(QBObjectBase* self, QBObjectBase* other, CCode* code, RValue* result);

struct CompiledFunctionEntry {
    const char* name;  // constant text, not copied
    void* function;    // a CompiledRoutine or CompiledEventRoutine, chosen by the name's prefix
    int32_t* idSlot;   // receives the function id at link time (may be null)
};

// Appends a row and returns its position.
int CompiledFunctions_Add(const char* name, void* function, int32_t* idSlot = nullptr);
// The last row named exactly name, -1 when none.
int CompiledFunctions_Find(const char* name);
// The row at index, null outside the table.
const CompiledFunctionEntry* CompiledFunctions_Get(int index);
// The row holding function, -1 when none.
int CompiledFunctions_FindByFunction(const void* function);
int CompiledFunctions_Count();
// Empties the table (the runner's restart and tests).
void CompiledFunctions_Clear();

// True for names of script-style functions: "vhl_Script" or "vhl_GlobalScript" prefixes.
bool CompiledFunctions_IsScriptName(const char* name);
