#pragma once
// The room layers an instance sits on, until the layer subsystem lands. The stand-in has no room
// and no layers: no layer exists, adding and removing instances do nothing.
#include <cstdint>

class CInstance;

// True when the current room has a layer with that id and the layer is not hidden from the
// `layer` variable.
bool Layer_IsVisibleToInstances(int32_t layerId);
// True when the current room has a layer with that id.
bool Layer_Exists(int32_t layerId);
// Puts the instance on the layer (sets its layer bits); takes it off its current layer.
void Layer_AddInstance(CInstance* instance, int32_t layerId);
void Layer_RemoveInstance(CInstance* instance);
