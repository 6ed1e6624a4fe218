// Null layer lookups: no named layers exist yet.
#include "runner/builtins/standins/layer_lookup.h"

int32_t Layer_FindByName(const char*) { return -1; }
float Layer_Depth(int32_t) { return 0; }
