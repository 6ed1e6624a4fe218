/*
 * Changes what a slot shows, either to a given attachment or back to its setup values, and drops
 * deform offsets that no longer fit.
 */
#include "platform/skeleton/slot.h"

#include "platform/skeleton/attachment.h"
#include "platform/skeleton/bone.h"
#include "platform/skeleton/skeleton.h"

namespace {
const spVertexAttachment* DeformKeysOf(const spAttachment* a) {
    const spVertexAttachment* v = spAttachment_vertices(a);
    return v ? v->timelineAttachment : nullptr;
}
}  // namespace

void spSlot_setAttachment(spSlot* slot, spAttachment* attachment) {
    if (slot->attachment == attachment) return;
    // An old offset never lands on a mesh it was not keyed for.
    if (!DeformKeysOf(attachment) || DeformKeysOf(attachment) != DeformKeysOf(slot->attachment)) slot->deform.clear();
    // Assigned last, as the test above compares the new keys with those of the attachment still in
    // the slot.
    slot->attachment = attachment;
}

void spSlot_setToSetupPose(spSlot* slot) {
    const spSlotData* data = slot->data;
    slot->color = data->color;
    slot->hasDarkColor = data->hasDarkColor;
    slot->darkColor = data->darkColor;
    slot->attachment = nullptr;
    slot->deform.clear();
    // With no setup name, or no bone or skeleton to look it up through, the slot is left showing
    // nothing.
    if (!data->attachmentName.empty() && slot->bone && slot->bone->skeleton)
        slot->attachment =
            spSkeleton_getAttachmentForSlotIndex(slot->bone->skeleton, data->index, data->attachmentName.c_str());
}
