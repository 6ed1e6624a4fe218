// Stand-in layers: no room, so no layer exists and instances are never placed.
#include "runner/core/standins/layers.h"

bool Layer_IsVisibleToInstances(int32_t) { return false; }
bool Layer_Exists(int32_t) { return false; }
void Layer_AddInstance(CInstance*, int32_t) {}
void Layer_RemoveInstance(CInstance*) {}
