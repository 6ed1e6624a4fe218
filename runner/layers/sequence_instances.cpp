/*
 * Forwards sequence calls to function pointers kept in the shared layer state.
 * LayerSequences_Install copies the whole table there, so a later install replaces all the hooks,
 * null ones included. The wrappers test their pointer at call time, and those taking a
 * SequencePlayState test that for null too, so a GetInstance result can be passed straight on.
 */
#include "runner/layers/sequence_instances.h"

#include "runner/layers/layer_state.h"

namespace {
const LayerSequenceHooks& Hooks() { return Layer_State().installed.sequences; }
}  // namespace

bool LayerSequences_Install(const LayerSequenceHooks& hooks) {
    Layer_State().installed.sequences = hooks;
    return true;
}

namespace LayerSequences {

SequencePlayState* CreateInstance() { return Hooks().createInstance ? Hooks().createInstance() : nullptr; }

void DestroyInstance(SequencePlayState* instance) {
    if (instance && Hooks().destroyInstance) Hooks().destroyInstance(instance);
}

SequencePlayState* GetInstance(int32_t id) { return Hooks().getInstance ? Hooks().getInstance(id) : nullptr; }

bool GetLength(int32_t index, float* length) { return Hooks().getLength && Hooks().getLength(index, length); }

int32_t SequenceIndexOf(const RValue* args, int argc, int i) {
    return Hooks().sequenceIndexOf ? Hooks().sequenceIndexOf(args, argc, i) : -1;
}

// Existence is whatever GetLength answers; the length itself is dropped, so a sequence of length 0
// still counts when the hook gives true.
bool SequenceExists(int32_t index) {
    float length = 0;
    return GetLength(index, &length);
}

// The event number is fixed at 0 here; callers choose only the type.
void PerformInstanceEvent(SequencePlayState* instance, int32_t type) {
    if (instance && Hooks().performInstanceEvent) Hooks().performInstanceEvent(instance, type, 0);
}

// With a hook installed the paused flag is left to it; only the fallback writes the flag directly.
void Pause(SequencePlayState* instance) {
    if (!instance) return;
    if (Hooks().pause)
        Hooks().pause(instance);
    else
        instance->paused = true;
}

void Resume(SequencePlayState* instance) {
    if (!instance) return;
    if (Hooks().resume)
        Hooks().resume(instance);
    else
        instance->paused = false;
}

bool AdvanceSprite(SpriteElement* element, double fps) {
    return Hooks().advanceSprite && Hooks().advanceSprite(element, fps);
}

bool SetSpriteIndex(SpriteElement* element, float index) {
    return Hooks().setSpriteIndex && Hooks().setSpriteIndex(element, index);
}

QBObjectBase* InstanceStruct(SequencePlayState* instance) {
    return instance && Hooks().instanceStruct ? Hooks().instanceStruct(instance) : nullptr;
}

QBObjectBase* SequenceStruct(SequencePlayState* instance) {
    return instance && Hooks().sequenceStruct ? Hooks().sequenceStruct(instance) : nullptr;
}

}  // namespace LayerSequences
