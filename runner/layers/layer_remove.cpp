// Removing elements, instances and layers; every record goes back to its pool reset.
#include <exception>
#include <utility>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_contents.h"
#include "runner/layers/layer_instances.h"
#include "runner/layers/layer_lists.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/layer_state.h"
#include "runner/shell/instance_commands.h"

namespace RoomLayerManager {

namespace {

// RemoveElementFromLayer looks up no instance to destroy for an element whose instanceId holds
// this value.
constexpr int32_t kNoInstanceToDestroy = -14;

// Both lookups have to go before the record returns to its pool: the cache holds a bare pointer,
// so a later search by id could otherwise be answered with a pooled record.
void ForgetElement(RoomLayers* room, CRoomLayerElement* element) {
    room->elementMap.Delete(element->id);
    if (room->elementCache == element) room->elementCache = nullptr;
}

// Frees what the element owns, by kind; false for a kind outside 1 to 9.
bool FreeOwned(CRoomLayerElement* element) {
    switch (element->kind) {
        case eLayerElement_Background: VH_FREE(static_cast<BackgroundElement*>(element)->settings); return true;
        case eLayerElement_TileList: {
            auto* e = static_cast<TileListElement*>(element);
            VH_FREE(e->source);
            // DetachElement has already returned the blocks of an instantiated tile list and
            // nulled firstBlock, so this loop then finds nothing and no block is returned twice.
            // The next pointer is read first because the block belongs to the pool after the
            // return.
            for (TileBlock* b = e->firstBlock; b;) {
                TileBlock* next = b->next;
                TileBlockPool_Return(b);
                b = next;
            }
            return true;
        }
        case eLayerElement_Tilemap: LayerText_Free(static_cast<TilemapElement*>(element)->tiles); return true;
        case eLayerElement_Text: LayerText_Free(static_cast<TextElement*>(element)->text); return true;
        case eLayerElement_Instance:
        case eLayerElement_Sprite:
        case eLayerElement_ParticleSystem:
        case eLayerElement_Tile:
        case eLayerElement_Sequence: return true;
        default: return false;
    }
}

void RemoveRemaining(RoomLayers* room, CRoomLayer* layer);

}  // namespace

// Takes the element out of the lookups, undoes its run-time side, unlinks it, frees what it owns
// and pools the record, in that order, since each step still reads the record. With
// destroyInstance false the instance lives on, merely unmarked.
void RemoveElementFromLayer(RoomLayers* room, CRoomLayer* layer, CRoomLayerElement* element, bool destroyInstance) {
    if (!room || !layer || !element) return;
    // An unknown kind is refused before anything changes, so the element stays linked and mapped;
    // RemoveRemaining deals with that case itself.
    if (element->kind < 1 || element->kind > kLayerElementKindCount) {
        Error_Raise("Trying to remove layer element of unknown type: %d\n", element->kind);
        return;
    }
    ForgetElement(room, element);
    DetachElement(room, element);
    CInstance* toDestroy = nullptr;
    if (element->kind == eLayerElement_Instance) {
        auto* e = static_cast<InstanceElement*>(element);
        // The map entry goes only if it still names this element; an entry for the same instance
        // id that points to another element is left alone.
        if (auto* mapped = room->instanceElements.Find(e->instanceId); mapped && mapped->value == e)
            room->instanceElements.Delete(e->instanceId);
        // DetachElement nulls the instance pointer of an instantiated element, so this acts only
        // on one that holds an instance without being flagged instantiated.
        if (e->instance) LayerInstance_Unmark(e->instance);
        // The instance is found now, while the element can still be read, but destroyed only at
        // the end.
        if (destroyInstance && e->instanceId != kNoInstanceToDestroy) toDestroy = Instance_FindById(e->instanceId);
    }
    ElementList_Unlink(layer, element);
    FreeOwned(element);
    LayerText_Free(element->name);
    ElementPool_Return(element);
    // Runs last because Destroy events may change layers and elements: by now this element is
    // unlinked and pooled, so they can't reach it. Instances already marked or deactivated are
    // left as they are.
    if (toDestroy && !(toDestroy->instanceFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)))
        Command_Destroy(toDestroy);
}

void RemoveElement(RoomLayers* room, int32_t elementId, ElementRemoval how) {
    CRoomLayer* layer = nullptr;
    CRoomLayerElement* element = GetElementFromID(room, elementId, &layer);
    if (!element || !layer) return;
    RemoveElementFromLayer(room, layer, element, how.destroyInstance);
    if (how.removeEmptyDynamicLayer && layer->dynamic && layer->elementCount == 0) RemoveLayer(room, layer->id);
}

void RemoveInstance(RoomLayers* room, CInstance* instance) {
    if (!instance || !(instance->instanceFlags & INSTANCE_FLAG_ON_LAYER)) return;
    // An instance whose layer id no longer resolves has no list to leave, so only its layer mark
    // is cleared.
    if (CRoomLayer* layer = GetLayerFromID(room, instance->layer))
        RemoveInstanceFromLayer(room, layer, instance);
    else
        LayerInstance_Unmark(instance);
}

