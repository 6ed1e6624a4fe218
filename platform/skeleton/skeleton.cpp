/*
 * Builds a posable skeleton from an spSkeletonData and keeps it addressable by name. Creation
 * turns the data's bones, slots and constraints into instances in data order, so a record's index
 * also finds its instance; the links between them are resolved through those indices. The
 * instances keep pointers into the data, which must therefore outlive them. Attachments are looked
 * up by slot index and name, first in the current skin and then in the default one, and changing
 * the skin swaps what the slots show.
 */
#include "platform/skeleton/skeleton.h"

#include "platform/skeleton/attachment.h"
#include "platform/skeleton/ik_constraint.h"
#include "platform/skeleton/path_constraint.h"
#include "platform/skeleton/skin.h"
#include "platform/skeleton/transform_constraint.h"

namespace {
// Returns the first match in list order when names repeat, and null when nothing matches.
template <typename T>
T* FindConstraint(const std::vector<T*>& items, const char* name) {
    if (!name) return nullptr;
    for (T* item : items)
        if (item->data->name == name) return item;
    return nullptr;
}

// Needs skeleton->bones to be complete, since it indexes into it. The target is left to the caller
// because its type differs: a bone for IK and transform constraints, a slot for path constraints.
template <typename Constraint, typename Data>
void MakeConstraints(spSkeleton* skeleton, const std::vector<Data*>& data, std::vector<Constraint*>* out) {
    for (Data* d : data) {
        Constraint* k = new Constraint();
        k->data = d;
        // The data's bone order is kept; spPathConstraint_update places the bones along the path
        // in this order.
        for (const spBoneData* b : d->bones) k->bones.push_back(skeleton->bones[size_t(b->index)]);
        out->push_back(k);
    }
}
}  // namespace

spSkeleton* spSkeleton_create(spSkeletonData* data) {
    if (!data) return nullptr;
    spSkeleton* skeleton = new spSkeleton();
    skeleton->data = data;
    skeleton->bones.reserve(data->bones.size());
    for (spBoneData* boneData : data->bones) {
        spBone* bone = new spBone();
        bone->data = boneData;
        bone->skeleton = skeleton;
        // Parents come first in the data, so the parent's bone already exists.
        if (boneData->parent) {
            // Relies on each index being the bone's place in data->bones: for a bone at 3 whose
            // parent has index 1, bones[1] was pushed two passes earlier.
            bone->parent = skeleton->bones[static_cast<size_t>(boneData->parent->index)];
            bone->parent->children.push_back(bone);
        }
        skeleton->bones.push_back(bone);
    }
    skeleton->slots.reserve(data->slots.size());
    for (spSlotData* slotData : data->slots) {
        spSlot* slot = new spSlot();
        slot->data = slotData;
        slot->bone = skeleton->bones[static_cast<size_t>(slotData->boneData->index)];
        skeleton->slots.push_back(slot);
    }
    // Draw order starts as the slot order; animations then reorder this copy, never the slots.
    skeleton->drawOrder = skeleton->slots;
    MakeConstraints(skeleton, data->ikConstraints, &skeleton->ikConstraints);
    for (spIkConstraint* k : skeleton->ikConstraints) k->target = skeleton->bones[size_t(k->data->target->index)];
    MakeConstraints(skeleton, data->transformConstraints, &skeleton->transformConstraints);
    for (spTransformConstraint* k : skeleton->transformConstraints)
        k->target = skeleton->bones[size_t(k->data->target->index)];
    MakeConstraints(skeleton, data->pathConstraints, &skeleton->pathConstraints);
    // The target is a slot because the path is whatever attachment that slot shows at update time,
    // so it can change with the skin or an animation.
    for (spPathConstraint* k : skeleton->pathConstraints) k->target = skeleton->slots[size_t(k->data->target->index)];
    spSkeleton_updateCache(skeleton);
    // MakeConstraints copies no values, so until this call a path constraint still has its struct
    // defaults, such as mixRotate 1, rather than the data's.
    spSkeleton_setToSetupPose(skeleton);
    return skeleton;
}

// Null is accepted. The data and the skin are not deleted here, and drawOrder needs no loop
// because it holds the same pointers as slots.
void spSkeleton_dispose(spSkeleton* skeleton) {
    if (!skeleton) return;
    for (spIkConstraint* k : skeleton->ikConstraints) delete k;
    for (spTransformConstraint* k : skeleton->transformConstraints) delete k;
    for (spPathConstraint* k : skeleton->pathConstraints) delete k;
    for (spSlot* s : skeleton->slots) delete s;
    for (spBone* b : skeleton->bones) delete b;
    delete skeleton;
}


void spSkeleton_setToSetupPose(spSkeleton* skeleton) {
    spSkeleton_setBonesToSetupPose(skeleton);
    spSkeleton_setSlotsToSetupPose(skeleton);
}

void spSkeleton_setBonesToSetupPose(spSkeleton* skeleton) {
    for (spBone* bone : skeleton->bones) spBone_setToSetupPose(bone);
    for (spIkConstraint* k : skeleton->ikConstraints) spIkConstraint_setToSetupPose(k);
    for (spTransformConstraint* k : skeleton->transformConstraints) spTransformConstraint_setToSetupPose(k);
    for (spPathConstraint* k : skeleton->pathConstraints) spPathConstraint_setToSetupPose(k);
}

