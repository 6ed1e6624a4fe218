/*
 * Implements how script objects store, find and release their members. Reads through LookupVar may
 * walk the prototype chain, while the setters work on the object's own map and release a cell's
 * old value before storing the new one. An object is released either by Free, which may call its
 * script dispose method, or by FreeOnThread, which passes strings and arrays to a deferred list.
 * Both routes share the same map-release code and the rule that a map is kept for reuse just at
 * capacity 8.
 */
#include "runner/core/object.h"

#include "runner/core/gc.h"
#include "runner/core/gc_deferred.h"
#include "runner/core/gc_internal.h"
#include "runner/core/method.h"
#include "runner/core/variable_names.h"
#include "runner/core/nursery.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/value_cell_pool.h"
#include "runner/core/weak_ref.h"

QBObjectBase::QBObjectBase(uint32_t slotCount_, uint32_t defaultMemberKind_)
    : slotCount(slotCount_), slotCapacity(slotCount_), birthStamp(GC_CycleStamp()), defaultMemberKind(defaultMemberKind_) {}

QBObjectBase::~QBObjectBase() {
    if (members) ReleaseMemberMap(false, nullptr);
    VH_FREE(weakRefs);
    weakRefs = nullptr;
    weakRefCount = 0;
}

// A spare kept by the map is preferred over a pool allocation, and ValueCellPool_TakeKept balances
// the count that MemberMap_Retire reported. Either kind of cell may hold stale contents, so all
// three fields are set.
RValue* QBObjectBase::NewCell() {
    auto* cell = members ? members->SpareCell() : nullptr;
    if (cell) ValueCellPool_TakeKept();
    else cell = static_cast<RValue*>(ValueCellPool_Alloc());
    cell->i64 = 0;
    cell->flags = 0;
    cell->kind = defaultMemberKind;
    return cell;
}

RValue* QBObjectBase::GetOrAddHashedMember(int id) {
    if (id < 0) return nullptr;
    // Capacity 8 is the size that the release code checks for when it decides whether a map can be
    // reused, so the two must change together.
    if (!members) members = new MemberHashMap(8);
    RValue* cell = members->Find(id);
    if (!cell) {
        cell = NewCell();
        members->Insert(id, cell);
    }
    return cell;
}

RValue* QBObjectBase::GetOwnVar(int id) { return GetOrAddHashedMember(id); }

RValue* QBObjectBase::FindHashedMember(int id) const { return members && id >= 0 ? members->Find(id) : nullptr; }

// A hit on a prototype returns the prototype's own cell, so writing through the result would
// change every object that inherits it; writers use GetOwnVar. A miss is not free of side effects:
// it adds an own member.
RValue* QBObjectBase::LookupVar(int id) {
    if (id < 0) return nullptr;
    if (!members) members = new MemberHashMap(8);
    RValue* cell = members->Find(id);
    if (!cell) {
        for (QBObjectBase* p = prototype; p && !cell; p = p->prototype) cell = p->FindHashedMember(id);
        if (!cell) {
            cell = NewCell();
            members->Insert(id, cell);
        }
    }
    if (RValue_HoldsProperty(cell)) {
        auto* temp = static_cast<RValue*>(Nursery_Alloc(sizeof(RValue)));
        RValue_InitUnset(temp);
        temp->flags = 0;
        // The getter is read for this object even when the property cell was found on a prototype.
        RValue_ReadArrayElement(temp, cell, this, ARRAY_INDEX_WHOLE);
        return temp;
    }
    return cell;
}

RValue* QBObjectBase::GetOrAddMember(const char* name) { return GetOrAddHashedMember(Variable_FindOrAddName(name)); }

RValue* QBObjectBase::FindMember(const char* name) const { return FindHashedMember(Variable_FindByName(name)); }

bool QBObjectBase::HasMember(const char* name) const {
    RValue* cell = FindMember(name);
    // A cell that LookupVar added on a miss normally stays unset, and so does not count as a
    // member here.
    return cell && RValue_Kind(cell) != KIND_UNSET;
}

