#pragma once
// What the instance built-in files share: result setters, target search, creation checks and the
// activation handlers.
#include <cstdint>

#include "runner/core/rvalue.h"

class CInstance;
class QBObjectBase;

void SetInstanceRef(RValue* result, int32_t id);
// The reference, or the number -4 when there is no instance.
void SetInstanceOrNone(RValue* result, CInstance* instance);
// The n-th live instance the target selects, in iterator order, or null.
CInstance* FindLive(QBObjectBase* self, QBObjectBase* other, int32_t target, int32_t n);
// False (after raising "Creating instance for non-existing object: ") when object does not exist.
bool Object_ExistsForCreation(int32_t object);
// Neither destroyed nor waiting for a deferred destruction.
bool Instance_NotDestroyed(const CInstance* instance);

void F_InstanceActivateAll(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*);
void F_InstanceActivateObject(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*);
void F_InstanceActivateRegion(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*);
void F_InstanceDeactivateAll(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*);
void F_InstanceDeactivateObject(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*);
void F_InstanceDeactivateRegion(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*);
