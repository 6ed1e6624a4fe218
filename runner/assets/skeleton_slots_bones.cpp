// Slot colours and states, and bones read and moved through ds_maps, of a live skeleton.
#include <algorithm>
#include <cmath>

#include "platform/skeleton/attachment.h"
#include "platform/skeleton/bone.h"
#include "platform/skeleton/skeleton.h"
#include "runner/assets/skeleton_animation.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_convert.h"

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Maps are filled with numbers or texts by key.
void Put(CDS_Map* map, const char* key, double value) { map->AddRealOrString(key, value, nullptr); }
void PutText(CDS_Map* map, const char* key, const char* text) { map->AddRealOrString(key, 0, text); }

// The number under key, when the map has one.
bool Get(const CDS_Map* map, const char* key, float* out) {
    RValue k{};
    RValue_InitString(&k, key);
    const DsMapEntry* e = map->Find(&k);
    RValue_Destroy(&k);
    if (!e) return false;
    const uint32_t kind = RValue_Kind(&e->value);
    if (kind != KIND_NUMBER && kind != KIND_INT32 && kind != KIND_INT64 && kind != KIND_BOOL) return false;
    *out = float(RValue_ToReal(&e->value));
    return true;
}

// The bone's world position in room space: rotated about the skeleton's position by the angle.
void RoomPosition(const spBone* bone, float angle, float* x, float* y) {
    const spSkeleton* k = bone->skeleton;
    const double theta = -double(angle) * double(3.1415927f) / 180.0;
    const double c = std::cos(theta), s = std::sin(theta), dx = bone->worldX - k->x, dy = bone->worldY - k->y;
    *x = float(c * dx - s * dy + k->x);
    *y = float(s * dx + c * dy + k->y);
}

// Runs fn (bone, map) under DsMutex when the skeleton has the bone and the index names a map.
template <class Fn>
bool WithBoneAndMap(spSkeleton* skeleton, const char* bone, int32_t map, Fn&& fn) {
    spBone* b = skeleton && bone ? spSkeleton_findBone(skeleton, bone) : nullptr;
    if (!b) return false;
    DsMutexHold hold;
    CDS_Map* m = DsMap_Lookup(map);
    if (!m) return false;
    fn(b, m);
    return true;
}

}  // namespace

// The slot's tint as a 0xAABBGGRR colour (alpha always full: it has its own getter); white for a
// missing slot.
uint32_t CSkeletonAnimation::GetSlotColour(const char* slot) const {
    const spSlot* s = Slot(slot);
    if (!s) return 0xFFFFFFFFu;
    const auto byte = [](float v) { return uint32_t(Clamp01(v) * 255.0f); };
    return 0xFF000000u + byte(s->color.b) * 65536u + byte(s->color.g) * 256u + byte(s->color.r);
}

void CSkeletonAnimation::SetSlotColour(const char* slot, uint32_t colour) {
    spSlot* s = Slot(slot);
    if (!s) return;
    s->color.r = float(colour & 255) / 255.0f;
    s->color.g = float((colour >> 8) & 255) / 255.0f;
    s->color.b = float((colour >> 16) & 255) / 255.0f;
    spColor_clamp(&s->color);
}

float CSkeletonAnimation::GetSlotAlpha(const char* slot) const {
    const spSlot* s = Slot(slot);
    return s ? s->color.a : 1.0f;
}

void CSkeletonAnimation::SetSlotAlpha(const char* slot, float alpha) {
    spSlot* s = Slot(slot);
    if (!s) return;
    s->color.a = alpha;
    spColor_clamp(&s->color);
}

// One map per slot appended to the list: its name, bone and shown attachment ("(none)").
void CSkeletonAnimation::GetSlotStates(int32_t list) const {
    CDS_List* l = DsList_Lookup(list);
    if (!l || !skeleton) return;
    for (const spSlot* slot : skeleton->slots) {
        const char* shown = slot->attachment ? slot->attachment->name.c_str() : "(none)";
        const int32_t map = DsMap_CreateFromList({{"name", 0, slot->data->name.c_str()},
                                                  {"bone", 0, slot->bone->data->name.c_str()},
                                                  {"attachment", 0, shown}});
        RValue v{};
        RValue_AssignReal(&v, map);
        l->Add(&v);
    }
}

