#pragma once
// Path constraints: the constrained bones placed one after another along the path attachment the
// target slot shows, each turned along the path or toward the next one.
#include "platform/skeleton/constraint_data.h"

struct spBone;
struct spSlot;
struct spSlotData;

enum spPositionMode { SP_POSITION_MODE_FIXED = 0, SP_POSITION_MODE_PERCENT = 1 };
enum spSpacingMode {
    SP_SPACING_MODE_LENGTH = 0,
    SP_SPACING_MODE_FIXED = 1,
    SP_SPACING_MODE_PERCENT = 2,
    SP_SPACING_MODE_PROPORTIONAL = 3,
};
enum spRotateMode { SP_ROTATE_MODE_TANGENT = 0, SP_ROTATE_MODE_CHAIN = 1, SP_ROTATE_MODE_CHAIN_SCALE = 2 };

struct spPathConstraintData : spConstraintData {
    spSlotData* target = nullptr;
    spPositionMode positionMode = SP_POSITION_MODE_PERCENT;
    spSpacingMode spacingMode = SP_SPACING_MODE_LENGTH;
    spRotateMode rotateMode = SP_ROTATE_MODE_TANGENT;
    float offsetRotation = 0;
    float position = 0;  // pixels (fixed) or a fraction of the path (percent)
    float spacing = 0;   // pixels (length, fixed) or a fraction of the path (percent, proportional)
    float mixRotate = 1, mixX = 1, mixY = 1;
};

struct spPathConstraint {
    spPathConstraintData* data = nullptr;
    std::vector<spBone*> bones;
    spSlot* target = nullptr;
    float position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
    bool active = true;
    // Kept between updates so posing does not allocate: the path's world vertices, its curve
    // lengths, the gaps between points and the points (x, y, angle) found on it.
    std::vector<float> world, curves, spaces, points;
};

void spPathConstraint_setToSetupPose(spPathConstraint* constraint);
void spPathConstraint_update(spPathConstraint* constraint);
