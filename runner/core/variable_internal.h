#pragma once
// Helpers shared by the variable access files.
#include <cstdint>
#include <vector>

#include "runner/core/gc.h"
#include "runner/core/standins/instance_world.h"

class QBObjectBase;
struct RValue;

// Pushes a GC context for the scope (popped on unwinding too).
class GcContextScope {
public:
    explicit GcContextScope(QBObjectBase* object) { GC_PushContext(object); }
    ~GcContextScope() { GC_PopContext(1); }
    GcContextScope(const GcContextScope&) = delete;
    GcContextScope& operator=(const GcContextScope&) = delete;
};

// A target value as a target id: numbers truncated, int32, int64 and refs their low 32 bits.
int32_t Variable_TargetIdOf(const RValue* target);

// Skipped by target passes.
inline bool Variable_IsSkipped(QBObjectBase* instance) { return InstanceWorld_Get().Flags(instance) & INSTANCE_INACTIVE_MASK; }
// The live instance with that id (rejecting marked and rollback-destroyed ones), or null.
QBObjectBase* Variable_InstanceById(int32_t id);
// The instances of object k: own list, then pending object changes and (when asked) pending
// activations whose object is k or descends from it. fromPending tells which came from the lists.
struct ObjectInstance {
    QBObjectBase* instance;
    bool fromPending;
};
void Variable_InstancesOfObject(int32_t k, bool withActivations, std::vector<ObjectInstance>& out);
// The object name for messages ("(null)" when no object has that index).
const char* Variable_ObjectNameText(int32_t objectIndex);
// cell (released) becomes a new empty array held by owner.
void Variable_MakeEmptyArray(QBObjectBase* owner, RValue* cell);
// The member cell a quiet write uses (own cell, created when missing).
RValue* Variable_OwnCell(QBObjectBase* object, int32_t id);
