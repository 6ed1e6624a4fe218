#pragma once
// Commands behind the instance built-ins: create, destroy, change, count and find instances.
// Misuse is reported through runtime errors. Main thread only.
#include <cstdint>

class CInstance;
class QBObjectBase;

// Null (nothing created) without a room or for a missing object.
CInstance* Command_CreateInstanceDepth(int32_t object, float x, float y, float depth);
void Command_Destroy(QBObjectBase* instance);
void Command_PositionDestroy(float x, float y);
void Command_ChangeInstance(QBObjectBase* self, int32_t object, bool perform);
void Command_PositionChange(float x, float y, int32_t object, bool perform);
int32_t Command_InstanceNumber(int32_t target);
CInstance* Command_InstanceNearest(float x, float y, int32_t target);
CInstance* Command_InstanceFurthest(float x, float y, int32_t target);
