/*
 * Recycles objects through one doubly linked list per kind, with the list heads held in the core
 * state. ObjectPool_Alloc pops a head or constructs a new object and resets its header fields
 * either way, while Push and Splice put released objects in front, so the latest one released goes
 * out first. Pooled objects are really deleted only in Clear and TrimFor.
 */
#include "runner/core/object_pool.h"

#include "runner/core/core_state.h"
#include "runner/core/gc.h"
#include "runner/core/object.h"
#include "runner/core/struct_init.h"
#include "runner/core/base/timing.h"

namespace {
CoreState& PoolCore() { return Core_State(); }

bool ValidKind(int kind) { return kind >= 0 && kind < OBJECT_KIND_COUNT; }
}  // namespace

QBObjectBase* ObjectPool_Alloc(uint32_t slotCount, uint32_t defaultMemberKind, int kind) {
    // A kind out of range has no list: such an object is always constructed here, and
    // ObjectPool_Push ignores it later.
    QBObjectBase* o = ValidKind(kind) ? PoolCore().objectPools[kind] : nullptr;
    if (o) {
        PoolCore().objectPools[kind] = o->poolNext;
        if (o->poolNext) o->poolNext->poolPrev = nullptr;
    } else {
        o = new QBObjectBase(slotCount, defaultMemberKind);
    }
    o->slotCount = slotCount;
    o->defaultMemberKind = defaultMemberKind;
    o->kind = kind;
    o->poolNext = o->poolPrev = nullptr;
    o->prototype = nullptr;
    o->outerScope = nullptr;
    o->className = nullptr;
    o->getOwnProperty = nullptr;
    o->deleteProperty = nullptr;
    o->defineProperty = nullptr;
    // The capacity only grows: a recycled object with 16 slots that is asked for 4 keeps 16.
    if (o->slotCapacity < slotCount) o->slotCapacity = slotCount;
    // Find trusts the hash entries without looking at the count, so entries left by a retired map
    // would make the new owner see members of the previous one.
    if (o->members) o->members->Reuse();
    GC_RegisterNew(o);
    // Assigned rather than or-ed, which drops the flags of the former use.
    o->flags = OBJECT_FLAG_EXTENSIBLE;
    return o;
}

QBObjectBase* ObjectPool_NewStruct() {
    QBObjectBase* o = ObjectPool_Alloc(PoolCore().defaultMemberCount, OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_STRUCT);
    Struct_InitObject(o);
    return o;
}

void ObjectPool_Push(QBObjectBase* object) {
    if (!object || !ValidKind(object->kind)) return;
    QBObjectBase*& head = PoolCore().objectPools[object->kind];
    object->poolPrev = nullptr;
    object->poolNext = head;
    if (head) head->poolPrev = object;
    head = object;
}

void ObjectPool_Splice(int kind, QBObjectBase* head, QBObjectBase* tail) {
    if (!ValidKind(kind) || !head || !tail) return;
    // Only the outer links are set here; the chain's inner poolNext and poolPrev links must
    // already be right. Chain A, B before list C gives A, B, C.
    tail->poolNext = PoolCore().objectPools[kind];
    if (PoolCore().objectPools[kind]) PoolCore().objectPools[kind]->poolPrev = tail;
    head->poolPrev = nullptr;
    PoolCore().objectPools[kind] = head;
}

void ObjectPool_Clear() {
    for (QBObjectBase*& head : PoolCore().objectPools) {
        while (head) {
            QBObjectBase* next = head->poolNext;
            delete head;
            head = next;
        }
    }
}

int64_t ObjectPool_TrimFor(int64_t budget) {
    const int64_t start = Timing_GetTime();
    bool exceeded = false;
    for (QBObjectBase*& head : PoolCore().objectPools) {
        int deleted = 0;
        while (head && !exceeded) {
            QBObjectBase* next = head->poolNext;
            delete head;
            head = next;
            if (head) head->poolPrev = nullptr;
            // The count restarts with each list, so a list of seven is deleted without reading the
            // clock. The budget can be overrun by the deletions since the last check; the result
            // is then 0.
            if (++deleted % 8 == 0 && Timing_GetTime() - start > budget) exceeded = true;
        }
        if (exceeded) break;
    }
    const int64_t left = budget - (Timing_GetTime() - start);
    return left > 0 ? left : 0;
}

int ObjectPool_Count(int kind) {
    int n = 0;
    for (QBObjectBase* o = ValidKind(kind) ? PoolCore().objectPools[kind] : nullptr; o; o = o->poolNext) ++n;
    return n;
}

uint32_t ObjectPool_DefaultMemberCount() { return PoolCore().defaultMemberCount; }
void ObjectPool_SetDefaultMemberCount(uint32_t count) { PoolCore().defaultMemberCount = count; }
