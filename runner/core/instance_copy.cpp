// instance_copy's field copy.
#include "runner/core/gc.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/object_table.h"

// Object, accessor and array cells hold something to report. An array is reported through its
// handle; a null pointer or another kind does nothing.
void Instance_BarrierForCell(QBObjectBase* owner, const RValue* cell) {
    uint32_t k = RValue_Kind(cell);
    if ((k == KIND_OBJECT || k == KIND_ACCESSOR) && cell->obj) GC_WriteBarrier(owner, cell->obj);
    else if (k == KIND_ARRAY && cell->arr) GC_WriteBarrier(owner, cell->arr->handle);
}

void CInstance::CopyFrom(const CInstance* s, bool addToObjectList) {
    // Has to run before object is overwritten below, which would lose the way back to the old
    // object's list.
    if (object) object->RemoveInstance(this);
    lastFrameCount = -1;
    // The id map is not touched here, so a lookup by this id still gives whichever instance was
    // mapped before.
    id = s->id;
    spriteIndex = s->spriteIndex;
    sequenceHead = s->sequenceHead;
    sequenceHeadPrevious = s->sequenceHeadPrevious;
    sequenceHeadScale = s->sequenceHeadScale;
    imageIndex = s->imageIndex;
    pendingFrameAdvance = s->pendingFrameAdvance;
    imageSpeed = s->imageSpeed;
    imageXScale = s->imageXScale;
    imageYScale = s->imageYScale;
    imageAngle = s->imageAngle;
    imageAlpha = s->imageAlpha;
    imageBlend = s->imageBlend;
    maskIndex = s->maskIndex;
    depth = s->depth;
    x = s->x, y = s->y;
    xstart = s->xstart, ystart = s->ystart;
    xprevious = s->xprevious, yprevious = s->yprevious;
    direction = s->direction;
    speed = s->speed;
    friction = s->friction;
    gravityDirection = s->gravityDirection;
    gravity = s->gravity;
    hspeed = s->hspeed, vspeed = s->vspeed;

    bbox = s->bbox;
    // The box bit is settled ahead of the full flag copy below, so the mark is made with the bit
    // already set.
    if (s->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) {
        instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
        MarkCollisionDirty();
    } else {
        instanceFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    }
    objectIndex = s->objectIndex;
    object = s->object;
    if (addToObjectList && object) object->AddInstance(this);
    for (int i = 0; i < kInstanceAlarmCount; ++i) alarms[i] = s->alarms[i];

    // The instance's own members go first; otherwise a variable that the source lacks would
    // survive the copy.
    ReleaseMemberMap(false, nullptr);
    s->ForEachMember([&](int32_t slot, RValue* from) {
        RValue* cell = GetOrAddHashedMember(slot);
        RValue_CopyInit(cell, from);
        Instance_BarrierForCell(this, cell);  // the copy holds the reference now
    });
    instanceFlags = s->instanceFlags;
    // pathState is owned, so its values are copied into this instance's own record, never the
    // pointer.
    if (s->pathState) PathState() = *s->pathState;
    creationCode = s->creationCode;
    preCreateCode = s->preCreateCode;
    layer = s->layer;
    CopySkeletonFrom(s);
}
