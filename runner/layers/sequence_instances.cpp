#include "runner/layers/sequence_instances.h"

namespace {
LayerSequenceHooks g_hooks;
}

bool LayerSequences_Install(const LayerSequenceHooks& hooks) {
    g_hooks = hooks;
    return true;
}

namespace LayerSequences {

SequencePlayState* CreateInstance() { return g_hooks.createInstance ? g_hooks.createInstance() : nullptr; }

void DestroyInstance(SequencePlayState* instance) {
    if (instance && g_hooks.destroyInstance) g_hooks.destroyInstance(instance);
}

SequencePlayState* GetInstance(int32_t id) { return g_hooks.getInstance ? g_hooks.getInstance(id) : nullptr; }

bool GetLength(int32_t index, float* length) { return g_hooks.getLength && g_hooks.getLength(index, length); }

int32_t SequenceIndexOf(const RValue* args, int argc, int i) {
    return g_hooks.sequenceIndexOf ? g_hooks.sequenceIndexOf(args, argc, i) : -1;
}

bool SequenceExists(int32_t index) {
    float length = 0;
    return GetLength(index, &length);
}

void PerformInstanceEvent(SequencePlayState* instance, int32_t type) {
    if (instance && g_hooks.performInstanceEvent) g_hooks.performInstanceEvent(instance, type, 0);
}

void Pause(SequencePlayState* instance) {
    if (!instance) return;
    if (g_hooks.pause)
        g_hooks.pause(instance);
    else
        instance->paused = true;
}

void Resume(SequencePlayState* instance) {
    if (!instance) return;
    if (g_hooks.resume)
        g_hooks.resume(instance);
    else
        instance->paused = false;
}

bool AdvanceSprite(SpriteElement* element, double fps) {
    return g_hooks.advanceSprite && g_hooks.advanceSprite(element, fps);
}

bool SetSpriteIndex(SpriteElement* element, float index) {
    return g_hooks.setSpriteIndex && g_hooks.setSpriteIndex(element, index);
}

QBObjectBase* InstanceStruct(SequencePlayState* instance) {
    return instance && g_hooks.instanceStruct ? g_hooks.instanceStruct(instance) : nullptr;
}

QBObjectBase* SequenceStruct(SequencePlayState* instance) {
    return instance && g_hooks.sequenceStruct ? g_hooks.sequenceStruct(instance) : nullptr;
}

}  // namespace LayerSequences
