// What runs around a layer's drawing: its begin and end scripts, its effect's hooks, its shader and
// its depth.
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/draw_state.h"
#include "runner/core/instance.h"
#include "runner/core/method.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/script.h"
#include "runner/draw/camera_manager.h"
#include "runner/draw/draw_state.h"
#include "runner/draw/effects/effects_manager.h"
#include "runner/draw/frame_draw.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/shader.h"
#include "runner/layers/layer_draw_state.h"
#include "runner/layers/layer_records.h"
#include "runner/layers/layer_script_instance.h"
#include "runner/shell/event_dispatch.h"
#include "runner/core/core_state.h"

namespace {
// The current layer and event, set for the duration of a layer script or effect hook.
class LayerEventScope {
public:
    LayerEventScope(int32_t layerId, int32_t type, int32_t number)
        : m_layer(Layer_DrawState().currentLayer), m_event(Event_Current()) {
        Layer_DrawState().currentLayer = layerId;
        Event_Current().type = type;
        Event_Current().number = number;
    }
    ~LayerEventScope() {
        Layer_DrawState().currentLayer = m_layer;
        Event_Current().type = m_event.type;
        Event_Current().number = m_event.number;
    }
    LayerEventScope(const LayerEventScope&) = delete;
    LayerEventScope& operator=(const LayerEventScope&) = delete;

private:
    int32_t m_layer;      // the current layer before the scope
    EventState m_event;   // the current event before the scope
};
}  // namespace

// A method runs on the camera table's script instance; a script index on the layer-script instance,
// which is placed on the layer for the call so that layer queries made by the script find it.
void Layer_RunScript(int32_t layerId, const RValue* script, int32_t type, int32_t number) {
    if (!script || RValue_Kind(script) == KIND_UNDEFINED || RValue_Kind(script) == KIND_UNSET) return;
    LayerEventScope scope(layerId, type, number);
    LocalValue result;
    if (RValue_Kind(script) == KIND_OBJECT) {
        if (CInstance* self = CameraManager::ScriptInstance())
            Method_TryCallOnSelf(self, result.get(), script, 0, nullptr);
        return;
    }
    const int32_t id = Arg_GetInt32(script, 1, 0);
    if (id == -1) return;
    LayerScriptInstance_Ensure();
    CInstance* self = LayerScriptInstance_Get();
    if (!self) return;
    self->instanceFlags |= INSTANCE_FLAG_ON_LAYER;
    self->layer = layerId;
    Script_CallById(id < kFunctionIdScriptBase ? id + kFunctionIdScriptBase : id, self, self, 0, result.get(),
                    nullptr);
    // The script may have ended the room and freed the instance.
    if (CInstance* still = LayerScriptInstance_Get()) {
        still->instanceFlags &= ~INSTANCE_FLAG_ON_LAYER;
        still->layer = -1;
    }
}

void Layer_CallEffectHook(CRoomLayer* layer, const char* name, int32_t type, int32_t number) {
    if (!layer || !name || RValue_Kind(&layer->effect) == KIND_UNDEFINED || !layer->effectEnabled) return;
    QBObjectBase* host = EffectsManager::GetEffectHost(&layer->effect);
    if (!host) return;
    LayerEventScope scope(layer->id, type, number);
    RValue id{};
    id.i32 = layer->id;
    id.kind = KIND_INT32;
    Effect_CallHook(host, name, 1, &id);
}

// As shader_set: an id outside the shader table is an error, an empty slot the default shader.
void Draw_SetLayerShader(int32_t shader) {
    if (shader == -1) return;
    if (shader < 0 || shader >= Shader_Count()) return Error_RaiseText("Illegal shader handle");
    VertexBuilder_Flush();
    Shader_SetPending(Shader_Get(shader));
    if (Shader_Changed()) Shader_Commit();
}

void Draw_ResetLayerShader(int32_t shader) {
    if (shader == -1) return;
    VertexBuilder_Flush();
    Shader_SetPending(nullptr);
    if (Shader_Changed()) Shader_Commit();
}

void Draw_SetLayerDepth(const CRoomLayer* layer) {
    const LayerDrawState& s = Layer_DrawState();
    if (s.depthForced)
        Core_State().draw.depth = s.forcedDepth;  // unclamped, unlike a layer's own depth
    else
        Graphics_SetDepth(float(layer->depth));
}
