#include "runner/layers/layer_script_instance.h"

#include "runner/core/gc.h"
#include "runner/core/instance.h"
#include "runner/core/object_table.h"
#include "runner/layers/layer_state.h"

CInstance* LayerScriptInstance_Get() { return Layer_State().scriptInstance; }

void LayerScriptInstance_Ensure() {
    CInstance*& instance = Layer_State().scriptInstance;
    if (instance) return;
    instance = new CInstance(0, 0, 0, Object_InternalIndex(), false);
    // Never in its object's instance list, and the collector may free it after the object table
    // is gone: it holds no object.
    instance->object = nullptr;
    GC_AddRoot(instance);
}

void LayerScriptInstance_Free() {
    CInstance*& instance = Layer_State().scriptInstance;
    if (!instance) return;
    GC_RemoveRoot(instance);
    instance = nullptr;
}
