// Adding layers and elements, and placing instances.
#include "runner/core/base/console.h"
#include "runner/core/instance.h"
#include "runner/layers/layer_contents.h"
#include "runner/layers/layer_ids.h"
#include "runner/layers/layer_instances.h"
#include "runner/layers/layer_lists.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_pools.h"

namespace RoomLayerManager {

namespace {

// Takes a layer from the pool and fills it; with a room it is also linked in depth order and
// registered by id, so list walks and id lookups both find it. With a null room nothing but the
// returned pointer leads to the layer.
CRoomLayer* NewLayer(RoomLayers* room, int32_t depth, const char* name, bool dynamic) {
    CRoomLayer* layer = LayerPool_Take();
    layer->id = LayerIds_NextLayerId();
    layer->depth = depth;
    layer->dynamic = dynamic;
    layer->name = LayerText_Copy(name);
    if (room) {
        // The insert places the layer by its depth, so the depth has to be set before this call.
        LayerList_InsertByDepth(room, layer);
        room->layerMap.Insert(layer->id, layer);
    }
    return layer;
}

// The first dynamic layer of the depth (non-dynamic layers of that depth are passed over).
CRoomLayer* DynamicLayerFor(RoomLayers* room, int32_t depth) {
    // Loose instances of one depth share a layer this way: the first at depth 100 makes a dynamic
    // layer, and the next finds it.
    CRoomLayer* layer = GetLayerAtDepth(room, depth, true);
    return layer ? layer : AddDynamicLayer(room, depth);
}

}  // namespace

CRoomLayer* AddLayer(RoomLayers* room, int32_t depth, const char* name) { return NewLayer(room, depth, name, false); }
CRoomLayer* AddDynamicLayer(RoomLayers* room, int32_t depth) { return NewLayer(room, depth, nullptr, true); }

// Links the element and indexes it by id, and an instance element by its instance id as well. Both
// ids serve as map keys, so they must be final before the call.
void AddElement(RoomLayers* room, CRoomLayer* layer, CRoomLayerElement* element, bool append) {
    if (!room || !layer || !element) return;
    ElementList_InsertOrdered(layer, element, append);
    element->layer = layer;
    room->elementMap.Insert(element->id, element);
    if (element->kind == eLayerElement_Instance) {
        auto* e = static_cast<InstanceElement*>(element);
        room->instanceElements.Insert(e->instanceId, e);
    }
}

// Gives the element a fresh id, replacing any it held, and returns it; a null argument gives -1
// and changes nothing.
int32_t AddNewElement(RoomLayers* room, CRoomLayer* layer, CRoomLayerElement* element, bool instantiate) {
    if (!room || !layer || !element) return -1;
    element->id = LayerIds_NextElementId();
    AddElement(room, layer, element, false);
    // Comes after linking, so the element already has its layer and its map entry.
    if (instantiate) InstantiateElement(room, layer, element);
    return element->id;
}

// With dynamicOnly a missing layer is made; without it, a depth that has no layer gives -1 and the
// element stays with the caller.
int32_t AddNewElementAtDepth(RoomLayers* room, int32_t depth, CRoomLayerElement* element, ElementPlacement how) {
    if (!room || !element) return -1;
    CRoomLayer* layer = GetLayerAtDepth(room, depth, how.dynamicOnly);
    if (!layer && how.dynamicOnly) layer = AddDynamicLayer(room, depth);
    if (!layer) return -1;
    return AddNewElement(room, layer, element, how.instantiate);
}

void AddInstance(RoomLayers* room, CInstance* instance) {
    if (!room || !instance || (instance->instanceFlags & INSTANCE_FLAG_ON_LAYER)) return;
    // The instance's own layer id comes first; -1, or an id this room does not know, falls back to
    // a dynamic layer at the instance's depth.
    CRoomLayer* layer = instance->layer != -1 ? GetLayerFromID(room, instance->layer) : nullptr;
    if (!layer) layer = DynamicLayerFor(room, LayerDepthOf(instance->depth));
    AddInstanceToLayer(room, layer, instance);
}

void AddInstanceToLayer(RoomLayers* room, CRoomLayer* layer, CInstance* instance) {
    if (!room || !layer || !instance || (instance->instanceFlags & INSTANCE_FLAG_ON_LAYER)) return;
    InstanceElement* element = nullptr;
    if (auto* found = room->instanceElements.Find(instance->id)) {
        element = found->value;
        // An entry with no instance pointer only holds the place by id, so it is filled in and
        // keeps its element id.
        if (element->instance) {
            Console_PrintfDebug("Attempting to add instance %d multiple times to a layer\n", instance->id);
            return;
        }
    }
    const bool reused = element != nullptr;
    if (!reused) {
        element = ElementPool_TakeAs<InstanceElement>(eLayerElement_Instance);
        element->id = LayerIds_NextElementId();
        element->instanceId = instance->id;
    }
    element->instance = instance;
    LayerInstance_Mark(instance, layer);
    // The layer's depth wins over the instance's own: an instance at 42.5 put on a layer at 100 is
    // at 100 afterwards.
    instance->depth = float(layer->depth);
    element->instantiated = true;
    if (!reused) {
        AddElement(room, layer, element, (instance->instanceFlags & INSTANCE_FLAG_IN_DEACTIVATED_LIST) != 0);
    } else if (element->layer != layer) {
        // An element left in another layer would contradict the instance's layer id: it follows.
        if (element->layer) ElementList_Unlink(element->layer, element);
        element->layer = layer;
        ElementList_InsertOrdered(layer, element, (instance->instanceFlags & INSTANCE_FLAG_DEACTIVATED) != 0);
    } else if (instance->instanceFlags & INSTANCE_FLAG_DEACTIVATED) {
        // The layer is already right, so only the place changes: deactivated instances trail the
        // list, which layer activation relies on.
        ElementList_Unlink(layer, element);
        ElementList_Append(layer, element);
    }
}

}  // namespace RoomLayerManager