// An object that is not extensible refuses updates to existing members as well as new ones, since
// the flag is tested before any lookup.
RValue* QBObjectBase::SetterCell(const char* name) { return IsExtensible() ? GetOrAddMember(name) : nullptr; }
RValue* QBObjectBase::SetterCellById(int id) { return IsExtensible() ? GetOrAddHashedMember(id) : nullptr; }

namespace {
void StoreNumber(RValue* cell, double value, uint32_t kind, uint32_t flags) {
    // A refused setter arrives here as a null cell, which lets the one-line setters below skip
    // their own check.
    if (!cell) return;
    RValue_Release(cell);
    cell->real = value;
    cell->flags = flags;
    cell->kind = kind;
}
}  // namespace

void QBObjectBase::SetSlotInt(int id, int value, uint32_t f) { StoreNumber(SetterCellById(id), value, KIND_NUMBER, f); }
void QBObjectBase::SetSlotReal(int id, double value, uint32_t f) { StoreNumber(SetterCellById(id), value, KIND_NUMBER, f); }
void QBObjectBase::SetSlotBool(int id, bool value, uint32_t f) { StoreNumber(SetterCellById(id), value ? 1.0 : 0.0, KIND_BOOL, f); }
void QBObjectBase::SetMemberInt(const char* name, int value, uint32_t f) { StoreNumber(SetterCell(name), value, KIND_NUMBER, f); }
void QBObjectBase::SetMemberReal(const char* name, double value, uint32_t f) { StoreNumber(SetterCell(name), value, KIND_NUMBER, f); }
void QBObjectBase::SetMemberBool(const char* name, bool value, uint32_t f) {
    StoreNumber(SetterCell(name), value ? 1.0 : 0.0, KIND_BOOL, f);
}

void QBObjectBase::SetMemberString(const char* name, const char* text, uint32_t f) {
    RValue* cell = SetterCell(name);
    if (!cell) return;
    // The old value goes first, so text must not point into the string this cell holds.
    RValue_Release(cell);
    RValue_InitString(cell, text);
    cell->flags = f;
}

void QBObjectBase::SetMemberValue(const char* name, const RValue* value, uint32_t f) {
    RValue* cell = SetterCell(name);
    // SetterCell has already run, so a null value still leaves the member created, with its
    // contents untouched.
    if (!cell || !value) return;
    GC_PushContext(this);
    RValue copy;
    RValue_CopyInit(&copy, value);  // before the release: value may be what the cell holds
    GC_PopContext(1);
    RValue_Release(cell);
    *cell = copy;
    cell->flags = f;
}

void QBObjectBase::SetMemberObject(const char* name, QBObjectBase* object, uint32_t f) {
    RValue* cell = SetterCell(name);
    if (!cell) return;
    RValue_Release(cell);
    cell->obj = object;
    cell->flags = f;
    cell->kind = KIND_OBJECT;
    // The cell holds a raw pointer, so the collector has to be told of the new reference;
    // otherwise a young object reachable just through an older one could be missed.
    GC_WriteBarrier(this, object);
}

void QBObjectBase::SetMemberPointer(const char* name, void* pointer, uint32_t f) {
    RValue* cell = SetterCell(name);
    if (!cell) return;
    RValue_Release(cell);
    cell->ptr = pointer;
    cell->flags = f;
    cell->kind = KIND_PTR;
}

void QBObjectBase::SetMemberInt64(const char* name, int64_t value, uint32_t f) {
    RValue* cell = SetterCell(name);
    if (!cell) return;
    RValue_Release(cell);
    cell->i64 = value;
    cell->flags = f;
    cell->kind = KIND_INT64;
}

void QBObjectBase::AddWeakRef(CWeakRef* ref) {
    // Grows by one entry at a time, to the current count plus one.
    weakRefs = static_cast<CWeakRef**>(VH_REALLOC(weakRefs, sizeof(CWeakRef*) * (uint64_t(weakRefCount) + 1)));
    weakRefs[weakRefCount++] = ref;
    GC_WriteBarrier(this, ref);
}

