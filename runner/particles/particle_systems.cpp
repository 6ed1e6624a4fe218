/*
 * Keeps the table of live particle systems, ties them to layer elements of the current room, and
 * frees them with their emitters and particles. The tie runs both ways: layerElement holds the
 * element's id and the element's systemId holds the table index, so code that swaps the element
 * must set both. Most setters just write a field, but a new depth is also queued, and the element
 * moves when the queue is applied. Layers are looked up in the target room while elements are
 * added to the current one; when the two differ, placement falls back to a depth.
 */
#include "runner/particles/particle_systems.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_pools.h"
#include "runner/particles/particle_emitters.h"
#include "runner/particles/particle_state.h"
#include "runner/particles/particle_table.h"

namespace {
ParticleTable<CParticleSystem>& Table() { return Particle_State().systems; }
std::vector<int32_t>& PendingDepths() { return Particle_State().pendingDepths; }

// Adds element at depth of the current room (a dynamic layer is made when none has that depth).
int32_t AddAtDepth(ParticleSystemElement* element, float depth) {
    RoomLayers* room = RoomLayerManager::CurrentRoom();
    // The cast drops the fraction, so depths 10.9 and 10 share a layer and -0.5 lands at 0; the
    // system's own depth field keeps the fraction.
    const int32_t id = RoomLayerManager::AddNewElementAtDepth(room, int32_t(depth), element,
                                                              {.instantiate = true, .dynamicOnly = true});
    // On failure the element is already back in the pool, so a caller must not touch or return it
    // again.
    if (id == -1) ElementPool_Return(element);
    return id;
}

// Safe to call twice: the id becomes -1 after the first removal, which the test skips. The option
// also drops a dynamic layer that this removal leaves empty, such as one made by AddAtDepth.
void RemoveElementOf(CParticleSystem* s) {
    if (s->layerElement != -1)
        RoomLayerManager::RemoveElement(RoomLayerManager::CurrentRoom(), s->layerElement,
                                        {.removeEmptyDynamicLayer = true});
    s->layerElement = -1;
}

void ResetFields(CParticleSystem* s) {
    // The layer placement and persistence belong to where the system lives, not to its settings: they survive the
    // reset.
    const int32_t element = s->layerElement;
    const bool destroyAtEnd = s->destroyAtRoomEnd;
    // The vector holds raw pointers, so this deletes nothing: FreeEmitters has to run first, or
    // the emitters leak.
    s->emitters.clear();
    *s = CParticleSystem{};
    s->layerElement = element;
    s->destroyAtRoomEnd = destroyAtEnd;
}

void FreeEmitters(CParticleSystem* s) {
    for (CParticleEmitter* e : s->emitters) {
        // Destroyed emitters were counted off when destroyed; only those in use leave the count now.
        if (e->inUse) ParticleEmitter_AdjustGlobalCount(-1);
        delete e;
    }
    // Must follow the deletes, since the system's destructor would otherwise delete the same
    // pointers again.
    s->emitters.clear();
}
}  // namespace

// An emitter owns its particle records, so deleting the emitter is enough to free them.
CParticleEmitter::~CParticleEmitter() {
    for (CParticle* p : particles) delete p;
}
// Does not lower the global emitter count. ParticleSystem_Destroy and ParticleSystem_FreeAll
// therefore run FreeEmitters first, which leaves this loop nothing to do.
CParticleSystem::~CParticleSystem() {
    for (CParticleEmitter* e : emitters) delete e;
}

// Null for a negative index, one past the end or an empty slot; the functions below rely on this
// as their handle check. Records are allocated singly, so the pointer survives growth of the table
// and ends with the system.
CParticleSystem* ParticleSystem_Get(int32_t index) { return ParticleTable_Get(Table(), index); }
bool ParticleSystem_Exists(int32_t index) { return ParticleSystem_Get(index) != nullptr; }
// Counts slots, empty ones included. With three slots and the middle one freed this gives 3, while
// ParticleSystem_CountInUse gives 2 with highest index 2.
int32_t ParticleSystem_Count() { return int32_t(Table().size()); }
int32_t ParticleSystem_CountInUse(int32_t* maxIndex, int32_t* slotCount) {
    return ParticleTable_CountInUse(Table(), maxIndex, slotCount);
}

int32_t ParticleSystem_Create(int32_t layerId, bool persistent, ParticleSystemElement* element) {
    // The first empty slot is reused, so with slots 0 and 2 in use the new system gets index 1,
    // and an old index can come to name a new system.
    const int32_t slot = ParticleTable_Take(Table());
    CParticleSystem* s = ParticleSystem_Get(slot);
    s->destroyAtRoomEnd = !persistent;
    if (element) {
        s->layerElement = element->id;
        element->systemId = slot;
    }
    if (layerId != -1)
        if (CRoomLayer* layer = RoomLayerManager::GetLayerFromID(RoomLayerManager::GetTargetRoom(), layerId))
            s->depth = float(layer->depth);
    return slot;
}

