// The run-time side of elements: made at room start (or when an element is added instantiated),
// released when a room that is not kept ends.
#include <cmath>
#include <cstring>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/layers/layer_instances.h"
#include "runner/layers/layer_lists.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/layer_script_instance.h"
#include "runner/layers/particle_asset_hook.h"
#include "runner/layers/sequence_instances.h"

namespace RoomLayerManager {

namespace {

// A negative id, or one with no instance behind it, leaves the element unbound;
// InstantiateRoomElements later removes such elements.
void BindInstanceElement(RoomLayers* room, CRoomLayer* layer, InstanceElement* element) {
    CInstance* instance = element->instanceId < 0 ? nullptr : Instance_FindById(element->instanceId);
    if (!instance) return;
    if ((instance->instanceFlags & INSTANCE_FLAG_ON_LAYER) && instance->layer != -1) {
        // Its element elsewhere goes; this one places it now.
        if (CRoomLayer* old = GetLayerFromID(room, instance->layer)) {
            // Finds the instance's previous element by its instance pointer, skipping the element
            // being bound in case it is on the same layer. The walk must stop after the removal,
            // because the pooled record's next pointer can't be relied on.
            for (CRoomLayerElement* e = old->firstElement; e; e = e->next) {
                if (e == element || e->kind != eLayerElement_Instance ||
                    static_cast<InstanceElement*>(e)->instance != instance)
                    continue;
                ElementList_Unlink(old, e);
                room->elementMap.Delete(e->id);
                if (room->elementCache == e) room->elementCache = nullptr;
                ElementPool_Return(e);
                break;
            }
        }
    }
    element->instance = instance;
    // This entry is what lets RemoveInstanceFromLayer get from an instance to its element.
    room->instanceElements.Insert(instance->id, element);
    LayerInstance_Mark(instance, layer);
    element->instantiated = true;
}

// Takes the top byte as a fraction of 255: 0xFF000000 gives 1.0, 0x80000000 gives 128 / 255, about
// 0.502.
float Channel(uint32_t colour) { return float(colour >> 24) / 255.0f; }

// Expands the packed source records into a chain of fixed-size blocks. The source is kept, so the
// blocks can be built again after DetachElement has returned them.
void InstantiateTileList(TileListElement* element) {
    if (!element->source) return;
    const int32_t n = element->source->count;
    element->tileCount = n;
    for (int32_t j = 0; j < n; ++j) {
        // A new block starts at j = 0, kTileBlockSize, twice that and so on, so every block but
        // the last ends up full. A count of 0 takes no block.
        if (j % kTileBlockSize == 0) {
            TileBlock* block = TileBlockPool_Take();
            // The first block finds lastBlock null and becomes firstBlock; later ones are hooked
            // behind the current last.
            block->previous = element->lastBlock;
            (element->lastBlock ? element->lastBlock->next : element->firstBlock) = block;
            element->lastBlock = block;
            ++element->blockCount;
        }
        const uint8_t* r = element->source->records[j];
        int32_t f[13];
        // Copied bytewise because the record is a plain byte pointer with no promise of int
        // alignment. Each record must have at least 52 readable bytes, 13 fields of 4.
        std::memcpy(f, r, sizeof f);
        LegacyTile& t = element->lastBlock->tiles[j % kTileBlockSize];
        t.x = float(f[0]), t.y = float(f[1]);
        t.index = f[2];
        t.left = f[3], t.top = f[4], t.width = f[5], t.height = f[6];
        t.depth = float(f[7]);
        t.id = f[8];
        // The two scales are stored as float bit patterns, so the bits are copied, not converted:
        // 0x3F800000 becomes 1.0, where a cast would give 1065353216.
        std::memcpy(&t.xScale, &f[9], 4);
        std::memcpy(&t.yScale, &f[10], 4);
        // One field carries both colour and alpha: 0x80FF0000 gives blend 0xFF0000 and alpha of
        // about 0.502.
        t.blend = int32_t(uint32_t(f[11]) & 0xFFFFFF);
        t.alpha = Channel(uint32_t(f[11]));
        t.visible = true;
        ++element->lastBlock->used;
    }
}

// False means no instance was made; the element then stays uninstantiated and a later call tries
// again.
bool InstantiateSequence(RoomLayers* room, SequenceElement* element) {
    SequencePlayState* instance = LayerSequences::CreateInstance();
    if (!instance) {
        Console_PrintfDebug("Couldn't create new sequence instance for layer element\n");
        return false;
    }
    instance->sequenceIndex = element->sequenceIndex;
    instance->headPosition = element->headPosition;
    // The element's speed scale is applied only when its sequence exists; otherwise the new
    // instance keeps the value it was created with.
    if (LayerSequences::SequenceExists(element->sequenceIndex)) instance->speedScale = element->speedScale;
    room->AddSequenceElementID(element->id);
    element->instanceId = instance->id;
    // Raised last, when the element is registered with the room and already holds the instance id.
    LayerSequences::PerformInstanceEvent(instance, 0);
    return true;
}

// A snapshot of the live instances not on a layer, in the order of the instance-id map.
std::vector<CInstance*> UnplacedInstances() {
    std::vector<CInstance*> out;
    // The callback captures nothing, so the vector reaches it through the context pointer.
    Instance_ForEachMapped(
        [](CInstance* i, void* c) {
            if (!(i->instanceFlags & (INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_MARKED)))
                static_cast<std::vector<CInstance*>*>(c)->push_back(i);
        },
        &out);
    return out;
}

}  // namespace

// The instantiated flag makes a repeated call harmless. It is set only on success, so a failed
// instance or sequence element can be tried again.
void InstantiateElement(RoomLayers* room, CRoomLayer* layer, CRoomLayerElement* element) {
    if (!room || !layer || !element || element->instantiated) return;
    switch (element->kind) {
        case eLayerElement_Instance:
            BindInstanceElement(room, layer, static_cast<InstanceElement*>(element));
            return;  // bound or left uninstantiated
        case eLayerElement_TileList: InstantiateTileList(static_cast<TileListElement*>(element)); break;
        case eLayerElement_ParticleSystem: {
            auto* p = static_cast<ParticleSystemElement*>(element);
            // Only an element without a system, id -1, gets one; an existing system is kept.
            if (p->systemId == -1) ParticleAssets_Instantiate(p->assetIndex, layer->id, false, p);
            break;
        }
        case eLayerElement_Sequence:
            if (!InstantiateSequence(room, static_cast<SequenceElement*>(element))) return;
            break;
        // The remaining known kinds need no run-time data and are just flagged; a kind out of
        // range is left unflagged.
        default:
            if (element->kind < 1 || element->kind > kLayerElementKindCount) return;
            break;
    }
    element->instantiated = true;
}

// Works in three steps that must keep this order: instantiate the elements, place the instances no
// element claimed, then drop instance elements that found no instance and move deactivated ones to
// the end.
void InstantiateRoomElements(RoomLayers* room) {
    if (!room) return;
    for (CRoomLayer* l = room->first; l; l = l->next)
        for (CRoomLayerElement* e = l->firstElement; e;) {
            CRoomLayerElement* next = e->next;  // binding may take another element of this layer away
            InstantiateElement(room, l, e);
            e = next;
        }
    // Binding marks its instances as on a layer, so only after the first loop does this snapshot
    // leave out those that already have an element.
    for (CInstance* i : UnplacedInstances()) AddInstance(room, i);
    for (CRoomLayer* l = room->first; l;) {
        // Read first because removing the last element of a dynamic layer may free l.
        CRoomLayer* nextLayer = l->next;
        // Ids are gathered before any removal, since removing elements changes the list being
        // walked.
        std::vector<int32_t> unbound;
        for (CRoomLayerElement* e = l->firstElement; e; e = e->next)
            if (e->kind == eLayerElement_Instance && !static_cast<InstanceElement*>(e)->instance) unbound.push_back(e->id);
        // Decided beforehand, as l may not be readable afterwards. A dynamic layer with 3
        // elements, all 3 unbound, goes with the third removal and must not be touched again; with
        // 2 of 3 unbound it stays.
        const bool layerGoes = l->dynamic && !unbound.empty() && int32_t(unbound.size()) == l->elementCount;
        for (int32_t id : unbound) RemoveElement(room, id, {.removeEmptyDynamicLayer = true});
        if (!layerGoes) {
            std::vector<CRoomLayerElement*> deactivated;
            // Walked from the back, so the deactivated elements end up reversed: A, d1, B, d2 is
            // collected as d2, d1 and becomes A, B, d2, d1.
            for (CRoomLayerElement* e = l->lastElement; e; e = e->previous)
                if (e->kind == eLayerElement_Instance) {
                    CInstance* i = static_cast<InstanceElement*>(e)->instance;
                    if (i && (i->instanceFlags & INSTANCE_FLAG_DEACTIVATED)) deactivated.push_back(e);
                }
            for (CRoomLayerElement* e : deactivated) {
                ElementList_Unlink(l, e);
                ElementList_Append(l, e);
            }
        }
        l = nextLayer;
    }
}

// Reverses InstantiateElement but leaves the element linked and mapped, so it can be instantiated
// again.
void DetachElement(RoomLayers* room, CRoomLayerElement* element) {
    if (!element || !element->instantiated) return;
    // Cleared before any event runs, so a nested call for the same element returns at once.
    element->instantiated = false;
    switch (element->kind) {
        case eLayerElement_Instance: {
            auto* e = static_cast<InstanceElement*>(element);
            // Found by id and not through the stored pointer, so an instance that no longer exists
            // is not touched.
            if (CInstance* i = e->instanceId < 0 ? nullptr : Instance_FindById(e->instanceId)) LayerInstance_Unmark(i);
            e->instance = nullptr;
            break;
        }
        case eLayerElement_TileList: {
            auto* e = static_cast<TileListElement*>(element);
            for (TileBlock* b = e->firstBlock; b;) {
                TileBlock* next = b->next;
                TileBlockPool_Return(b);
                b = next;
            }
            // Nulled so that FreeOwned finds no blocks to return a second time, and a new
            // instantiation starts an empty chain.
            e->firstBlock = e->lastBlock = nullptr;
            e->blockCount = 0;
            break;
        }
        case eLayerElement_Sequence: {
            auto* e = static_cast<SequenceElement*>(element);
            if (room) room->RemoveSequenceElementID(e->id);
            // The sequence instance may already be gone; then there is no event to raise and
            // nothing to destroy.
            if (SequencePlayState* s = LayerSequences::GetInstance(e->instanceId)) {
                LayerSequences::PerformInstanceEvent(s, 12);
                LayerSequences::DestroyInstance(s);
            }
            break;
        }
        default: break;
    }
}

// Layers and elements survive this; only their run-time side is released, along with the shared
// script instance.
void CleanRoomLayers(RoomLayers* room) {
    if (!room) return;
    for (CRoomLayer* l = room->first; l; l = l->next)
        for (CRoomLayerElement* e = l->firstElement; e; e = e->next) DetachElement(room, e);
    LayerScriptInstance_Free();
}

}  // namespace RoomLayerManager
