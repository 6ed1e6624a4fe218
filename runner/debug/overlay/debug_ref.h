#pragma once
// Debug references: what a debug-view control reads and writes every frame. A reference names a
// variable of an owner (held weakly: a collected owner makes the reference unreadable), an element
// or member of what another reference reads, or the element whose index a second reference reads.
// The table only grows; a reference is addressed by its index. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

class CWeakRef;
class QBObjectBase;
struct RValue;

struct DebugRef {
    int32_t left = -1;    // base reference, or -1
    int32_t right = -1;   // index source reference, or -1
    CWeakRef* owner = nullptr;  // held weakly, so a debug view never keeps the game's objects alive
    int32_t slot = -1;          // the variable's slot in its owner or in what left reads
    int32_t index = INT32_MIN;  // none
    std::string label;          // "name", "name@index", "name@<label of right>": the control label default
};

// The five makers; each gives the new reference's index.
int32_t DebugRefs_Create(const char* name, QBObjectBase* owner, int32_t slot, int32_t index);
int32_t DebugRefs_CreateIndexedByRef(const char* name, QBObjectBase* owner, int32_t slot, int32_t indexRef);
int32_t DebugRefs_CreateElement(int32_t base, int32_t index);
int32_t DebugRefs_CreateMember(int32_t base, int32_t slot, int32_t index);
int32_t DebugRefs_CreateElementByRef(int32_t base, int32_t indexRef);
int32_t DebugRefs_Count();
// Null outside the table.
const DebugRef* DebugRefs_At(int32_t ref);
// Drops every reference (a new run).
void DebugRefs_Reset();

// Reads into out (released first); false when the reference cannot be read (out is then unset).
// Reading never raises: a failure of the variable access counts as unreadable.
bool DebugRef_Get(int32_t ref, RValue* out);
// Writes value through the reference; false where reading would fail.
bool DebugRef_Set(int32_t ref, const RValue* value);

// Runs f with the error raiser quiet; false when f reported an error or threw one.
bool Debug_Quietly(const std::function<void()>& f);