void spSkeleton_setSlotsToSetupPose(spSkeleton* skeleton) {
    // Copying the whole list undoes any reordering; slots itself keeps its order, so slot indices
    // stay valid.
    skeleton->drawOrder = skeleton->slots;
    for (spSlot* slot : skeleton->slots) spSlot_setToSetupPose(slot);
}

spBone* spSkeleton_findBone(const spSkeleton* skeleton, const char* name) {
    if (!name) return nullptr;
    for (spBone* bone : skeleton->bones)
        if (bone->data->name == name) return bone;
    return nullptr;
}

spSlot* spSkeleton_findSlot(const spSkeleton* skeleton, const char* name) {
    const int index = spSkeleton_findSlotIndex(skeleton, name);
    return index < 0 ? nullptr : skeleton->slots[static_cast<size_t>(index)];
}

// The result is both a position in skeleton->slots and the slot key for skin lookups; -1 means a
// null or unknown name.
int spSkeleton_findSlotIndex(const spSkeleton* skeleton, const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < skeleton->slots.size(); ++i)
        if (skeleton->slots[i]->data->name == name) return static_cast<int>(i);
    return -1;
}

// Passing null drops the skin but leaves the slots showing what they had. Going from skin A to
// null to B therefore differs from A straight to B: the second step then goes by setup attachment
// names and replaces whatever those slots show.
void spSkeleton_setSkin(spSkeleton* skeleton, spSkin* skin) {
    if (skeleton->skin == skin) return;
    if (skin) {
        if (skeleton->skin) {
            // Only slots still showing the old skin's attachment change: one an animation or the game set
            // since stays, and a slot the new skin lacks keeps what it shows.
            for (const spSkinEntry* e = skeleton->skin->entries; e; e = e->next) {
                if (e->slotIndex < 0 || static_cast<size_t>(e->slotIndex) >= skeleton->slots.size()) continue;
                spSlot* slot = skeleton->slots[static_cast<size_t>(e->slotIndex)];
                // Compares the attachment pointer, not its name, so a slot showing a different
                // attachment under the same name is left alone.
                if (slot->attachment != e->attachment) continue;
                if (spAttachment* a = spSkin_getAttachment(skin, e->slotIndex, e->name.c_str()))
                    spSlot_setAttachment(slot, a);
            }
        } else {
            // A first skin fills the slots whose setup attachment it holds.
            for (spSlot* slot : skeleton->slots) {
                const std::string& name = slot->data->attachmentName;
                if (name.empty()) continue;
                if (spAttachment* a = spSkin_getAttachment(skin, slot->data->index, name.c_str()))
                    spSlot_setAttachment(slot, a);
            }
        }
    }
    // Assigned only after the loops, which still read the old skin through skeleton->skin, and
    // before the cache is rebuilt.
    skeleton->skin = skin;
    spSkeleton_updateCache(skeleton);
}

// Returns 0 and keeps the current skin when the name is not found, and 1 even if that skin was
// already in use.
int spSkeleton_setSkinByName(spSkeleton* skeleton, const char* name) {
    spSkin* skin = spSkeletonData_findSkin(skeleton->data, name);
    if (!skin) return 0;
    spSkeleton_setSkin(skeleton, skin);
    return 1;
}

spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* skeleton, int slotIndex, const char* name) {
    if (!name) return nullptr;
    // The skin in use first; the default skin holds what every skin shares.
    if (skeleton->skin)
        if (spAttachment* a = spSkin_getAttachment(skeleton->skin, slotIndex, name)) return a;
    if (skeleton->data->defaultSkin) return spSkin_getAttachment(skeleton->data->defaultSkin, slotIndex, name);
    return nullptr;
}

spAttachment* spSkeleton_getAttachmentForSlotName(const spSkeleton* skeleton, const char* slotName, const char* name) {
    const int index = spSkeleton_findSlotIndex(skeleton, slotName);
    return index < 0 ? nullptr : spSkeleton_getAttachmentForSlotIndex(skeleton, index, name);
}

// A null attachmentName empties the slot and counts as success. An unknown slot or attachment
// returns 0 and leaves the slot as it was.
int spSkeleton_setAttachment(spSkeleton* skeleton, const char* slotName, const char* attachmentName) {
    const int index = spSkeleton_findSlotIndex(skeleton, slotName);
    if (index < 0) return 0;
    spSlot* slot = skeleton->slots[static_cast<size_t>(index)];
    if (!attachmentName) {
        spSlot_setAttachment(slot, nullptr);
        return 1;
    }
    spAttachment* a = spSkeleton_getAttachmentForSlotIndex(skeleton, index, attachmentName);
    if (!a) return 0;
    spSlot_setAttachment(slot, a);
    return 1;
}

spIkConstraint* spSkeleton_findIkConstraint(const spSkeleton* skeleton, const char* name) {
    return FindConstraint(skeleton->ikConstraints, name);
}
spTransformConstraint* spSkeleton_findTransformConstraint(const spSkeleton* skeleton, const char* name) {
    return FindConstraint(skeleton->transformConstraints, name);
}
// Returns the live constraint that spPathConstraint_update reads. Changes to its position, spacing
// or mixes last until something overwrites them, as spSkeleton_setBonesToSetupPose does.
spPathConstraint* spSkeleton_findPathConstraint(const spSkeleton* skeleton, const char* name) {
    return FindConstraint(skeleton->pathConstraints, name);
}
