#pragma once
// The live skeletons of instances showing skeleton sprites live in the sprite area, built on this
// one; it installs these hooks so that instances make, copy, count and free them without calling
// upward. Until it does, no instance has a skeleton. Main thread only.
#include <cstdint>

#include "runner/core/sprite_facts.h"

class CInstance;
class CSkeletonAnimation;

// Where a skeleton is posed for a collision question: its frame at the sprite's rate and the
// instance's transform.
struct SkeletonPose {
    float frame, x, y, xscale, yscale, angle;  // frame number; room position; scales; degrees anticlockwise
};

struct InstanceSkeletonHooks {
    // A new skeleton on the sprite's skeleton data, or null when the sprite has none.
    CSkeletonAnimation* (*make)(int32_t sprite);
    // A copy of another instance's skeleton (instance_copy).
    CSkeletonAnimation* (*copy)(const CSkeletonAnimation* source);
    void (*free)(CSkeletonAnimation* skeleton);  // deletes a skeleton the hooks made
    // The skeleton was made from the skeleton data the sprite holds now.
    bool (*madeFrom)(const CSkeletonAnimation* skeleton, int32_t sprite);
    // Frames of the animation on track 0 at the sprite's rate.
    float (*frameCount)(const CSkeletonAnimation* skeleton, int32_t sprite);
    // Scales the skeleton's stored frame (its animation's frame count changed).
    void (*scaleFrame)(CSkeletonAnimation* skeleton, float factor);

    // Collision through the bounding-box polygons of the pose. Poses the skeleton; true when
    // anything changed.
    bool (*pose)(CSkeletonAnimation* skeleton, const SkeletonPose& pose);
    // The box of the polygons (false without any); the instance, when given, is the current drawing
    // instance meanwhile, so that keyed events reach it.
    bool (*boundingBox)(CSkeletonAnimation* skeleton, CInstance* instance, const SkeletonPose& pose, SpriteBox* out);
    // The room point lies inside a polygon.
    bool (*collidePoint)(CSkeletonAnimation* skeleton, const SkeletonPose& pose, float px, float py);
    // A polygon meets the room rectangle.
    bool (*collideRectangle)(CSkeletonAnimation* skeleton, const SkeletonPose& pose, const SpriteBox& rectangle);
    // A polygon meets the segment.
    bool (*collideLine)(CSkeletonAnimation* skeleton, const SkeletonPose& pose, float x1, float y1, float x2, float y2);
    // A polygon meets the ellipse inscribed in box.
    bool (*collideEllipse)(CSkeletonAnimation* skeleton, const SkeletonPose& pose, const SpriteBox& box);
    // A polygon of one pose meets a polygon of the other.
    bool (*collideSkeleton)(CSkeletonAnimation* skeleton, const SkeletonPose& pose, CSkeletonAnimation* other,
                            const SkeletonPose& otherPose);
    // Against another sprite's precise mask of a frame, box and transform.
    bool (*collideMask)(CSkeletonAnimation* skeleton, const SkeletonPose& pose, const SpriteFacts* other,
                        const SpriteBox& otherBox, int32_t otherFrame, const SkeletonPose& otherTransform);
};

// Installs hooks (null puts the no-skeleton hooks back); true so that it can run from a static
// initialiser.
bool InstanceSkeleton_Install(const InstanceSkeletonHooks* hooks);
const InstanceSkeletonHooks& InstanceSkeleton_Get();
