#pragma once
// Transform constraints: the target bone's rotation, position, scale and shear copied onto the
// constrained bones, in world or local values, absolutely or added, each by its own mix and offset.
#include "platform/skeleton/constraint_data.h"

struct spBone;

struct spTransformConstraintData : spConstraintData {
    spBoneData* target = nullptr;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
    // Offsets added to the target's values; the translation is a point in the target's space.
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    bool local = false, relative = false;
};

struct spTransformConstraint {
    spTransformConstraintData* data = nullptr;
    std::vector<spBone*> bones;
    spBone* target = nullptr;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
    bool active = true;
};

void spTransformConstraint_setToSetupPose(spTransformConstraint* constraint);
void spTransformConstraint_update(spTransformConstraint* constraint);
