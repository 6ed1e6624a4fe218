#include "runner/core/engine_globals.h"

CHash<CInstance> g_InstanceIdHash(512);
cARRAY_STRUCTURE<uint8_t> g_GlobalVariableFlags;
cGrowArray<const char*> g_PreloadedVariableNames(8);
cGrowArray<const char*> g_MemberNameTable(8);
