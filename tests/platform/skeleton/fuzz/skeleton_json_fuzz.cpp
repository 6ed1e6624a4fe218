// Feeds arbitrary bytes to the skeleton text reader; what it accepts is posed (constraints and deform
// keys included, in every skin and in a y-down world), animated, bounded and clipped, so a text the
// reader lets through cannot make the runtime misbehave either.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/skeleton/animation.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_bounds.h"
#include "platform/skeleton/skeleton_clipping.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skeleton_json.h"
#include "platform/skeleton/skin.h"

namespace {
// Builds its objects on data and disposes them before returning; data stays with the caller. Query
// results are dropped, since an input only has to run through without a crash or a sanitizer
// report.
void Exercise(spSkeletonData* data) {
    spSkeleton* skeleton = spSkeleton_create(data);
    spAnimationStateData* stateData = spAnimationStateData_create(data);
    spAnimationState* state = spAnimationState_create(stateData);
    spSkeletonBounds* bounds = spSkeletonBounds_create();
    spSkeletonClipping* clipper = spSkeletonClipping_create();
    // The slots are reset after each skin change so that they show that skin's attachments. The
    // last skin stays on for the animations.
    for (spSkin* skin : data->skins) {
        spSkeleton_setSkin(skeleton, skin);
        spSkeleton_setSlotsToSetupPose(skeleton);
        spSkeleton_updateWorldTransform(skeleton);
    }
    // A global switch, not a setting of this skeleton, so it is turned back below; otherwise the
    // next input in the same process would start in a y-down world.
    spBone_setYDown(1);
    for (size_t i = 0; i < data->animations.size(); ++i) {
        // The index wraps, so the last animation is paired with the first, and a lone animation
        // with itself.
        spAnimationStateData_setMix(stateData, data->animations[i], data->animations[(i + 1) % data->animations.size()],
                                    0.2f);
        // Even animations play once on track 0 and odd ones loop on track 1.
        spAnimationState_setAnimation(state, static_cast<int>(i % 2), data->animations[i], static_cast<int>(i % 2));
        spAnimationState_addEmptyAnimation(state, 0, 0.1f, 0);
        // Three steps of 0.3 add up to 0.9, longer than both the 0.1 and 0.2 mix times.
        for (int step = 0; step < 3; ++step) {
            spAnimationState_update(state, 0.3f);
            spAnimationState_apply(state, skeleton);
            spSkeleton_updateWorldTransform(skeleton);
        }
    }
    spSkeleton_updateWorldTransform(skeleton);
    spSkeletonBounds_update(bounds, skeleton, 1);
    spSkeletonBounds_containsPoint(bounds, 0, 0);
    spSkeletonBounds_intersectsSegment(bounds, -5, -5, 5, 5);
    const float triangle[] = {-50, -50, 50, -50, 0, 50};
    const float uvs[] = {0, 0, 1, 0, 0.5f, 1};
    const unsigned short indices[] = {0, 1, 2};
    for (spSlot* slot : skeleton->drawOrder) {
        // There is no skip afterwards: a clipping slot also has its own vertices computed and is
        // passed to clipEnd.
        if (slot->attachment && slot->attachment->type == SP_ATTACHMENT_CLIPPING)
            spSkeletonClipping_clipStart(clipper, slot, static_cast<spClippingAttachment*>(slot->attachment));
        // Reached for empty slots too, so spAttachment_vertices has to accept null.
        if (const spVertexAttachment* vertices = spAttachment_vertices(slot->attachment)) {
            // Sized to exactly the floats asked for, so that a write past them lands outside the
            // allocation.
            std::vector<float> world(static_cast<size_t>(vertices->worldVerticesLength));
            spVertexAttachment_computeWorldVertices(vertices, slot, 0, vertices->worldVerticesLength, world.data(), 0, 2);
        }
        if (spSkeletonClipping_isClipping(clipper)) spSkeletonClipping_clipTriangles(clipper, triangle, 6, indices, 3, uvs, 2);
        spSkeletonClipping_clipEnd(clipper, slot);
    }
    // Closes a clip whose end slot is absent or was drawn before it started.
    spSkeletonClipping_clipEnd2(clipper);
    spSkeletonClipping_dispose(clipper);
    spBone_setYDown(0);
    spSkeletonBounds_dispose(bounds);
    // The state goes before the state data it was created from.
    spAnimationState_dispose(state);
    spAnimationStateData_dispose(stateData);
    spSkeleton_dispose(skeleton);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader takes its length as an int, which a larger size would not fit.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) return 0;
    spSkeletonJson* json = spSkeletonJson_create(nullptr);
    spSkeletonData* skeletonData =
        spSkeletonJson_readSkeletonDataLength(json, reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (skeletonData) Exercise(skeletonData);
    // Also reached with null when the text was rejected, so the dispose call has to accept null.
    spSkeletonData_dispose(skeletonData);
    spSkeletonJson_dispose(json);
    return 0;
}
