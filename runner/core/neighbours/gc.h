#pragma once
// Garbage-collector hooks that values and arrays call, until the collector lands. The null
// implementation records no barriers, keeps a real context stack (so pairing can be checked),
// and makes array handles that are never collected.
class QBObjectBase;
struct RValueArray;

// The collector's handle of one array; it owns the record.
struct GCArrayThing;

// To be called whenever a reference to target is stored in owner (null owner: nothing recorded).
void GC_WriteBarrier(QBObjectBase* owner, QBObjectBase* target);
void GC_WriteBarrier(QBObjectBase* owner, GCArrayThing* target);
void GC_WriteBarrier(GCArrayThing* owner, GCArrayThing* target);
// The object (or array handle) that generic value copies treat as the owner of the copy.
void GC_PushContext(QBObjectBase* object);
void GC_PushContext(GCArrayThing* handle);
// Pops n entries; the count left, floored at 0.
int GC_PopContext(int n = 1);
// The top of the context stack, null when empty.
QBObjectBase* GC_CurrentContext();
// Depth of the context stack (tests).
int GC_ContextDepth();

// A new handle with its zeroed array record; the record's handle field points back at it.
GCArrayThing* GCArrayThing_New();
// The record a handle owns.
RValueArray* GCArrayThing_Array(GCArrayThing* handle);
