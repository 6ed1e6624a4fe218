#pragma once
// Layer lookups the instance built-ins need, until the layer subsystem lands. Null: no layer
// has a name (-1) and every layer's depth is 0.
#include <cstdint>

int32_t Layer_FindByName(const char* name);
float Layer_Depth(int32_t layerId);
