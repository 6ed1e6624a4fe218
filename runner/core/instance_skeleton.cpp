// The instance's sprite skeleton: made on first use for a skeleton sprite, dropped when the sprite
// stops being one.
#include "runner/core/core_state.h"
#include "runner/core/instance.h"
#include "runner/core/instance_skeleton_hooks.h"
#include "runner/core/sprite_facts.h"

namespace {
// Keeps up to two skeletons per instance, one for its sprite and one for its collision mask, and
// reaches them only through a table of hooks. The functions here that do nothing fill the table
// used while no hooks are installed. The getters test the kept skeleton against the present sprite
// or mask, free it if it no longer fits and make a new one when needed. Collision code takes its
// skeleton from GetCollisionSkeleton and the matching frame and transform from CollisionPose.
CSkeletonAnimation* NoMake(int32_t) { return nullptr; }
CSkeletonAnimation* NoCopy(const CSkeletonAnimation*) { return nullptr; }
void NoFree(CSkeletonAnimation*) {}
bool NoMadeFrom(const CSkeletonAnimation*, int32_t) { return false; }
float NoFrames(const CSkeletonAnimation*, int32_t) { return 0; }
void NoScale(CSkeletonAnimation*, float) {}
bool NoPose(CSkeletonAnimation*, const SkeletonPose&) { return false; }
bool NoBox(CSkeletonAnimation*, CInstance*, const SkeletonPose&, SpriteBox*) { return false; }
bool NoPoint(CSkeletonAnimation*, const SkeletonPose&, float, float) { return false; }
bool NoRectangle(CSkeletonAnimation*, const SkeletonPose&, const SpriteBox&) { return false; }
bool NoLine(CSkeletonAnimation*, const SkeletonPose&, float, float, float, float) { return false; }
bool NoSkeleton(CSkeletonAnimation*, const SkeletonPose&, CSkeletonAnimation*, const SkeletonPose&) { return false; }
bool NoMask(CSkeletonAnimation*, const SkeletonPose&, const SpriteFacts*, const SpriteBox&, int32_t,
            const SkeletonPose&) {
    return false;
}

// Filled by position, so the order must follow InstanceSkeletonHooks. NoRectangle appears twice
// because the ellipse hook has the same signature. No entry is null, so callers need no test
// before a call.
const InstanceSkeletonHooks kNone{NoMake, NoCopy,      NoFree,      NoMadeFrom, NoFrames,    NoScale,    NoPose,
                                  NoBox,  NoPoint,     NoRectangle, NoLine,     NoRectangle, NoSkeleton, NoMask};
CoreHooks& SkeletonSide() { return Core_State().hooks; }

bool IsSkeletonSprite(int32_t index) {
    const SpriteFacts* s = SpriteFacts_Get(index);
    return s && s->spriteType == SPRITE_TYPE_SKELETON;
}
}  // namespace

// The table is copied, so the caller's struct need not outlive the call.
bool InstanceSkeleton_Install(const InstanceSkeletonHooks* hooks) {
    SkeletonSide().skeleton = hooks ? *hooks : InstanceSkeletonHooks{};
    SkeletonSide().skeletonInstalled = hooks != nullptr;
    return true;
}

const InstanceSkeletonHooks& InstanceSkeleton_Get() { return SkeletonSide().skeletonInstalled ? SkeletonSide().skeleton : kNone; }

// The pointer is cleared before the hook runs, so nothing reached from the hook can find the
// skeleton being deleted.
void CInstance::FreeSkeleton() {
    if (!skeleton) return;
    CSkeletonAnimation* s = skeleton;
    skeleton = nullptr;
    InstanceSkeleton_Get().free(s);
}

// Looks only at the type of the present sprite, not at which sprite the skeleton was made from.
// After a false result the pointer is null.
bool CInstance::ValidateSkeleton() {
    if (!skeleton) return false;
    if (IsSkeletonSprite(spriteIndex)) return true;
    FreeSkeleton();
    return false;
}

// A failed validation leaves the pointer null, so the new skeleton overwrites nothing. When make
// gives null, the next call tries again.
CSkeletonAnimation* CInstance::GetSkeleton() {
    if (!ValidateSkeleton() && IsSkeletonSprite(spriteIndex)) skeleton = InstanceSkeleton_Get().make(spriteIndex);
    return skeleton;
}