void RemoveInstanceFromLayer(RoomLayers* room, CRoomLayer* layer, CInstance* instance) {
    if (!room || !layer || !instance || !(instance->instanceFlags & INSTANCE_FLAG_ON_LAYER)) return;
    // The element is found through the instance-id map rather than by walking the layer's list.
    // Without an entry nothing changes, not even the instance's mark.
    auto* found = room->instanceElements.Find(instance->id);
    if (!found || !found->value->layer) return;
    InstanceElement* element = found->value;
    // The map and the caller disagree about the layer: unlinking from the wrong list would damage
    // both lists and counts, so everything is left untouched.
    if (element->layer != layer) {
        Console_PrintfDebug("Layer system integrity compromised, instance %d not on layer %d\n", instance->id, layer->id);
        return;
    }
    ForgetElement(room, element);
    room->instanceElements.Delete(instance->id);
    ElementList_Unlink(layer, element);
    ElementPool_Return(element);
    LayerInstance_Unmark(instance);
    // A dynamic layer goes with its last element; inside a layer walk RemoveLayer only queues it.
    if (layer->dynamic && layer->elementCount == 0) RemoveLayer(room, layer->id);
}

// Walks nest, so this is a count and not a flag; while it is above zero RemoveLayer queues layers
// and does not free them.
void BeginLayerWalk() { ++Layer_State().walks.depth; }

LayerWalkScope::~LayerWalkScope() {
    // During unwinding only the depth is lowered. Running the queue could start Destroy events
    // while an exception is in flight, so queued layers wait for the next EndLayerWalk that
    // reaches zero.
    if (std::uncaught_exceptions() == 0)
        EndLayerWalk();
    else if (Layer_State().walks.depth > 0)
        --Layer_State().walks.depth;
}

void EndLayerWalk() {
    LayerWalks& walks = Layer_State().walks;
    // Only the outermost walk runs the queue: from depth 2 this drops to 1 and returns, from 1 it
    // drops to 0 and goes on. A call at depth 0 returns before the decrement.
    if (walks.depth == 0 || --walks.depth > 0) return;
    // Removals may run Destroy events that remove more: those go at once, no walk being open.
    std::vector<std::pair<RoomLayers*, int32_t>> deferred;
    // Swapping leaves the shared queue empty, so a walk opened by a Destroy event can queue layers
    // without touching the vector being iterated.
    deferred.swap(walks.deferred);
    for (auto [room, id] : deferred) {
        // Looked up by id because removing an earlier layer may have removed this one too.
        CRoomLayer* layer = GetLayerFromID(room, id);
        if (!layer) continue;
        // The flag was set when the layer was queued; left set, it would make RemoveLayer return
        // at once.
        layer->removing = false;
        RemoveLayer(room, id);
    }
}

void RemoveLayer(RoomLayers* room, int32_t layerId) {
    CRoomLayer* layer = GetLayerFromID(room, layerId);
    // The removing flag stops a Destroy event from starting the same removal again, and keeps a
    // layer from being queued twice in one walk.
    if (!layer || layer->removing) return;
    layer->removing = true;
    if (LayerWalks& walks = Layer_State().walks; walks.depth > 0) {
        walks.deferred.emplace_back(room, layerId);
        return;
    }
    // Destroy events may add or remove elements: walk the ids as they were, each looked up afresh.
    std::vector<int32_t> ids;
    for (CRoomLayerElement* e = layer->firstElement; e; e = e->next) ids.push_back(e->id);
    for (int32_t id : ids) {
        CRoomLayer* holder = nullptr;
        CRoomLayerElement* e = GetElementFromID(room, id, &holder);
        // An id that is gone, or that is now found on another layer, is skipped.
        if (e && holder == layer) RemoveElementFromLayer(room, layer, e, true);
    }
    // Elements that Destroy events added meanwhile go with the layer (their instances are not destroyed).
    RemoveRemaining(room, layer);
    CRoomLayer_Discard(room, layer);
}

// Destroys no instances and doesn't wait for open walks. The loop ends because discarding a layer
// moves room->first on.
void RemoveAllLayers(RoomLayers* room) {
    if (!room) return;
    while (CRoomLayer* layer = room->first) {
        RemoveRemaining(room, layer);
        CRoomLayer_Discard(room, layer);
    }
    // Records of unknown kind are unlinked without leaving elementMap, so the maps are cleared
    // outright.
    IdHashMap_Clear(room->layerMap);
    IdHashMap_Clear(room->elementMap);
    IdHashMap_Clear(room->instanceElements);
    room->elementCache = nullptr;
}

namespace {
void RemoveRemaining(RoomLayers* room, CRoomLayer* layer) {
    while (CRoomLayerElement* e = layer->firstElement) {
        RemoveElementFromLayer(room, layer, e, false);
        // For such a record the call above returns early with it still first; without this unlink
        // the loop would never end.
        if (layer->firstElement == e) ElementList_Unlink(layer, e);  // a record of no known kind
    }
}
}  // namespace

}  // namespace RoomLayerManager
