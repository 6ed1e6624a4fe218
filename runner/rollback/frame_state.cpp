#include "runner/rollback/frame_state.h"

#include <memory>
#include <set>
#include <unordered_map>

#include "runner/core/base/random.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/gc.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/object_table.h"
#include "runner/layers/layer_manager.h"
#include "runner/rollback/rollback_input.h"
#include "runner/rollback/state_bytes.h"
#include "runner/rollback/state_reader.h"
#include "runner/rollback/state_writer.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/room.h"
#include "runner/core/core_state.h"

namespace {

bool IsManaged(const CInstance* i, uint32_t excluded) {
    return (i->instanceFlags & INSTANCE_FLAG_MANAGED) && !(i->instanceFlags & excluded);
}
constexpr uint32_t kNotSaved = INSTANCE_FLAG_MARKED | INSTANCE_FLAG_ROLLBACK_DESTROYED | INSTANCE_FLAG_DEACTIVATED;
constexpr uint32_t kGone = INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED;

std::vector<CInstance*> Managed(uint32_t excluded) {
    std::vector<CInstance*> out;
    if (CRoom* room = Room_Current())
        for (CInstance* i : room->active)
            if (IsManaged(i, excluded)) out.push_back(i);
    return out;
}

// Destroyed at once, deferred or not: its Clean Up event runs, its Destroy event does not.
void DestroyNow(CInstance* i) {
    PerformEvent(i, i, kEventCleanUp, 0);
    i->instanceFlags |= INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DESTROY_DONE;
    Core_State().pendingLists.changed = true;
    if (CRoom* room = Room_Current()) room->activeNeedsCleanUp = true;
}

void RepairLayer(CInstance* i) {
    if (i->layer == -1) return;
    RoomLayers* room = RoomLayerManager::CurrentRoom();
    CRoomLayer* layer = RoomLayerManager::GetLayerFromID(room, i->layer);
    const int32_t holding = RoomLayerManager::GetInstanceLayerID(room, i->id);
    if (!layer || holding == i->layer) return;
    i->layer = holding;
    RoomLayerManager::AddInstanceToLayer(room, layer, i);
}

CInstance* NewInstance() {
    CRoom* room = Room_Current();
    // Made as the internal object: the record read next gives it its real object and place.
    return room ? room->CreateInstance(0, 0, Object_InternalIndex()) : nullptr;
}

}  // namespace

std::vector<CInstance*> State_ManagedInstances() { return Managed(kNotSaved); }

void State_RemoveManagedInstances() {
    CRoom* room = Room_Current();
    if (!room) return;
    for (CInstance* i : Managed(kGone)) {
        DestroyNow(i);
        room->RemoveInstance(i, true);
    }
}

std::vector<int32_t> State_WriteInstances(IBuffer* b) {
    const std::vector<CInstance*> instances = State_ManagedInstances();
    std::vector<int32_t> ids;
    for (CInstance* i : instances) ids.push_back(i->id);
    StateWriter writer(ids);
    State_Put<int32_t>(b, int32_t(instances.size()));
    for (CInstance* i : instances) writer.WriteInstance(b, i);
    return ids;
}

bool State_ReadInstances(IBuffer* b, const int32_t* idList) {
    std::vector<int32_t> ids;
    if (idList && idList[0] > 0) ids.assign(idList + 1, idList + 1 + idList[0]);
    const std::set<int32_t> wanted(ids.begin(), ids.end());
    std::unordered_map<int32_t, CInstance*> kept;
    const int64_t frame = Run_GetRollbackFrame();
    for (CInstance* i : Managed(kGone)) {
        if (wanted.count(i->id)) {
            kept[i->id] = i;
            continue;
        }
        // Destroyed at or before the frame being loaded: its deferred destruction stands, so it is left to end.
        if ((i->instanceFlags & INSTANCE_FLAG_ROLLBACK_DESTROYED) && i->rollbackDestroyFrame <= frame) continue;
        DestroyNow(i);
    }
    int32_t count = 0;
    if (!State_Get(b, &count) || count < 0) return false;
    // Every record gets its instance first, so references between records find the instance
    // whatever id it now has.
    std::vector<CInstance*> targets;
    std::vector<bool> isNew;
    std::unordered_map<int32_t, int32_t> renamed;
    if (idList || count == 0) {
        for (int32_t id : ids) {
            auto it = kept.find(id);
            CInstance* i = it != kept.end() ? it->second : NewInstance();
            if (!i) return false;
            if (i->id != id) renamed[id] = i->id;
            targets.push_back(i);
            isNew.push_back(it == kept.end());
        }
    } else {
        // Each record takes at least four bytes: a count beyond what is left is a damaged state, refused before it
        // makes instances.
        if (count > b->BytesLeft() / 4) return false;
        for (int32_t n = 0; n < count; ++n) {
            CInstance* i = NewInstance();
            if (!i) return false;
            targets.push_back(i);
            isNew.push_back(true);
        }
    }
    std::vector<int32_t> positions;
    for (CInstance* i : targets) positions.push_back(i->id);
    StateReader reader(positions, renamed);
    bool ok = true;
    for (size_t n = 0; n < targets.size() && ok; ++n) {
        ok = reader.ReadInstance(b, targets[n], {.isNew = isNew[n]});
        // The record may name another layer than the one holding the instance now: it moves there.
        if (!isNew[n]) RepairLayer(targets[n]);
    }
    reader.ResolveInstanceRefs();
    return ok;
}

bool State_ReadDetachedInstances(IBuffer* b, std::vector<CInstance*>* out) {
    int32_t count = 0;
    if (!State_Get(b, &count) || count < 0) return false;
    StateReader reader;
    for (int32_t n = 0; n < count; ++n) {
        auto* i = new CInstance(0, 0, -1, Object_InternalIndex(), false);
        // In no room's lists: rooted, so the collector keeps it while the caller holds it.
        GC_AddRoot(i);
        out->push_back(i);
        if (!reader.ReadInstance(b, i, {.isNew = true, .detached = true})) return false;
    }
    return true;
}

void State_FreeDetachedInstances(std::vector<CInstance*>* list) {
    for (CInstance* i : *list) {
        // The collector may free it after the object table is gone: it keeps no object.
        i->LeaveObjectLists();
        GC_RemoveRoot(i);
    }
    list->clear();
}
