#pragma once
// The first instance a target number designates (the instance iterator's first answer): -1 self,
// -2 other, -3 all (the room's active list), -5 global (the global object), an object index (its and
// its descendants' instances), an instance id. Stand-in over InstanceWorld until instance iteration
// exists: no deactivated-instance rules beyond the world's inactive flags, no rollback lists.
#include <cstdint>

class QBObjectBase;

// Null when the target designates no live instance.
QBObjectBase* InstanceTarget_First(int32_t target, QBObjectBase* self, QBObjectBase* other);
