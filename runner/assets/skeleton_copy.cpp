// A live skeleton copied from another of the same data (instance_copy, draw_skeleton_instance).
#include <string>

#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/atlas.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skin.h"
#include "runner/assets/skeleton_animation.h"
#include "runner/assets/skeleton_sprite.h"

// A new instance skeleton like the source's: track 0's animation (looping), the skin or skin
// object, custom attachments and the attachments shown, the mixes, then the source's pose.
void CSkeletonAnimation::CopyFrom(const CSkeletonAnimation* source) {
    // Without a source, or with one that has no data, this skeleton stays as it was.
    if (!source || !source->data) return;
    // Init has to come first, as the steps below work on the skeleton and state of this object.
    Init(source->data);
    if (!skeleton) return;
    if (source->state && !source->state->tracks.empty()) {
        const char* name = source->GetAnimationName(0);
        if (*name) SetAnimation(name, true, nullptr);
    }
    // A skin object takes precedence; the source's named skin is looked at only when there is
    // none.
    if (source->skinObject) {
        SetSkinObject(source->skinObject);
    } else {
        const spSkin* skin = source->skeleton ? source->skeleton->skin : nullptr;
        // A skin without a name is replaced by the data's default skin, and no skin at all gives
        // an empty name.
        const char* name = !skin                ? ""
                           : !skin->name.empty() ? skin->name.c_str()
                           : data->defaultSkin   ? data->defaultSkin->name.c_str()
                                                 : "";
        // A skin already in place is left alone. A new one is followed by the setup pose for the
        // slots, which is why this comes before the shown attachments are copied.
        if (std::string(name) != GetSkinName()) {
            spSkeleton_setSkinByName(skeleton, name);
            SetSlotsToSetupPose();
        }
    }
    // These are created anew from the source's atlas regions, and before the loop over the slots,
    // which may ask for one of them by name. Those without a region are passed over.
    for (const spRegionAttachment* a : source->customAttachments) {
        const auto* region = static_cast<const spAtlasRegion*>(a->rendererObject);
        if (!region) continue;
        const auto* record = static_cast<const SkeletonPageTexture*>(region->page->rendererObject);
        AddCustomAttachment(a->name.c_str(), region->page->name.c_str(), record ? record->textureId : -1,
                            region->width, region->height, region->u, region->v, region->u2, region->v2, a->x, a->y,
                            a->scaleX, a->scaleY, a->rotation, a->color, false);
    }
    // Slots are paired by index, which works because both skeletons come from the same data.
    if (source->skeleton)
        for (size_t i = 0; i < source->skeleton->slots.size() && i < skeleton->slots.size(); ++i)
            if (const spAttachment* shown = source->skeleton->slots[i]->attachment)
                SetAttachment(skeleton->slots[i]->data->name.c_str(), shown->name.c_str(), false);
    if (source->stateData && stateData) {
        stateData->defaultMix = source->stateData->defaultMix;
        stateData->mixes = source->stateData->mixes;
    }
    drawCollision = source->drawCollision;
    if (source->skeleton) {
        skeleton->x = -source->skeleton->x;  // so that the update sees a change
        // The pose comes after the animation, skin, attachments and mixes, so that it is computed
        // with all of them in place.
        Update(source->frame, source->skeleton->x, source->skeleton->y, source->skeleton->scaleX,
               source->skeleton->scaleY, source->angle, nullptr, nullptr);
    }
    // Cleared last, so that nothing the calls above left in these two fields stays in the copy.
    direction = 0;
    dirty = false;
}
