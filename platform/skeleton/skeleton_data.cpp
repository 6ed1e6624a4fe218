/*
 * Creates, frees and searches the data that skeletons are posed from. The find functions share one
 * name lookup that returns a pointer into the data's own lists, or null when nothing matches.
 * Those pointers, and the data pointer each skeleton holds, do not own anything, so the data must
 * outlive their use.
 */
#include "platform/skeleton/skeleton_data.h"

#include "platform/skeleton/animation.h"
#include "platform/skeleton/ik_constraint.h"
#include "platform/skeleton/path_constraint.h"
#include "platform/skeleton/transform_constraint.h"
#include "platform/skeleton/skin.h"

namespace {
// A linear walk: bone, slot and skin lists are short, so a name map would not pay for itself.
template <typename T>
T* FindByName(const std::vector<T*>& items, const char* name) {
    // A null name finds nothing and must not reach the string comparison below.
    if (!name) return nullptr;
    // When names repeat, the earliest entry in the list wins.
    for (T* item : items)
        if (item->name == name) return item;
    return nullptr;
}
}  // namespace

spSkeletonData* spSkeletonData_create() { return new spSkeletonData(); }

void spSkeletonData_dispose(spSkeletonData* data) {
    if (!data) return;
    // Animations go before the events because keyed events point at event data, and bones go last.
    // defaultSkin needs no step of its own: it is one of the skins, and freeing it separately
    // would free it twice.
    for (spAnimation* a : data->animations) spAnimation_dispose(a);
    for (spSkin* s : data->skins) spSkin_dispose(s);
    for (spEventData* e : data->events) delete e;
    for (spIkConstraintData* c : data->ikConstraints) delete c;
    for (spTransformConstraintData* c : data->transformConstraints) delete c;
    for (spPathConstraintData* c : data->pathConstraints) delete c;
    for (spSlotData* s : data->slots) delete s;
    for (spBoneData* b : data->bones) delete b;
    delete data;
}

spBoneData* spSkeletonData_findBone(const spSkeletonData* data, const char* name) {
    return FindByName(data->bones, name);
}
spSlotData* spSkeletonData_findSlot(const spSkeletonData* data, const char* name) {
    return FindByName(data->slots, name);
}
spSkin* spSkeletonData_findSkin(const spSkeletonData* data, const char* name) {
    return FindByName(data->skins, name);
}
spEventData* spSkeletonData_findEvent(const spSkeletonData* data, const char* name) {
    return FindByName(data->events, name);
}
spAnimation* spSkeletonData_findAnimation(const spSkeletonData* data, const char* name) {
    return FindByName(data->animations, name);
}
spIkConstraintData* spSkeletonData_findIkConstraint(const spSkeletonData* data, const char* name) {
    return FindByName(data->ikConstraints, name);
}
spTransformConstraintData* spSkeletonData_findTransformConstraint(const spSkeletonData* data, const char* name) {
    return FindByName(data->transformConstraints, name);
}
spPathConstraintData* spSkeletonData_findPathConstraint(const spSkeletonData* data, const char* name) {
    return FindByName(data->pathConstraints, name);
}
