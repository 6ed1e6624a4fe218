#pragma once
// IK constraints: one bone, or a parent and its child, turned so the last bone's tip reaches the
// target bone's world position.
#include "platform/skeleton/constraint_data.h"

struct spBone;
struct spSkeleton;

struct spIkConstraintData : spConstraintData {
    spBoneData* target = nullptr;
    int bendDirection = 1;  // +1 bends a two-bone chain anticlockwise at the joint (y-up), -1 the other way
    bool compress = false, stretch = false, uniform = false;
    float mix = 1, softness = 0;
};

// The posed constraint: its setup values, changed by constraint keys.
struct spIkConstraint {
    spIkConstraintData* data = nullptr;
    std::vector<spBone*> bones;
    spBone* target = nullptr;
    int bendDirection = 1;
    bool compress = false, stretch = false;
    float mix = 1, softness = 0;
    bool active = true;
};

void spIkConstraint_setToSetupPose(spIkConstraint* constraint);
void spIkConstraint_update(spIkConstraint* constraint);
// One bone pointed at (targetX, targetY), shrunk or stretched to reach it when asked.
void spIkConstraint_apply1(spBone* bone, float targetX, float targetY, bool compress, bool stretch, bool uniform,
                           float mix);
// A parent and its direct child bent to put the child's tip on (targetX, targetY).
void spIkConstraint_apply2(spBone* parent, spBone* child, float targetX, float targetY, int bendDirection,
                           bool stretch, bool uniform, float softness, float mix);
