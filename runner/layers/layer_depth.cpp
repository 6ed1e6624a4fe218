// Moving layers in depth (a lone instance's dynamic layer follows it, merging into an existing
// dynamic layer of the new depth) and instances between layers.
#include <cmath>
#include <cstdint>

#include "runner/core/instance.h"
#include "runner/layers/layer_contents.h"
#include "runner/layers/layer_instances.h"
#include "runner/layers/layer_lists.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_pools.h"

namespace RoomLayerManager {

namespace {

CInstance* InstanceOf(const CRoomLayerElement* e) {
    return e->kind == eLayerElement_Instance ? static_cast<const InstanceElement*>(e)->instance : nullptr;
}
bool HeldActive(const CRoomLayerElement* e) {
    const CInstance* i = InstanceOf(e);
    return i && !(i->instanceFlags & INSTANCE_FLAG_IN_DEACTIVATED_LIST);
}
bool HeldDeactivated(const CRoomLayerElement* e) {
    const CInstance* i = InstanceOf(e);
    return i && (i->instanceFlags & INSTANCE_FLAG_IN_DEACTIVATED_LIST);
}

// Splices [from, to] (linked, in order) into target after `after` (null: at the front).
void SpliceRun(CRoomLayer* target, CRoomLayerElement* after, CRoomLayerElement* from, CRoomLayerElement* to) {
    if (!from) return;
    CRoomLayerElement* stop = to->next;
    for (CRoomLayerElement* e = from; e != stop;) {
        CRoomLayerElement* next = e->next;
        if (after)
            ElementList_InsertAfter(target, after, e);
        else
            ElementList_PushFront(target, e);
        after = e;
        e = next;
    }
}

void Merge(RoomLayers* room, CRoomLayer* source, CRoomLayer* target) {
    // Target's last element of an instance not in the deactivated list, before anything moves in.
    CRoomLayerElement* lastActive = nullptr;
    for (CRoomLayerElement* e = target->firstElement; e; e = e->next)
        if (HeldActive(e)) lastActive = e;
    CRoomLayerElement* firstDeactivated = nullptr;
    for (CRoomLayerElement* e = target->firstElement; e && !firstDeactivated; e = e->next)
        if (HeldDeactivated(e)) firstDeactivated = e;

    // Source cut into: up to its last held-active element, the middle, from its first held-deactivated one.
    CRoomLayerElement* runEnd = nullptr;
    for (CRoomLayerElement* e = source->firstElement; e; e = e->next)
        if (HeldActive(e)) runEnd = e;
    CRoomLayerElement* tailStart = nullptr;
    for (CRoomLayerElement* e = runEnd ? runEnd->next : source->firstElement; e && !tailStart; e = e->next)
        if (HeldDeactivated(e)) tailStart = e;
    CRoomLayerElement* first = runEnd ? source->firstElement : nullptr;
    CRoomLayerElement* middle = runEnd ? runEnd->next : source->firstElement;
    if (middle == tailStart) middle = nullptr;
    CRoomLayerElement* middleEnd = tailStart ? tailStart->previous : source->lastElement;
    CRoomLayerElement* tailEnd = source->lastElement;

    for (CRoomLayerElement* e = source->firstElement; e; e = e->next) {
        e->layer = target;
        if (CInstance* i = InstanceOf(e)) i->layer = target->id;
    }
    // Detach the whole chain from the source; the runs keep their links to each other.
    source->firstElement = source->lastElement = nullptr;
    source->elementCount = 0;
    if (first) runEnd->next = nullptr;
    if (middle) middleEnd->next = nullptr;

    const bool targetWasEmpty = target->firstElement == nullptr;
    SpliceRun(target, nullptr, first, runEnd);
    // The middle: after target's last held-active element; without one, after the first run (at
    // the end when target was empty).
    if (middle) SpliceRun(target, lastActive ? lastActive : targetWasEmpty ? target->lastElement : runEnd, middle, middleEnd);
    if (tailStart) {
        SpliceRun(target, firstDeactivated ? firstDeactivated->previous : target->lastElement, tailStart, tailEnd);
    }

    CRoomLayer_Discard(room, source);
}

void MoveLayer(RoomLayers* room, CRoomLayer* layer, CRoomLayer* after) {
    LayerList_Unlink(room, layer);
    after ? LayerList_InsertAfter(room, after, layer) : LayerList_InsertFront(room, layer);
}

}  // namespace

void SetLayerDepth(RoomLayers* room, CRoomLayer* layer, int32_t depth, bool mergeDynamic) {
    if (!room || !layer || depth == layer->depth) return;
    const int32_t old = layer->depth;
    layer->depth = depth;
    const bool mayMerge = layer->dynamic && mergeDynamic;
    CRoomLayer* target = nullptr;
    if (depth < old) {
        CRoomLayer* at = layer->previous;
        for (; at && at->depth >= depth; at = at->previous)
            if (mayMerge && !target && at->dynamic && at->depth == depth) target = at;
        if (layer->previous != at) MoveLayer(room, layer, at);
    } else {
        CRoomLayer* at = layer->next;
        for (; at && at->depth <= depth; at = at->next)
            if (mayMerge && !target && at->dynamic && at->depth == depth) target = at;
        if (layer->next != at) {
            LayerList_Unlink(room, layer);
            at ? LayerList_InsertBefore(room, at, layer) : LayerList_Append(room, layer);
        }
    }
    if (target) Merge(room, layer, target);
}

int32_t LayerDepthOf(float depth) {
    // 2^31 is a float exactly; every float below it and at or above -2^31 truncates into an int.
    if (!(depth >= -2147483648.0f && depth < 2147483648.0f)) return INT32_MIN;
    return int32_t(depth);
}

void OnInstanceDepthChanged(RoomLayers* room, CInstance* instance) {
    if (!room || !instance || !(instance->instanceFlags & INSTANCE_FLAG_ON_LAYER)) return;
    CRoomLayer* layer = GetLayerFromID(room, instance->layer);
    if (!layer) return;
    const int32_t d = LayerDepthOf(instance->depth);
    if (d == layer->depth) return;
    auto* own = room->instanceElements.Find(instance->id);
    const bool alone = layer->elementCount == 1 && own && layer->firstElement == own->value;
    if (std::fabs(double(instance->depth) - double(layer->depth)) < 20.0 && layer->dynamic && alone) {
        SetLayerDepth(room, layer, d, true);
        return;
    }
    RemoveInstanceFromLayer(room, layer, instance);
    instance->layer = -1;
    AddInstance(room, instance);
}

void ReorderInstanceElement(RoomLayers* room, CInstance* instance) {
    if (!room || !instance || !GetLayerFromID(room, instance->layer)) return;
    auto* found = room->instanceElements.Find(instance->id);
    if (!found || !found->value->layer) return;
    InstanceElement* e = found->value;
    CRoomLayer* layer = e->layer;
    ElementList_Unlink(layer, e);
    if (instance->instanceFlags & INSTANCE_FLAG_DEACTIVATED)
        ElementList_Append(layer, e);
    else
        ElementList_PushFront(layer, e);
}

}  // namespace RoomLayerManager
