// Null sequences: no sequence exists and no instance can be made.
#include "runner/layers/standins/sequences.h"

namespace SequenceManager {
CSequenceInstance* CreateInstance() { return nullptr; }
void DestroyInstance(CSequenceInstance*) {}
CSequenceInstance* GetInstance(int32_t) { return nullptr; }
bool SequenceExists(int32_t) { return false; }
bool GetLength(int32_t, float*) { return false; }
void PerformInstanceEvent(CSequenceInstance*, int32_t) {}
}  // namespace SequenceManager
