#include "runner/layers/layer_script_instance.h"

#include "runner/core/gc.h"
#include "runner/core/instance.h"
#include "runner/core/object_table.h"

namespace {
CInstance* g_instance = nullptr;
}

CInstance* LayerScriptInstance_Get() { return g_instance; }

void LayerScriptInstance_Ensure() {
    if (g_instance) return;
    g_instance = new CInstance(0, 0, 0, Object_InternalIndex(), false);
    // Never in its object's instance list, and the collector may free it after the object table
    // is gone: it holds no object.
    g_instance->object = nullptr;
    GC_AddRoot(g_instance);
}

void LayerScriptInstance_Free() {
    if (!g_instance) return;
    GC_RemoveRoot(g_instance);
    g_instance = nullptr;
}