// For a skeleton sprite the question may create the skeleton, hence the cast away from const.
float CInstance::GetImageNumber() const {
    const SpriteFacts* s = SpriteFacts_Get(spriteIndex);
    if (!s) return 0.0f;
    if (s->spriteType == SPRITE_TYPE_SKELETON) {
        CSkeletonAnimation* k = const_cast<CInstance*>(this)->GetSkeleton();
        return k ? InstanceSkeleton_Get().frameCount(k, spriteIndex) : 0.0f;
    }
    return static_cast<float>(s->numFrames);
}

void CInstance::FreeMaskSkeleton() {
    if (!maskSkeleton) return;
    CSkeletonAnimation* s = maskSkeleton;
    maskSkeleton = nullptr;
    InstanceSkeleton_Get().free(s);
}

CSkeletonAnimation* CInstance::GetMaskSkeleton() {
    const SpriteFacts* m = maskIndex >= 0 ? SpriteFacts_Get(maskIndex) : nullptr;
    const bool wanted = m && m->collisionKind == SPRITE_COLLISION_SKELETON;
    // Asks about the data, not just the type, so a mask whose skeleton data was replaced gets a
    // new skeleton.
    if (wanted && maskSkeleton && InstanceSkeleton_Get().madeFrom(maskSkeleton, maskIndex)) return maskSkeleton;
    // Noted before the release, so that going from a skeleton mask to a plain one also marks the
    // box dirty. With no skeleton before or after, the flags stay as they are.
    const bool had = maskSkeleton != nullptr;
    FreeMaskSkeleton();
    if (wanted) maskSkeleton = InstanceSkeleton_Get().make(maskIndex);
    // The collision shape changed: the box is out of date.
    if (had || maskSkeleton) {
        instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
        MarkCollisionDirty();
    }
    return maskSkeleton;
}

// A set mask decides alone: if it is not a skeleton, the result is null even when the sprite is
// one.
CSkeletonAnimation* CInstance::GetCollisionSkeleton() {
    if (maskIndex >= 0) return GetMaskSkeleton();
    const SpriteFacts* s = SpriteFacts_Get(spriteIndex);
    return s && s->collisionKind == SPRITE_COLLISION_SKELETON ? GetSkeleton() : nullptr;
}

// A skeleton mask is posed at frame 0. Otherwise the pending advance is added and used up: with
// imageIndex 2 and 0.5 pending, the first call gives 2.5 and the next one 2.
SkeletonPose CInstance::CollisionPose() {
    float frame = 0;
    const SpriteFacts* m = maskIndex >= 0 ? SpriteFacts_Get(maskIndex) : nullptr;
    if (!m || m->collisionKind != SPRITE_COLLISION_SKELETON) {
        frame = imageIndex + pendingFrameAdvance;
        pendingFrameAdvance = 0;
    }
    return SkeletonPose{frame, x, y, imageXScale, imageYScale, imageAngle};
}

float CInstance::SkeletonImageIndex() const {
    auto* self = const_cast<CInstance*>(this);  // the rescale is bookkeeping of the question itself
    if (kind != OBJECT_KIND_INSTANCE) return 0;
    if (!self->ValidateSkeleton()) return imageIndex;
    const float n = InstanceSkeleton_Get().frameCount(skeleton, spriteIndex);
    // A count of 0 is neither used nor remembered, which keeps it from becoming the divisor later.
    if (n > 0) {
        // Keeps the same relative place in the animation when its length changes: at frame 5 of
        // 10, a new count of 20 gives factor 2 and frame 10. The skeleton's own stored frame is
        // scaled alike to stay in step.
        if (lastFrameCount > 0 && n != lastFrameCount) {
            const float factor = n / lastFrameCount;
            self->imageIndex *= factor;
            InstanceSkeleton_Get().scaleFrame(skeleton, factor);
        }
        self->lastFrameCount = n;
    }
    return imageIndex;
}

// The source must be another instance, as this one's skeletons are freed before the source's are
// read. Copies are made so that each instance frees its own.
void CInstance::CopySkeletonFrom(const CInstance* source) {
    FreeSkeleton();
    FreeMaskSkeleton();
    if (source->skeleton) skeleton = InstanceSkeleton_Get().copy(source->skeleton);
    if (source->maskSkeleton) maskSkeleton = InstanceSkeleton_Get().copy(source->maskSkeleton);
}
