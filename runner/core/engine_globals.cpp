/*
 * Defines the engine-wide lookup and name tables with their starting sizes.
 */
#include "runner/core/engine_globals.h"

CHash<CInstance> g_InstanceIdHash(512);
cGrowArray<const char*> g_PreloadedVariableNames(8);
cGrowArray<const char*> g_MemberNameTable(8);
