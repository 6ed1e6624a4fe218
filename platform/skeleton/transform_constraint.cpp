#include "platform/skeleton/transform_constraint.h"

#include "platform/skeleton/bone.h"
#include "platform/skeleton/skeleton_math.h"

#include <cmath>

namespace {

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Sets the bone's world y axis to the given direction, keeping its length.
void SetYAxis(spBone* bone, float degrees) {
    const float s = Length(bone->b, bone->d);
    bone->b = SkeletonCosDeg(degrees) * s;
    bone->d = SkeletonSinDeg(degrees) * s;
}

// World values, moved toward the target's. Rotation and shear offsets turn the other way under a
// reflected target, so a mirrored skeleton poses as the mirror image.
void AbsoluteWorld(const spTransformConstraint* k) {
    const spTransformConstraintData* d = k->data;
    const spBone* t = k->target;
    const float rs = t->a * t->d - t->b * t->c > 0 ? 1.0f : -1.0f;
    const float targetX = SkeletonAtan2Deg(t->c, t->a), targetY = SkeletonAtan2Deg(t->d, t->b);
    for (spBone* bone : k->bones) {
        if (k->mixRotate != 0)
            spBone_rotateWorld(bone, SkeletonWrap180(targetX - spBone_getWorldRotationX(bone) + d->offsetRotation * rs) *
                                         k->mixRotate);
        if (k->mixX != 0 || k->mixY != 0) {
            float ox = 0, oy = 0;
            spBone_localToWorld(t, d->offsetX, d->offsetY, &ox, &oy);
            bone->worldX += (ox - bone->worldX) * k->mixX;
            bone->worldY += (oy - bone->worldY) * k->mixY;
        }
        if (k->mixScaleX != 0) {
            const float s = Length(bone->a, bone->c);
            if (s != 0) {
                const float f = (s + (Length(t->a, t->c) - s + d->offsetScaleX) * k->mixScaleX) / s;
                bone->a *= f, bone->c *= f;
            }
        }
        if (k->mixScaleY != 0) {
            const float s = Length(bone->b, bone->d);
            if (s != 0) {
                const float f = (s + (Length(t->b, t->d) - s + d->offsetScaleY) * k->mixScaleY) / s;
                bone->b *= f, bone->d *= f;
            }
        }
        if (k->mixShearY != 0) {
            // The angle between the bone's axes moves toward the target's; the x axis stays.
            const float by = spBone_getWorldRotationY(bone);
            const float r = SkeletonWrap180((targetY - targetX) - (by - spBone_getWorldRotationX(bone)));
            SetYAxis(bone, by + (r + d->offsetShearY * rs) * k->mixShearY);
        }
        spBone_updateAppliedTransform(bone);
    }
}

// World values, the target's added: its rotation, position, scale past 1 and shear past square.
void RelativeWorld(const spTransformConstraint* k) {
    const spTransformConstraintData* d = k->data;
    const spBone* t = k->target;
    const float rs = t->a * t->d - t->b * t->c > 0 ? 1.0f : -1.0f;
    const float targetX = SkeletonAtan2Deg(t->c, t->a), targetY = SkeletonAtan2Deg(t->d, t->b);
    // The target's world angle is added as it stands, also under a skeleton scale that mirrors:
    // so the editor's 4.0 runtime poses it.
    const float turn = targetX;
    for (spBone* bone : k->bones) {
        if (k->mixRotate != 0) spBone_rotateWorld(bone, SkeletonWrap180(turn + d->offsetRotation * rs) * k->mixRotate);
        if (k->mixX != 0 || k->mixY != 0) {
            float ox = 0, oy = 0;
            spBone_localToWorld(t, d->offsetX, d->offsetY, &ox, &oy);
            bone->worldX += ox * k->mixX;
            bone->worldY += oy * k->mixY;
        }
        if (k->mixScaleX != 0) {
            const float f = (Length(t->a, t->c) - 1 + d->offsetScaleX) * k->mixScaleX + 1;
            bone->a *= f, bone->c *= f;
        }
        if (k->mixScaleY != 0) {
            const float f = (Length(t->b, t->d) - 1 + d->offsetScaleY) * k->mixScaleY + 1;
            bone->b *= f, bone->d *= f;
        }
        if (k->mixShearY != 0) {
            // The target's turn past square, counted from +90 degrees even when the target is
            // reflected (its axes then stand -90 apart): so the editor's 4.0 runtime poses it.
            const float r = SkeletonWrap180(targetY - targetX);
            SetYAxis(bone, spBone_getWorldRotationY(bone) + (r - 90 + d->offsetShearY * rs) * k->mixShearY);
        }
        spBone_updateAppliedTransform(bone);
    }
}

// Local values compared as numbers: meant for bones whose parents are alike.
void AbsoluteLocal(const spTransformConstraint* k) {
    const spTransformConstraintData* d = k->data;
    const spBone* t = k->target;
    for (spBone* bone : k->bones) {
        float rotation = bone->arotation, x = bone->ax, y = bone->ay;
        float scaleX = bone->ascaleX, scaleY = bone->ascaleY, shearY = bone->ashearY;
        if (k->mixRotate != 0) rotation += SkeletonWrap180(t->arotation - rotation + d->offsetRotation) * k->mixRotate;
        if (k->mixX != 0) x += (t->ax - x + d->offsetX) * k->mixX;
        if (k->mixY != 0) y += (t->ay - y + d->offsetY) * k->mixY;
        // The editor's 4.0 runtime divides the mixed scale by the bone's own, and content is made
        // against it: a bone at scale 2 mixed fully to a target at 3 poses at 1.5, not 3.
        if (k->mixScaleX != 0 && scaleX != 0)
            scaleX = (scaleX + (t->ascaleX - scaleX + d->offsetScaleX) * k->mixScaleX) / scaleX;
        if (k->mixScaleY != 0 && scaleY != 0)
            scaleY = (scaleY + (t->ascaleY - scaleY + d->offsetScaleY) * k->mixScaleY) / scaleY;
        if (k->mixShearY != 0) shearY += SkeletonWrap180(t->ashearY - shearY + d->offsetShearY) * k->mixShearY;
        spBone_updateWorldTransformWith(bone, x, y, rotation, scaleX, scaleY, bone->ashearX, shearY);
    }
}

void RelativeLocal(const spTransformConstraint* k) {
    const spTransformConstraintData* d = k->data;
    const spBone* t = k->target;
    for (spBone* bone : k->bones) {
        const float rotation = bone->arotation + (t->arotation + d->offsetRotation) * k->mixRotate;
        const float x = bone->ax + (t->ax + d->offsetX) * k->mixX;
        const float y = bone->ay + (t->ay + d->offsetY) * k->mixY;
        const float scaleX = bone->ascaleX * ((t->ascaleX - 1 + d->offsetScaleX) * k->mixScaleX + 1);
        const float scaleY = bone->ascaleY * ((t->ascaleY - 1 + d->offsetScaleY) * k->mixScaleY + 1);
        const float shearY = bone->ashearY + (t->ashearY + d->offsetShearY) * k->mixShearY;
        spBone_updateWorldTransformWith(bone, x, y, rotation, scaleX, scaleY, bone->ashearX, shearY);
    }
}

}  // namespace

void spTransformConstraint_setToSetupPose(spTransformConstraint* k) {
    const spTransformConstraintData* d = k->data;
    k->mixRotate = d->mixRotate, k->mixX = d->mixX, k->mixY = d->mixY;
    k->mixScaleX = d->mixScaleX, k->mixScaleY = d->mixScaleY, k->mixShearY = d->mixShearY;
}

void spTransformConstraint_update(spTransformConstraint* k) {
    if (!k->target) return;
    // mixScaleY is not among the mixes that wake the constraint: the editor's 4.0 runtime leaves a
    // constraint that mixes y scale alone idle, and content is made against it.
    if (k->mixRotate == 0 && k->mixX == 0 && k->mixY == 0 && k->mixScaleX == 0 && k->mixShearY == 0) return;
    if (k->data->local) {
        if (k->data->relative)
            RelativeLocal(k);
        else
            AbsoluteLocal(k);
    } else if (k->data->relative) {
        RelativeWorld(k);
    } else {
        AbsoluteWorld(k);
    }
}
