#pragma once
// Scripts: the game's named functions. The script table maps script indices (function ids
// 100000 + index) to records that point at a compiled function (native mode) or at a code unit.
// Main thread only.
#include <cstdint>
#include <vector>

#include "runner/core/compiled_functions.h"

class QBObjectBase;
struct CCode;
struct RValue;
struct RValueArray;

constexpr int32_t kScriptIdBase = 100000;
// Bit 31 of a script's code index: its methods get the constructor flag.
constexpr int32_t kScriptCodeIndexConstructor = int32_t(0x80000000u);

struct CScript {
    CScript() = default;
    virtual ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    CCode* GetCode() const { return code; }
    // Native mode: the compiled-function row of the code index; otherwise a code unit for it.
    // False when neither exists.
    bool PrepareCode();
    // The script's statics struct (class name = the script's name), made on first use.
    QBObjectBase* GetStatics();

    CCode* code = nullptr;                              // bytecode mode
    const CompiledFunctionEntry* compiled = nullptr;    // compiled mode
    QBObjectBase* statics = nullptr;  // the script's statics struct; null until asked for
    int32_t codeIndex = -1;  // the code index it runs; -1: none (the script does nothing)
    char* name = nullptr;  // owned copy of the script's name
};

// One record of the script chunk; present false for an empty slot.
struct ScriptChunkEntry {
    // Whether the slot holds a script; an empty slot keeps later indices in place.
    bool present = false;
    const char* name = "";  // the script's name, in the game data's strings
    int32_t codeIndex = -1;  // the code index the script runs; -1: none
};

// Deletes every record and name and empties the table (Script_Init prints its console line).
void Script_Init();
void Script_Free();
// Sizes the table to entries.size() and makes a record for each present entry.
void Script_Load(const std::vector<ScriptChunkEntry>& entries);
// Appends a record (name copied, code index as given) and returns its index.
int Script_Add(const char* name, int32_t codeIndex);
// Prepares every record (compiled rows or code units) and runs the global-script init units; a
// record that cannot be prepared raises "COMPILATION ERROR in Script: %s\n%s" and gives false.
bool Script_Prepare(const std::vector<int32_t>& globalInitCodeIndices = {});
// Runs after the records are prepared and before the global-script init units (the debugger link
// waits there for a debugger that was asked for); installed from above, null for none.
using ScriptStartHook = void (*)();
void Script_SetBeforeGlobalInit(ScriptStartHook hook);

CScript* Script_GetByIndex(int index);
// id minus 100000 when id >= 100000; true when that index has a record.
bool Script_Exists(int id);
int Script_GetCount();
// Exact name, last index first, over existing records; -1 when none.
int Script_IndexByName(const char* name);
// 100000 + the index of the last record named "vhl_Script_<name>" or name; -1 when none.
int Script_Find(const char* name);
// The name without "vhl_Script_"; "<undefined>" for an invalid id. Accepts an index or an id.
const char* Script_GetName(int id);
CScript* Script_FindByFunction(const void* function);
CScript* Script_FindByCodeIndex(int32_t codeIndex);
void Script_ListIds(std::vector<int32_t>& out);

// Calls function id (a script or a built-in) with values; false for an unknown id.
bool Script_CallById(int id, QBObjectBase* self, QBObjectBase* other, int argc, RValue* result, RValue* values);
bool Script_CallByIdWithArray(int id, QBObjectBase* self, QBObjectBase* other, int argc, RValue* result, RValueArray* array);

// The statics struct of script id (null below 100000), made on first use and cached.
QBObjectBase* Script_GetStatics(int id);
// A new statics struct: class name (or "[[Method]]"), the shared method prototype, a GC root.
QBObjectBase* Statics_Create(const char* className);
// The statics struct of a constructor known only by its name (class name: the name, which must
// outlive the game), made on first use; forgotten with the script table when the game ends.
QBObjectBase* Statics_ForName(const char* name);
