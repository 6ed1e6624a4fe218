#pragma once
// Skeleton data: everything read from one skeleton text. Shared, read-only after loading, by every
// skeleton posed from it.
#include "platform/skeleton/bone.h"
#include "platform/skeleton/event.h"
#include "platform/skeleton/slot.h"
#include <string>
#include <vector>

struct spSkin;
struct spAnimation;
struct spIkConstraintData;
struct spTransformConstraintData;
struct spPathConstraintData;

struct spSkeletonData {
    std::string hash, version;  // the editor's fingerprint and version ("4.0.64")
    float x = 0, y = 0, width = 0, height = 0;  // the setup pose's bounding box
    std::vector<spBoneData*> bones;  // parents before children
    std::vector<spSlotData*> slots;  // setup draw order
    std::vector<spSkin*> skins;      // in text order, the default skin among them; owned
    spSkin* defaultSkin = nullptr;  // the skin named "default", when there is one
    std::vector<spEventData*> events;       // owned; keyed events point at them
    std::vector<spAnimation*> animations;   // owned; track entries point at them
    // The constraints, each kind in text order; owned. Posing applies them by their shared order.
    std::vector<spIkConstraintData*> ikConstraints;
    std::vector<spTransformConstraintData*> transformConstraints;
    std::vector<spPathConstraintData*> pathConstraints;
};

spSkeletonData* spSkeletonData_create();
void spSkeletonData_dispose(spSkeletonData* data);
spBoneData* spSkeletonData_findBone(const spSkeletonData* data, const char* name);
spSlotData* spSkeletonData_findSlot(const spSkeletonData* data, const char* name);
spSkin* spSkeletonData_findSkin(const spSkeletonData* data, const char* name);
spEventData* spSkeletonData_findEvent(const spSkeletonData* data, const char* name);
spAnimation* spSkeletonData_findAnimation(const spSkeletonData* data, const char* name);
spIkConstraintData* spSkeletonData_findIkConstraint(const spSkeletonData* data, const char* name);
spTransformConstraintData* spSkeletonData_findTransformConstraint(const spSkeletonData* data, const char* name);
spPathConstraintData* spSkeletonData_findPathConstraint(const spSkeletonData* data, const char* name);
