#pragma once
// A skeleton: one posed instance of skeleton data, with its bones, slots, draw order and skin.
#include "platform/skeleton/bone.h"
#include "platform/skeleton/color.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/slot.h"
#include <vector>

struct spSkin;
struct spAttachment;
struct spIkConstraint;
struct spTransformConstraint;
struct spPathConstraint;

// One entry of the update list: a bone to pose or a constraint to apply.
struct spUpdateItem {
    enum Kind { BONE, IK, TRANSFORM, PATH } kind;
    void* item;
};

struct spSkeleton {
    spSkeletonData* data = nullptr;  // not owned
    std::vector<spBone*> bones;      // in data order: parents first
    std::vector<spSlot*> slots;      // in data order; owned
    std::vector<spSlot*> drawOrder;  // the same slots, first drawn first; draw-order keys reorder it
    spSkin* skin = nullptr;  // not owned
    spColor color;           // the whole skeleton's tint, multiplied into every slot's when drawn
    // Where the root bone is placed and how the whole skeleton is scaled (negative flips); world
    // transforms take them in, so changes show at the next spSkeleton_updateWorldTransform.
    float x = 0, y = 0, scaleX = 1, scaleY = 1;
    // The posed constraints, each kind in data order; owned.
    std::vector<spIkConstraint*> ikConstraints;
    std::vector<spTransformConstraint*> transformConstraints;
    std::vector<spPathConstraint*> pathConstraints;
    // Bones and active constraints in the order posing walks them: everything an entry reads comes
    // before it, everything derived from what it changes after. Rebuilt when the skin changes.
    std::vector<spUpdateItem> updateCache;
};

// In setup pose at x = y = 0 with scale 1 (null without data).
spSkeleton* spSkeleton_create(spSkeletonData* data);
void spSkeleton_dispose(spSkeleton* skeleton);
// Which bones and constraints the skin switches on, and the update list over the active ones.
void spSkeleton_updateCache(spSkeleton* skeleton);
// Every active bone's world transform from its local pose, with the active constraints applied in
// their order.
void spSkeleton_updateWorldTransform(spSkeleton* skeleton);
void spSkeleton_setToSetupPose(spSkeleton* skeleton);
// Bones and constraints back to their setup values.
void spSkeleton_setBonesToSetupPose(spSkeleton* skeleton);
void spSkeleton_setSlotsToSetupPose(spSkeleton* skeleton);
spBone* spSkeleton_findBone(const spSkeleton* skeleton, const char* name);
spSlot* spSkeleton_findSlot(const spSkeleton* skeleton, const char* name);
int spSkeleton_findSlotIndex(const spSkeleton* skeleton, const char* name);
// Changes the skin: slots showing an attachment of the old skin show the new skin's attachment of
// that name; with no old skin, slots show the new skin's setup attachments. Null: no skin. The
// skin's bones and constraints become active and the update list is rebuilt.
void spSkeleton_setSkin(spSkeleton* skeleton, spSkin* skin);
// 1 when the data has the skin; 0 and the skin unchanged when it does not.
int spSkeleton_setSkinByName(spSkeleton* skeleton, const char* name);
// The attachment of that name for the slot from the skin, then the default skin; null if neither.
spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* skeleton, int slotIndex, const char* name);
spAttachment* spSkeleton_getAttachmentForSlotName(const spSkeleton* skeleton, const char* slotName, const char* name);
// Shows the named attachment (null name: none) on the named slot; 0 when slot or attachment is unknown.
int spSkeleton_setAttachment(spSkeleton* skeleton, const char* slotName, const char* attachmentName);
spIkConstraint* spSkeleton_findIkConstraint(const spSkeleton* skeleton, const char* name);
spTransformConstraint* spSkeleton_findTransformConstraint(const spSkeleton* skeleton, const char* name);
spPathConstraint* spSkeleton_findPathConstraint(const spSkeleton* skeleton, const char* name);
