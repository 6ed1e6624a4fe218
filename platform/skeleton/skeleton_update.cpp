// The update list of a skeleton and the pose update that walks it: which bones and constraints the
// skin switches on, and the order that has everything an entry reads posed before it.
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/ik_constraint.h"
#include "platform/skeleton/path_constraint.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skin.h"
#include "platform/skeleton/transform_constraint.h"

#include <algorithm>
#include <utility>

namespace {

// A skin-only constraint counts only while the skin lists it.
template <typename T>
bool SkinAllows(const spSkin* skin, std::vector<T*> spSkin::*listed, const T* data) {
    if (!data->skinRequired) return true;
    return skin && std::find((skin->*listed).begin(), (skin->*listed).end(), data) != (skin->*listed).end();
}

// Skin bones count only while the skin lists them (listing one switches on its ancestors); a bone
// under an inactive one is inactive too, as it would be posed from a parent that is not.
void UpdateActivity(spSkeleton* s) {
    for (spBone* bone : s->bones) bone->active = !bone->data->skinRequired;
    if (s->skin)
        for (const spBoneData* listed : s->skin->bones)
            for (spBone* b = s->bones[size_t(listed->index)]; b; b = b->parent) b->active = 1;
    for (spBone* bone : s->bones) {
        if (bone->parent && !bone->parent->active) bone->active = 0;
        // Inactive bones count as placed, so the list never holds them.
        bone->sorted = !bone->active;
    }
    const spSkin* skin = s->skin;
    // Every constraint needs its target posed as well.
    for (spIkConstraint* k : s->ikConstraints)
        k->active = k->target->active && SkinAllows(skin, &spSkin::ikConstraints, k->data);
    for (spTransformConstraint* k : s->transformConstraints)
        k->active = k->target->active && SkinAllows(skin, &spSkin::transformConstraints, k->data);
    for (spPathConstraint* k : s->pathConstraints)
        k->active = k->target->bone->active && SkinAllows(skin, &spSkin::pathConstraints, k->data);
}

class CacheBuilder {
public:
    explicit CacheBuilder(spSkeleton* s) : s_(s) {}

    void Bone(spBone* bone) {
        if (bone->sorted) return;
        if (bone->parent) Bone(bone->parent);
        s_->updateCache.push_back({spUpdateItem::BONE, bone});
        bone->sorted = true;
    }

    // The descendants go again after the constraint that moved them.
    void Reset(const std::vector<spBone*>& bones) {
        for (spBone* bone : bones) {
            if (!bone->active) continue;
            if (bone->sorted) Reset(bone->children);
            bone->sorted = false;
        }
    }

    void Ik(spIkConstraint* k) {
        Bone(k->target);
        spBone* parent = k->bones.front();
        Bone(parent);
        if (k->bones.size() > 1) Bone(k->bones.back());
        s_->updateCache.push_back({spUpdateItem::IK, k});
        Reset(parent->children);
        // The constraint poses the child itself; only the child's own children go again.
        k->bones.back()->sorted = true;
    }

    void Transform(spTransformConstraint* k) {
        Bone(k->target);
        for (spBone* bone : k->bones) Bone(bone);
        s_->updateCache.push_back({spUpdateItem::TRANSFORM, k});
        Constrained(k->bones);
    }

    void Path(spPathConstraint* k) {
        // The bones the path's vertices hang from, for every path the slot may show.
        const spSlot* slot = k->target;
        const int slotIndex = slot->data->index;
        if (s_->skin) PathAttachments(s_->skin, slotIndex, slot->bone);
        if (s_->data->defaultSkin && s_->data->defaultSkin != s_->skin)
            PathAttachments(s_->data->defaultSkin, slotIndex, slot->bone);
        PathAttachment(slot->attachment, slot->bone);
        for (spBone* bone : k->bones) Bone(bone);
        s_->updateCache.push_back({spUpdateItem::PATH, k});
        Constrained(k->bones);
    }

private:
    void Constrained(const std::vector<spBone*>& bones) {
        for (spBone* bone : bones) Reset(bone->children);
        for (spBone* bone : bones) bone->sorted = true;
    }

    void PathAttachments(const spSkin* skin, int slotIndex, spBone* slotBone) {
        for (const spSkinEntry* e = skin->entries; e; e = e->next)
            if (e->slotIndex == slotIndex) PathAttachment(e->attachment, slotBone);
    }