int32_t ParticleSystem_CreateOnLayer(int32_t layerId, bool persistent) {
    RoomLayers* current = RoomLayerManager::CurrentRoom();
    ParticleSystemElement* element = nullptr;
    if (layerId == -1) {
        element = RoomLayerManager_NewParticleSystemElement();
        // A failed placement does not stop the creation: the system is made without an element.
        if (AddAtDepth(element, 0) == -1) element = nullptr;
    } else {
        RoomLayers* target = RoomLayerManager::GetTargetRoom();
        CRoomLayer* layer = RoomLayerManager::GetLayerFromID(target, layerId);
        // Checked before an element is taken from the pool, so there is nothing to give back.
        if (!layer) return -1;
        element = RoomLayerManager_NewParticleSystemElement();
        if (target == current) {
            // On an existing layer of the current room a failed add does cancel the creation,
            // unlike the placement by depth in the other branches.
            if (RoomLayerManager::AddNewElement(current, layer, element, true) == -1) {
                ElementPool_Return(element);
                return -1;
            }
        } else if (AddAtDepth(element, 0) == -1) {
            element = nullptr;
        }
    }
    return ParticleSystem_Create(layerId, persistent, element);
}

void ParticleSystem_Clear(int32_t index, bool reattach) {
    CParticleSystem* s = ParticleSystem_Get(index);
    if (!s) return;
    FreeEmitters(s);
    ResetFields(s);
    if (!reattach) return;
    // The element goes back to depth 0 unless it is there already.
    RoomLayers* room = RoomLayerManager::CurrentRoom();
    CRoomLayer* layer = nullptr;
    // ResetFields kept layerElement, so this finds where the system really sits. A system without
    // an element, or whose element is not found in the current room, goes on to get a new one.
    if (s->layerElement != -1 && RoomLayerManager::GetElementFromID(room, s->layerElement, &layer) && layer &&
        layer->depth == 0)
        return;
    RemoveElementOf(s);
    ParticleSystemElement* element = RoomLayerManager_NewParticleSystemElement();
    element->systemId = index;
    s->layerElement = AddAtDepth(element, 0);
}

void ParticleSystem_Destroy(int32_t index) {
    CParticleSystem* s = ParticleSystem_Get(index);
    if (!s) return;
    ParticleSystem_Clear(index, false);
    RemoveElementOf(s);
    // Comes last because RemoveElementOf still reads the record. The slot is emptied, not erased,
    // so the other systems keep their indices.
    Table()[size_t(index)].reset();
}

void ParticleSystem_SetPosition(int32_t index, float x, float y) {
    if (CParticleSystem* s = ParticleSystem_Get(index)) s->x = x, s->y = y;
}
void ParticleSystem_SetAngle(int32_t index, float angle) {
    if (CParticleSystem* s = ParticleSystem_Get(index)) s->angle = angle;
}
void ParticleSystem_SetColour(int32_t index, int32_t colour, float alpha) {
    if (CParticleSystem* s = ParticleSystem_Get(index)) s->colour = colour, s->alpha = alpha;
}
void ParticleSystem_SetDrawOrder(int32_t index, bool oldToNew) {
    if (CParticleSystem* s = ParticleSystem_Get(index)) s->oldToNew = oldToNew;
}
void ParticleSystem_SetAutoUpdate(int32_t index, bool on) {
    if (CParticleSystem* s = ParticleSystem_Get(index)) s->automaticUpdate = on;
}
void ParticleSystem_SetAutoDraw(int32_t index, bool on) {
    if (CParticleSystem* s = ParticleSystem_Get(index)) s->automaticDraw = on;
}
void ParticleSystem_SetGlobalSpace(int32_t index, bool on) {
    if (CParticleSystem* s = ParticleSystem_Get(index)) s->globalSpace = on;
}
void ParticleSystem_SetMatrix(int32_t index, const float matrix[16]) {
    // All 16 floats are copied, so the caller's array may be a local.
    if (CParticleSystem* s = ParticleSystem_Get(index)) std::copy(matrix, matrix + 16, s->matrix);
}

void ParticleSystem_SetDepth(int32_t index, float depth) {
    CParticleSystem* s = ParticleSystem_Get(index);
    if (!s) return;
    s->depth = depth;
    auto& pending = PendingDepths();
    // One entry per system is enough, as the depth is read when the queue is applied: setting 5
    // and then -20 leads to a single move, to -20.
    if (std::find(pending.begin(), pending.end(), index) == pending.end()) pending.push_back(index);
}

