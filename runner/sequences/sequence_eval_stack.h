#pragma once
// The sequence objects on the path being evaluated, innermost last.
#include <cstdint>

#include "runner/core/containers/chash_map.h"

class QBObjectBase;

// The objects from a playing sequence down to one channel of one key (through nested sequences):
// the key of a playing instance's per-path maps. A path from CopyPath owns its array.
struct SequencePath {
    int32_t count = 0;               // entries, outermost object first
    QBObjectBase** items = nullptr;  // not owned for the live stack's view; owned by a copied path
};
SequencePath SequenceEvalStack_CopyPath();
void SequencePath_Free(SequencePath* path);

// Path keys: hashed by rotating each entry's low 32 bits by its place, equal by count and entries;
// a map keeps its own copy of every key.
struct SequencePathKey {
    static uint32_t Hash(const SequencePath& path);
    static bool Equals(const SequencePath& a, const SequencePath& b);
    static SequencePath Copy(const SequencePath& path);
    static void Release(SequencePath* path) { SequencePath_Free(path); }
};
template <class V>
using SequencePathMap = CHashMap<SequencePath, V, SequencePathKey>;

// Appends object; answers value unchanged so that it can wrap an expression.
template <class T>
T SequenceEvalStack_Push(T value, QBObjectBase* object);
void SequenceEvalStack_PushObject(QBObjectBase* object);
// Removes the last entry; the count never goes below 0.
void SequenceEvalStack_Pop();
int32_t SequenceEvalStack_Count();
QBObjectBase* SequenceEvalStack_At(int32_t i);

template <class T>
T SequenceEvalStack_Push(T value, QBObjectBase* object) {
    SequenceEvalStack_PushObject(object);
    return value;
}