    void PathAttachment(const spAttachment* a, spBone* slotBone) {
        if (!a || a->type != SP_ATTACHMENT_PATH) return;
        const auto* path = static_cast<const spPathAttachment*>(a);
        if (path->bones.empty()) {
            Bone(slotBone);
            return;
        }
        // Per vertex: a count, then that many bone indices.
        for (size_t i = 0; i < path->bones.size();) {
            const size_t n = size_t(path->bones[i++]);
            for (size_t end = i + n; i < end && i < path->bones.size(); ++i) Bone(s_->bones[size_t(path->bones[i])]);
        }
    }

    spSkeleton* s_;
};

}  // namespace

void spSkeleton_updateCache(spSkeleton* s) {
    s->updateCache.clear();
    UpdateActivity(s);
    // Constraints of all three kinds in their shared order. As in the editor's 4.0 runtime, each
    // order from 0 below the count of constraints takes one: the first of ik, then transform, then
    // path, in data order, active or not; the others are never applied. The editor exports the
    // orders 0, 1, ... once each, which this leaves as they are.
    std::vector<spUpdateItem> constraints;
    for (spIkConstraint* k : s->ikConstraints) constraints.push_back({spUpdateItem::IK, k});
    for (spTransformConstraint* k : s->transformConstraints) constraints.push_back({spUpdateItem::TRANSFORM, k});
    for (spPathConstraint* k : s->pathConstraints) constraints.push_back({spUpdateItem::PATH, k});
    // A constraint's order, and whether it is active.
    auto about = [](const spUpdateItem& item) -> std::pair<int, bool> {
        switch (item.kind) {
            case spUpdateItem::IK: {
                const auto* k = static_cast<spIkConstraint*>(item.item);
                return {k->data->order, k->active};
            }
            case spUpdateItem::TRANSFORM: {
                const auto* k = static_cast<spTransformConstraint*>(item.item);
                return {k->data->order, k->active};
            }
            case spUpdateItem::PATH: {
                const auto* k = static_cast<spPathConstraint*>(item.item);
                return {k->data->order, k->active};
            }
            default: return {0, false};
        }
    };
    auto order = [&](const spUpdateItem& item) { return about(item).first; };
    std::stable_sort(constraints.begin(), constraints.end(),
                     [&](const spUpdateItem& a, const spUpdateItem& b) { return order(a) < order(b); });
    const int count = static_cast<int>(constraints.size());
    CacheBuilder build(s);
    for (size_t i = 0; i < constraints.size(); ++i) {
        const spUpdateItem& item = constraints[i];
        if (order(item) >= count || (i > 0 && order(constraints[i - 1]) == order(item)) || !about(item).second)
            continue;
        if (item.kind == spUpdateItem::IK) build.Ik(static_cast<spIkConstraint*>(item.item));
        if (item.kind == spUpdateItem::TRANSFORM) build.Transform(static_cast<spTransformConstraint*>(item.item));
        if (item.kind == spUpdateItem::PATH) build.Path(static_cast<spPathConstraint*>(item.item));
    }
    for (spBone* bone : s->bones) build.Bone(bone);
}

void spSkeleton_updateWorldTransform(spSkeleton* s) {
    // Constraints change applied values, never the local pose animations set: each update starts over.
    for (spBone* bone : s->bones) {
        bone->ax = bone->x, bone->ay = bone->y, bone->arotation = bone->rotation;
        bone->ascaleX = bone->scaleX, bone->ascaleY = bone->scaleY;
        bone->ashearX = bone->shearX, bone->ashearY = bone->shearY;
    }
    for (const spUpdateItem& item : s->updateCache) {
        switch (item.kind) {
            case spUpdateItem::BONE: {
                spBone* b = static_cast<spBone*>(item.item);
                spBone_updateWorldTransformWith(b, b->ax, b->ay, b->arotation, b->ascaleX, b->ascaleY, b->ashearX,
                                                b->ashearY);
                break;
            }
            case spUpdateItem::IK: spIkConstraint_update(static_cast<spIkConstraint*>(item.item)); break;
            case spUpdateItem::TRANSFORM:
                spTransformConstraint_update(static_cast<spTransformConstraint*>(item.item));
                break;
            case spUpdateItem::PATH: spPathConstraint_update(static_cast<spPathConstraint*>(item.item)); break;
        }
    }
}