// The bone's setup values (length, position, angle, scale) into the map; false without the bone or
// the map.
bool CSkeletonAnimation::GetBoneData(const char* bone, int32_t map) const {
    return WithBoneAndMap(skeleton, bone, map, [](const spBone* b, CDS_Map* m) {
        const spBoneData* d = b->data;
        m->Clear();
        Put(m, "length", d->length);
        Put(m, "x", d->x);
        Put(m, "y", d->y);
        Put(m, "angle", d->rotation);
        Put(m, "xscale", d->scaleX);
        Put(m, "yscale", d->scaleY);
        PutText(m, "parent", d->parent ? d->parent->name.c_str() : "");
    });
}

// Only the keys the map holds change the setup values.
bool CSkeletonAnimation::SetBoneData(const char* bone, int32_t map) {
    return WithBoneAndMap(skeleton, bone, map, [](spBone* b, const CDS_Map* m) {
        spBoneData* d = b->data;
        Get(m, "length", &d->length);
        Get(m, "x", &d->x);
        Get(m, "y", &d->y);
        Get(m, "angle", &d->rotation);
        Get(m, "xscale", &d->scaleX);
        Get(m, "yscale", &d->scaleY);
    });
}

// The bone's current local values, and its world position and angles in room space (the instance's
// angle taken out).
bool CSkeletonAnimation::GetBoneState(const CInstance* instance, const char* bone, int32_t map) const {
    return WithBoneAndMap(skeleton, bone, map, [instance](const spBone* b, CDS_Map* m) {
        const float angle = instance ? instance->imageAngle : 0;
        float wx, wy;
        RoomPosition(b, angle, &wx, &wy);
        m->Clear();
        Put(m, "x", b->x);
        Put(m, "y", b->y);
        Put(m, "angle", b->rotation);
        Put(m, "xscale", b->scaleX);
        Put(m, "yscale", b->scaleY);
        Put(m, "worldX", wx);
        Put(m, "worldY", wy);
        Put(m, "worldAngleX", spBone_getWorldRotationX(b) - angle);
        Put(m, "worldAngleY", spBone_getWorldRotationY(b) - angle);
        Put(m, "worldScaleX", spBone_getWorldScaleX(b));
        Put(m, "worldScaleY", spBone_getWorldScaleY(b));
        Put(m, "appliedAngle", b->arotation);
        if (b->parent) PutText(m, "parent", b->parent->data->name.c_str());
    });
}

// Local angle and scale from the map; a world position moves the bone there (its local position
// when the world one is unchanged).
bool CSkeletonAnimation::SetBoneState(const CInstance* instance, const char* bone, int32_t map) {
    const spSkeleton* k = skeleton;
    return WithBoneAndMap(skeleton, bone, map, [instance, k](spBone* b, const CDS_Map* m) {
        Get(m, "angle", &b->rotation);
        Get(m, "xscale", &b->scaleX);
        Get(m, "yscale", &b->scaleY);
        const float angle = instance ? instance->imageAngle : 0;
        float wx, wy;
        RoomPosition(b, angle, &wx, &wy);
        Get(m, "worldX", &wx);
        Get(m, "worldY", &wy);
        // Back into skeleton space: rotated about the skeleton's position by +angle.
        const double theta = double(angle) * double(3.1415927f) / 180.0;
        const double c = std::cos(theta), s = std::sin(theta), dx = wx - k->x, dy = wy - k->y;
        const float px = float(c * dx - s * dy + k->x), py = float(s * dx + c * dy + k->y);
        if (std::fabs(px - b->worldX) < 0.01f && std::fabs(py - b->worldY) < 0.01f) {
            Get(m, "x", &b->x);
            Get(m, "y", &b->y);
        } else {
            spBone_worldToLocal(b->parent ? b->parent : b, px, py, &b->x, &b->y);
        }
    });
}
