#pragma once
// Sequence instances for sequence elements, until the sequence subsystem lands. The null manager
// makes none: every CreateInstance answers null, so sequence elements stay uninstantiated.
#include <cstdint>

struct CSequenceInstance {
    int32_t id = -1;
    int32_t sequenceIndex = -1;
    float headPosition = 0;
    float previousHeadPosition = 0;
    float headDirection = 1;  // 1 forwards, -1 backwards
    float speedScale = 1;
    bool paused = false;
    bool finished = false;
};

namespace SequenceManager {
// A new instance in the first free slot, or null when none can be made (always, here).
CSequenceInstance* CreateInstance();
// Stops and frees an instance.
void DestroyInstance(CSequenceInstance* instance);
CSequenceInstance* GetInstance(int32_t id);
// True when the sequence index names a sequence (never, here).
bool SequenceExists(int32_t index);
// The sequence's length in frames; false when there is no such sequence (always, here).
bool GetLength(int32_t index, float* length);
// Runs the sequence's event method on the instance: 0 create, 1 destroy, 12 clean up.
void PerformInstanceEvent(CSequenceInstance* instance, int32_t event);
}  // namespace SequenceManager
