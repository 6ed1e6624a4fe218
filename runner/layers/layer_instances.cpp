/*
 * Writes a layer's id and draw space into an instance; the layer's own lists are not touched.
 */
#include "runner/layers/layer_instances.h"

#include "runner/core/instance.h"
#include "runner/core/room_layer_hooks.h"

void LayerInstance_Mark(CInstance* i, const CRoomLayer* layer) {
    i->instanceFlags |= INSTANCE_FLAG_ON_LAYER;
    i->layer = layer->id;
    // Both marks are set or cleared every time, so none lingers from an earlier layer: view port
    // gets SPACE1 alone, GUI both.
    if (layer->drawSpace == eLayerDrawSpace_Room)
        i->instanceFlags &= ~INSTANCE_FLAG_SPACE1;
    else
        i->instanceFlags |= INSTANCE_FLAG_SPACE1;
    if (layer->drawSpace == eLayerDrawSpace_GUI)
        i->instanceFlags |= INSTANCE_FLAG_SPACE2;
    else
        i->instanceFlags &= ~INSTANCE_FLAG_SPACE2;
}

void LayerInstance_Unmark(CInstance* i) {
    i->layer = -1;
    i->instanceFlags &= ~INSTANCE_LAYER_FLAGS;
}
