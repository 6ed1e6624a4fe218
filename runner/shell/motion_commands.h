#pragma once
// Place tests and the motion commands built on them. A caller that is not an instance reports
// "current self is not an instance" and gets the neutral answer. Main thread only.
#include <cstdint>

class CInstance;
class QBObjectBase;

#include <vector>

// The first instance of target colliding with self placed at (x, y), or null. With a list every
// such instance is appended, in the order found, and null is returned.
CInstance* Command_InstancePlace(QBObjectBase* self, float x, float y, int32_t target,
                                 std::vector<CInstance*>* list = nullptr);
bool Command_PlaceMeeting(QBObjectBase* self, float x, float y, int32_t target);
bool Command_PlaceEmpty(QBObjectBase* self, float x, float y, int32_t target);
bool Command_PlaceFree(QBObjectBase* self, float x, float y);
void Command_MoveContact(QBObjectBase* self, float direction, float maximum, bool all);
void Command_MoveOutside(QBObjectBase* self, float direction, float maximum, bool all);
void Command_Bounce(QBObjectBase* self, bool advanced, bool all);
void Command_MoveSnap(QBObjectBase* self, float hsnap, float vsnap);
void Command_MoveTowardsPoint(QBObjectBase* self, float x, float y, float speed);
