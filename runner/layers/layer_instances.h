#pragma once
// How an instance records the layer it sits on.
#include "runner/layers/layer_records.h"

class CInstance;

// Binds: on-layer flag, layer id and the two draw-space marks from the layer.
void LayerInstance_Mark(CInstance* instance, const CRoomLayer* layer);
// Off any layer: layer id -1 and the three layer flags cleared.
void LayerInstance_Unmark(CInstance* instance);
