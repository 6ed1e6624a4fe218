#pragma once
// The playing instances behind sequence elements, as the layer code sees them. The sequence area
// sits above the layers and installs these hooks; without it no instance can be made, so sequence
// elements stay uninstantiated and no sequence exists.
#include <cstdint>

class QBObjectBase;
struct RValue;
struct SpriteElement;

// The play state of a sequence instance; the sequence area's instances carry it.
struct SequencePlayState {
    int32_t id = -1;  // slot in the instance table
    int32_t sequenceIndex = -1;  // the sequence it plays
    float headPosition = 0;      // frames into the sequence
    float previousHeadPosition = 0;  // the head before this step's advance: tracks fire keys between the two
    float headDirection = 1;  // 1 forwards, -1 backwards
    float speedScale = 1;     // multiplies the sequence's playback speed
    bool paused = false;      // the head stays where it is
    bool finished = false;    // a non-looping sequence reached its end; the head stays there
};

struct LayerSequenceHooks {
    // A new instance in the first free slot, or null.
    SequencePlayState* (*createInstance)() = nullptr;
    // Releases what the instance drives and takes it out of its table.
    void (*destroyInstance)(SequencePlayState* instance) = nullptr;
    // The instance in slot id; null for a free or unknown slot.
    SequencePlayState* (*getInstance)(int32_t id) = nullptr;
    // The sequence's length in frames; false when the index names no sequence.
    bool (*getLength)(int32_t sequenceIndex, float* length) = nullptr;
    // Runs the sequence's event method of (type, number) on the instance.
    void (*performInstanceEvent)(SequencePlayState* instance, int32_t type, int32_t number) = nullptr;
    // Stops the head and hands the instances it drives back to game code.
    void (*pause)(SequencePlayState* instance) = nullptr;
    void (*resume)(SequencePlayState* instance) = nullptr;  // lets the head move again
    // A sprite element's step when its sprite plays its own sequence; false for other sprites.
    bool (*advanceSprite)(SpriteElement* element, double fps) = nullptr;
    // Shows image index `index` of such a sprite (wrapped into its keyframes) by moving the element's
    // sequence position; false for other sprites.
    bool (*setSpriteIndex)(SpriteElement* element, float index) = nullptr;
    // The instance, or the sequence it plays, as the struct scripts see; null for none.
    QBObjectBase* (*instanceStruct)(SequencePlayState* instance) = nullptr;
    QBObjectBase* (*sequenceStruct)(SequencePlayState* instance) = nullptr;  // likewise
    // The sequence argument i names (a struct, a name, an index or reference): its index, or -1.
    int32_t (*sequenceIndexOf)(const RValue* args, int argc, int i) = nullptr;
};

// Installed by the sequence area's wiring; gives true.
bool LayerSequences_Install(const LayerSequenceHooks& hooks);

// The hooks, each doing nothing (or answering null / false) when not installed.
namespace LayerSequences {
SequencePlayState* CreateInstance();
void DestroyInstance(SequencePlayState* instance);
SequencePlayState* GetInstance(int32_t id);
bool SequenceExists(int32_t index);
bool GetLength(int32_t index, float* length);
// Event type 0 create, 1 destroy, 12 clean up.
void PerformInstanceEvent(SequencePlayState* instance, int32_t type);
void Pause(SequencePlayState* instance);
void Resume(SequencePlayState* instance);
bool AdvanceSprite(SpriteElement* element, double fps);
bool SetSpriteIndex(SpriteElement* element, float index);
QBObjectBase* InstanceStruct(SequencePlayState* instance);
QBObjectBase* SequenceStruct(SequencePlayState* instance);
int32_t SequenceIndexOf(const RValue* args, int argc, int i);
}  // namespace LayerSequences
