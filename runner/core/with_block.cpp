/*
 * Carries out a with-block: With_Begin saves self and other, resolves the target and installs the
 * first instance, With_Next steps through the rest, and With_End puts the saved pair back. The
 * list is a snapshot taken at the start, so instances created inside the block are not added to
 * it. With_Begin gives the number of passes, 0 when nothing matches, or -1 for undefined and a few
 * special numbers.
 */
#include "runner/core/with_block.h"

#include <algorithm>
#include <vector>

#include "runner/core/memory_manager.h"
#include "runner/core/instance.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/object.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/object_table.h"

namespace {
constexpr uint32_t kInstanceActiveBit = 0x4;

bool Unmarked(QBObjectBase* o) { return (InstanceWorld_Get().Flags(o) & INSTANCE_INACTIVE_MASK) == 0; }

// self becomes the last instance; the list holds the others behind a null first slot, so the
// block visits them from the last to the first.
int StartList(WithIterator* it, QBObjectBase** self, QBObjectBase** other, const std::vector<QBObjectBase*>& found) {
    // Self and other stay as they were here, and found[n - 1] below needs at least one entry.
    if (found.empty()) return 0;
    size_t n = found.size();
    // For A, B, C the list is null, A, B with cursor 3 and self is C; With_Next then gives B, A
    // and stops at the null.
    it->list = static_cast<QBObjectBase**>(VH_ALLOC(sizeof(QBObjectBase*) * n));
    it->list[0] = nullptr;
    for (size_t i = 0; i + 1 < n; ++i) it->list[i + 1] = found[i];
    it->cursor = int32_t(n);
    *self = found[n - 1];
    *other = it->savedSelf;
    return int(n);
}

void AppendMovingToEnd(std::vector<QBObjectBase*>& list, QBObjectBase* o) {
    // An instance found twice is kept once, at its latest position, and is therefore visited
    // earlier.
    auto at = std::find(list.begin(), list.end(), o);
    if (at != list.end()) list.erase(at);
    list.push_back(o);
}

int CollectObjectInstances(WithIterator* it, QBObjectBase** self, QBObjectBase** other, int32_t objectIndex) {
    CObject* object = Object_FindByIndex(objectIndex);
    if (!object) return 0;
    InstanceWorld& world = InstanceWorld_Get();
    std::vector<QBObjectBase*> found;
    object->allInstances.ForEach([&](CInstance* i) {
        QBObjectBase* o = i;
        if (Unmarked(o)) AppendMovingToEnd(found, o);
    });
    // Instances awaiting an object change or activation are matched by their own object index,
    // descendants included. Being appended last, they are visited first.
    std::vector<QBObjectBase*> pending;
    world.PendingChangeList(pending);
    world.PendingActivationList(pending);
    for (QBObjectBase* o : pending)
        if (world.ObjectIsOrDescends(world.ObjectIndex(o), objectIndex)) AppendMovingToEnd(found, o);
    return StartList(it, self, other, found);
}

int BeginNumber(WithIterator* it, QBObjectBase** self, QBObjectBase** other, int32_t t) {
    InstanceWorld& world = InstanceWorld_Get();
    switch (t) {
    case -1:
    case -6: {
        // Self is left alone and only other changes; the single null entry makes the first
        // With_Next end the block.
        it->list = static_cast<QBObjectBase**>(VH_ALLOC(sizeof(QBObjectBase*)));
        it->list[0] = nullptr;
        it->cursor = 1;
        *other = it->savedSelf;
        return 1;
    }
    // The saved copies are used because self and other trade places. No list is needed, as
    // With_Next stops on a null one.
    case -2:
        *self = it->savedOther;
        *other = it->savedSelf;
        return 1;
    case -3: {
        std::vector<QBObjectBase*> active, found;
        world.RoomActiveInstances(active);
        for (QBObjectBase* o : active)
            if ((world.Flags(o) & kInstanceActiveBit) && Unmarked(o)) found.push_back(o);
        return StartList(it, self, other, found);
    }
    case -4:
    case -5:
    case -7:
        return -1;
    case -9:
        Error_Raise("invalid with reference");
        return 0;
    default:
        break;
    }
    // Numbers below 100000 are object indexes and the rest are instance ids: 99999 looks up an
    // object, 100000 a single instance.
    if (t >= 0 && t < 100000) return CollectObjectInstances(it, self, other, t);
    if (t >= 100000) {
        QBObjectBase* o = world.FindById(t);
        if (!o || !Unmarked(o)) return 0;
        *self = o;
        *other = it->savedSelf;
        return 1;
    }
    return 0;
}
}  // namespace

void WithIterator::FreeList() noexcept {
    if (list) MemoryManager::Free(list, false);
    list = nullptr;
    cursor = 0;
}

int With_Begin(WithIterator* it, QBObjectBase** self, QBObjectBase** other, const RValue* target) {
    // Saved before any target is resolved: the branches read these copies, and With_End writes
    // them back even if nothing matched.
    it->savedSelf = *self;
    it->savedOther = *other;
    // Frees what an earlier use left behind, so the iterator must be initialised before its first
    // use.
    it->FreeList();
    switch (RValue_Kind(target)) {
    case KIND_NUMBER:
    case KIND_STRING:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_BOOL:
    case KIND_REF:
        return BeginNumber(it, self, other, RValue_ToInt32(target));
    case KIND_UNDEFINED:
        return -1;
    case KIND_OBJECT:
        if (!target->obj) return 0;
        *self = target->obj;
        *other = it->savedSelf;
        return 1;
    default:
        Error_Raise("invalid with reference");
        return 0;
    }
}

bool With_Next(WithIterator* it, QBObjectBase** self) {
    if (!it->list || it->cursor <= 0) return false;
    // Slot 0 is always null, so the cursor reaches 0 there and further calls stop at the test
    // above.
    QBObjectBase* next = it->list[--it->cursor];
    if (!next) return false;
    *self = next;
    return true;
}

void With_End(WithIterator* it, QBObjectBase** self, QBObjectBase** other) {
    it->FreeList();
    *self = it->savedSelf;
    *other = it->savedOther;
}
