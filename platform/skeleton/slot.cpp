#include "platform/skeleton/slot.h"

#include "platform/skeleton/bone.h"
#include "platform/skeleton/skeleton.h"

void spSlot_setAttachment(spSlot* slot, spAttachment* attachment) { slot->attachment = attachment; }

void spSlot_setToSetupPose(spSlot* slot) {
    const spSlotData* data = slot->data;
    slot->color = data->color;
    slot->hasDarkColor = data->hasDarkColor;
    slot->darkColor = data->darkColor;
    slot->attachment = nullptr;
    if (!data->attachmentName.empty() && slot->bone && slot->bone->skeleton)
        slot->attachment =
            spSkeleton_getAttachmentForSlotIndex(slot->bone->skeleton, data->index, data->attachmentName.c_str());
}