void QBObjectBase::RemoveWeakRef(CWeakRef* ref) {
    for (uint32_t i = 0; i < weakRefCount; ++i) {
        if (weakRefs[i] != ref) continue;
        weakRefs[i] = weakRefs[--weakRefCount];
        return;
    }
}

void QBObjectBase::ClearWeakRefs() {
    if (!weakRefs) return;  // most objects never had one; the sweep calls this for every object
    for (uint32_t i = 0; i < weakRefCount; ++i)
        if (weakRefs[i]) weakRefs[i]->ForgetTarget();
    VH_FREE(weakRefs);
    weakRefs = nullptr;
    weakRefCount = 0;
}

bool MemberMap_Release(MemberHashMap* map, bool keep, DeferredFreeList* deferred) {
    ValueCellBatch* batch = deferred ? &deferred->cells : nullptr;
    map->ForEachInOrder([&](int32_t, RValue* cell) {
        uint32_t k = RValue_Kind(cell);
        // The cell travels to the deferred list with its value still inside, so it must be neither
        // reset nor returned to the pool here. Other kinds are released on the spot and their
        // cells go to the batch, or straight to the pool when there is no deferred list.
        if (deferred && (k == KIND_STRING || k == KIND_ARRAY)) {
            DeferredFreeList_AddValue(deferred, cell, 1);
            return;
        }
        RValue_Release(cell);
        cell->i64 = 0;
        cell->flags = 0;
        cell->kind = KIND_UNDEFINED;
        if (batch) ValueCellBatch_Push(batch, cell);
        else ValueCellPool_Free(cell, nullptr);
    });
    map->ForEachSpare([&](RValue* cell) { ValueCellPool_FreeKept(cell, batch); });
    if (keep && map->Capacity() == 8) {
        // The cells have gone back to the pool or the deferred list by now, so a kept map must
        // drop its pointers to them.
        map->Clear();
        return true;
    }
    delete map;
    return false;
}

void MemberMap_Retire(MemberHashMap* map, DeferredFreeList* deferred) {
    map->ForEachInOrder([&](int32_t, RValue* cell) { DeferredFreeList_ReleaseKept(deferred, cell); });
    // The count is read before Retire changes the map. With three members, three cells are
    // reported to the pool as kept.
    const int used = map->Count();
    map->Retire();
    ValueCellPool_CountKept(used, &deferred->cells);
}

void QBObjectBase::ReleaseMemberMap(bool keepMemberMap, DeferredFreeList* deferred) {
    // A false result means the map was deleted, so the pointer has to be dropped; after true it
    // stays, pointing at an emptied map.
    if (members && !MemberMap_Release(members, keepMemberMap, deferred)) members = nullptr;
}

void QBObjectBase::ClearForPool() {
    className = nullptr;
    // Overwriting the whole word also clears the disposed, queued and remembered bits, so the next
    // use starts without collector state.
    flags = OBJECT_FLAG_EXTENSIBLE;
    slotCount = slotCapacity = 0;
    prototype = nullptr;
    outerScope = nullptr;
}

MemberHashMap* QBObjectBase::TakeMembersForPool() {
    MemberHashMap* map = members;
    // A map of capacity 8 is returned and also stays attached, so the object must not be handed
    // out again until the thread has finished releasing that map's contents.
    if (map && map->Capacity() != 8) members = nullptr;
    ClearForPool();
    return map;
}

void QBObjectBase::ReleaseMembers(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMemberMap(keepMemberMap, deferred);
    slotCount = slotCapacity = 0;
    prototype = nullptr;
    outerScope = nullptr;
}

void QBObjectBase::GCFree(bool keepMemberMap) {
    ClearWeakRefs();
    ReleaseMembers(keepMemberMap, nullptr);
}

// Weak references are not touched on this route; the sweep calls ClearWeakRefs itself.
void QBObjectBase::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) { ReleaseMembers(keepMemberMap, deferred); }

