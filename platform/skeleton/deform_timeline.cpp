// Deform keys: vertex offsets of one attachment, interpolated between keys and held in the slot
// that shows it, where everything that reads the attachment's vertices picks them up.
#include "platform/skeleton/animation.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skeleton.h"

namespace {

// The slot when it shows the keyed attachment, or a linked mesh that takes its keys; else null.
spSlot* Driven(const spDeformTimeline& t, spSkeleton* skeleton) {
    if (t.index < 0 || size_t(t.index) >= skeleton->slots.size()) return nullptr;
    spSlot* slot = skeleton->slots[size_t(t.index)];
    if (!slot->bone->active) return nullptr;
    const spVertexAttachment* shown = spAttachment_vertices(slot->attachment);
    if (!shown || (shown != t.attachment && shown->timelineAttachment != t.attachment)) return nullptr;
    if (spVertexAttachment_deformLength(shown) != t.length) return nullptr;
    return slot;
}

// Key k's offset for float i: its vertices from its offset on, 0 elsewhere.
float KeyOffset(const spDeformTimeline& t, size_t k, int i) {
    const int at = i - t.offsets[k];
    const std::vector<float>& v = t.vertices[k];
    return at >= 0 && size_t(at) < v.size() ? v[size_t(at)] : 0.0f;
}

}  // namespace

void spDeformTimeline::apply(spSkeleton* skeleton, float, float time, std::vector<spEvent*>*, float alpha,
                             spMixBlend blend, spMixDirection) const {
    spSlot* slot = Driven(*this, skeleton);
    if (!slot) return;
    const int key = keyAt(time);
    if (key < 0) {
        beforeFirstKey(skeleton, alpha, blend);
        return;
    }
    const size_t k = size_t(key);
    const bool last = key == frameCount() - 1;
    const float p = last ? 0.0f : fractionAt(key, time);
    // No offsets are the setup vertices: mixing starts from zeros.
    if (slot->deform.size() != size_t(length) || blend == SP_MIX_BLEND_SETUP) slot->deform.assign(size_t(length), 0);
    for (int i = 0; i < length; ++i) {
        float sampled = KeyOffset(*this, k, i);
        if (!last) sampled += (KeyOffset(*this, k + 1, i) - sampled) * p;
        float& d = slot->deform[size_t(i)];
        d += (sampled - d) * alpha;
    }
}

void spDeformTimeline::setupToward(spSkeleton* skeleton, float alpha) const {
    spSlot* slot = Driven(*this, skeleton);
    if (!slot || slot->deform.empty()) return;
    if (alpha >= 1) {
        slot->deform.clear();
        return;
    }
    for (float& d : slot->deform) d -= d * alpha;
}