void ParticleSystem_ApplyDepthChange(int32_t index) {
    CParticleSystem* s = ParticleSystem_Get(index);
    // Destroying a system does not take its index off the queue, so a queued index may name an
    // empty slot by now.
    if (!s) return;
    RemoveElementOf(s);
    ParticleSystemElement* element = RoomLayerManager_NewParticleSystemElement();
    element->systemId = index;
    s->layerElement = AddAtDepth(element, s->depth);
}

void ParticleSystem_ApplyPendingDepths() {
    if (PendingDepths().empty()) return;
    std::vector<int32_t> pending;
    // The queue is emptied before the loop, so a depth set while the moves run joins a fresh queue
    // for the next pass and cannot disturb this iteration.
    pending.swap(PendingDepths());
    for (int32_t index : pending) ParticleSystem_ApplyDepthChange(index);
}

bool ParticleSystem_DepthChangesPending() { return !PendingDepths().empty(); }

void ParticleSystem_SetLayer(int32_t index, int32_t layerId) {
    CParticleSystem* s = ParticleSystem_Get(index);
    if (!s) return;
    // The old element goes first on all paths, so the system is never on two layers at once.
    RemoveElementOf(s);
    RoomLayers* current = RoomLayerManager::CurrentRoom();
    RoomLayers* target = RoomLayerManager::GetTargetRoom();
    ParticleSystemElement* element = RoomLayerManager_NewParticleSystemElement();
    element->systemId = index;
    CRoomLayer* layer = RoomLayerManager::GetLayerFromID(target, layerId);
    // A layer of the room being switched to is not there yet: the system is placed by depth instead.
    if (layer && target == current) {
        const int32_t id = RoomLayerManager::AddNewElement(current, layer, element, true);
        if (id != -1) {
            s->layerElement = id;
            // Takes over the layer's depth, so a later placement by depth starts from where the
            // system now is.
            s->depth = float(layer->depth);
            return;
        }
        // The refused element goes back to the pool, and a new one carries the system to the
        // placement by depth below.
        ElementPool_Return(element);
        element = RoomLayerManager_NewParticleSystemElement();
        element->systemId = index;
    }
    s->layerElement = AddAtDepth(element, s->depth);
}

int32_t ParticleSystem_GetLayer(int32_t index) {
    // The lookup uses the current room, where the elements are added, and gives -1 when the
    // system, its element or the layer is not found.
    CParticleSystem* s = ParticleSystem_Get(index);
    if (!s || s->layerElement == -1) return -1;
    CRoomLayer* layer = nullptr;
    if (!RoomLayerManager::GetElementFromID(RoomLayerManager::CurrentRoom(), s->layerElement, &layer) || !layer)
        return -1;
    return layer->id;
}

void ParticleSystem_ClearParticles(int32_t index) {
    CParticleSystem* s = ParticleSystem_Get(index);
    if (!s) return;
    for (CParticleEmitter* e : s->emitters) {
        for (CParticle* p : e->particles) delete p;
        e->particles.clear();
        // The pool itself goes too: a large burst's storage is not kept by a cleared system.
        e->particles.shrink_to_fit();
        // The count is kept apart from the vector's size, and ParticleSystem_ParticleCount sums
        // it, so it has to be zeroed by hand.
        e->count = 0;
    }
}

int32_t ParticleSystem_ParticleCount(int32_t index) {
    CParticleSystem* s = ParticleSystem_Get(index);
    if (!s) return 0;
    // Counted in 64 bits: the emitters together may hold more than an int counts.
    int64_t n = 0;
    for (const CParticleEmitter* e : s->emitters) n += e->count;
    // Capped instead of wrapping: two emitters of 1,500,000,000 particles sum to 3,000,000,000 and
    // give 2,147,483,647.
    return int32_t(std::min<int64_t>(n, INT32_MAX));
}

void ParticleSystem_FreeAll() {
    // Emitters are freed through FreeEmitters so that the global count drops too; clearing the
    // table alone would leave it too high.
    for (auto& s : Table())
        if (s) FreeEmitters(s.get());
    Table().clear();
    // A leftover index would otherwise move whichever new system takes that slot.
    PendingDepths().clear();
}

void ParticleSystem_ForEach(void (*fn)(int32_t, CParticleSystem*, void*), void* context) {
    // The size and slot are read afresh on each turn, so fn may create or destroy systems; one
    // added at a higher index is visited too.
    for (size_t i = 0; i < Table().size(); ++i)
        if (Table()[i]) fn(int32_t(i), Table()[i].get(), context);
}
