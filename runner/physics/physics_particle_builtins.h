/*
 * Declares the handlers through which a game makes, changes, draws and reads particles and
 * particle groups. BUILTIN_HANDLER gives each declaration the same signature as its definition, so
 * the handlers can share one table. None keeps state: the current room's world is looked up on
 * every call and holds all that lasts. The namespace is needed because names such as Create,
 * Delete and Draw are so general.
 */
#pragma once
// The physics particle built-ins, registered with the other "Physics.." rows.
#include "runner/core/builtin_table.h"

namespace physics_particles {
BUILTIN_HANDLER(Create);
BUILTIN_HANDLER(Delete);
BUILTIN_HANDLER(DeleteRegionCircle);
BUILTIN_HANDLER(DeleteRegionBox);
BUILTIN_HANDLER(DeleteRegionPoly);
BUILTIN_HANDLER(SetFlags);
BUILTIN_HANDLER(SetCategoryFlags);
BUILTIN_HANDLER(Draw);
BUILTIN_HANDLER(DrawExt);
BUILTIN_HANDLER(Count);
BUILTIN_HANDLER(GetData);
BUILTIN_HANDLER(GetDataParticle);
// A group is built by several calls in order: begin, a shape, any polygon points, then end.
BUILTIN_HANDLER(GroupBegin);
BUILTIN_HANDLER(GroupCircle);
BUILTIN_HANDLER(GroupBox);
BUILTIN_HANDLER(GroupPolygon);
BUILTIN_HANDLER(GroupAddPoint);
BUILTIN_HANDLER(GroupEnd);
BUILTIN_HANDLER(GroupJoin);
BUILTIN_HANDLER(GroupDelete);
BUILTIN_HANDLER(GroupCount);
BUILTIN_HANDLER(GroupGetData);
BUILTIN_HANDLER(GroupGetMass);
BUILTIN_HANDLER(GroupGetInertia);
BUILTIN_HANDLER(GroupGetCentreX);
BUILTIN_HANDLER(GroupGetCentreY);
BUILTIN_HANDLER(GroupGetVelX);
BUILTIN_HANDLER(GroupGetVelY);
BUILTIN_HANDLER(GroupGetAngVel);
BUILTIN_HANDLER(GroupGetX);
BUILTIN_HANDLER(GroupGetY);
BUILTIN_HANDLER(GroupGetAngle);
BUILTIN_HANDLER(SetGroupFlags);
BUILTIN_HANDLER(GetGroupFlags);
BUILTIN_HANDLER(GetMaxCount);
BUILTIN_HANDLER(GetRadius);
BUILTIN_HANDLER(GetDensity);
BUILTIN_HANDLER(GetDamping);
BUILTIN_HANDLER(GetGravityScale);
BUILTIN_HANDLER(SetMaxCount);
BUILTIN_HANDLER(SetRadius);
BUILTIN_HANDLER(SetDensity);
BUILTIN_HANDLER(SetDamping);
BUILTIN_HANDLER(SetGravityScale);
}  // namespace physics_particles