void QBObjectBase::Free(bool keepMemberMap) {
    // Leaving the collector's queue and table comes first, so that neither still refers to the
    // object once it is deleted or pooled.
    if (flags & OBJECT_FLAG_QUEUED) GC_ForgetQueued(this);
    if (gcIndex >= 0) {
        GCTable_Release(gcIndex);
        gcIndex = -1;
    }
    // Methods are neither pooled nor sent through GCFree; their members are released by the
    // destructor.
    if (kind == OBJECT_KIND_METHOD) {
        ClearWeakRefs();
        delete this;
        return;
    }
    generation = 0;
    if (kind == OBJECT_KIND_STRUCT && !slots) {
        int id = Variable_FindByName("dispose");
        RValue* dispose = nullptr;
        // The nearest object that has the member decides, even if its value is not callable. This
        // has to run while the members and the prototype link are still in place.
        for (QBObjectBase* o = this; o && !dispose; o = o->prototype) dispose = o->FindHashedMember(id);
        if (dispose && RValue_Kind(dispose) == KIND_OBJECT && Method_IsCallable(dispose)) {
            RValue callee = *dispose;  // the call may rewrite the member
            Method_TryCallOnSelf(this, nullptr, &callee, 0, nullptr);
        }
    }
    className = nullptr;
    prototype = nullptr;
    flags = OBJECT_FLAG_EXTENSIBLE;
    // Only bare objects go back to the pool: a subclass of a pooled kind would be handed out
    // again as a struct with its own virtual functions.
    if (!IsPooledKind(kind) || !IsBaseClass()) {
        // Read before GCFree, because a subclass is deleted inside that call and this can't be
        // examined afterwards. A bare object of an unpooled kind survives the call and is deleted
        // here.
        bool base = IsBaseClass();
        GCFree(keepMemberMap);  // deletes every subclass
        if (base) delete this;
        return;
    }
    GCFree(keepMemberMap);
    ObjectPool_Push(this);
}

bool QBObjectBase::FreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    // Taken up front for the same reason as in Free: after GCFreeOnThread a subclass may no longer
    // exist.
    const bool base = IsBaseClass();
    if (!IsPooledKind(kind) || !base) {
        GCFreeOnThread(keepMemberMap, deferred);
        if (base) delete this;
        return false;
    }
    // A pooled struct keeps its member map of the usual size and the cells for its next use:
    // blocks fewer to give back here and to take again when it is handed out. Trimming the pool
    // frees them.
    if (members && members->Capacity() == 8) MemberMap_Retire(members, deferred);
    else ReleaseMemberMap(false, deferred);
    ClearForPool();
    // True hands the emptied object to the caller, which still has to put it in the pool.
    return true;
}

void Object_SetOuterScope(QBObjectBase* object, QBObjectBase* scope) {
    if (!object) return;
    object->outerScope = scope;
    if (scope) GC_WriteBarrier(object, scope);
}

QBObjectBase* Object_OuterScope(QBObjectBase* object, int depth) {
    // Depth 0 or less returns object itself; depth 2 returns its outer scope's outer scope.
    for (; object && depth > 0; --depth) object = object->outerScope;
    return object;
}

// Null gives the same 0 as a struct, so a caller that cares must test for null first.
int Object_Kind(const QBObjectBase* object) { return object ? object->kind : 0; }
const char* Object_ClassName(const QBObjectBase* object) {
    return object && object->className ? object->className : "";
}
// Looks at own members alone: nothing is inherited from a prototype and a missing member is not
// created.
RValue* Object_Slot(QBObjectBase* object, int i) { return object ? object->FindHashedMember(i) : nullptr; }

bool Object_HasInPrototypeChain(const QBObjectBase* object, const QBObjectBase* proto) {
    // The walk begins one link up, so an object is not in its own chain, and a null proto gives
    // false.
    for (const QBObjectBase* p = object ? object->prototype : nullptr; p; p = p->prototype)
        if (p == proto) return true;
    return false;
}
