#include "platform/skeleton/animation_mix.h"

#include "platform/skeleton/animation.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>

namespace {

// How an entry's timeline mixes out, worked out over all tracks from the lowest entries up: the
// first entry to key a property poses it from setup, later ones from the pose below (subsequent);
// one that the entry mixing in also keys is held at full alpha rather than faded, since the new
// entry will replace it (held until a later entry that does not key it mixes in: hold-mix).
enum TimelineMode : unsigned char { kSubsequent, kFirst, kHoldFirst, kHoldMix };

void ComputeHold(spTrackEntry* entry, std::vector<int>& claimed) {
    const spTrackEntry* to = entry->mixingTo;
    const std::vector<spTimeline*>& timelines = entry->animation->timelines;
    entry->timelineMode.assign(timelines.size(), kFirst);
    entry->timelineHoldMix.assign(timelines.size(), nullptr);
    for (size_t i = 0; i < timelines.size(); ++i) {
        const spTimeline* t = timelines[i];
        int ids[3];
        const int count = t->propertyIds(ids);
        // Subsequent only when entries below have keyed every part it keys.
        bool fresh = false;
        for (int k = 0; k < count; ++k) {
            if (std::find(claimed.begin(), claimed.end(), ids[k]) != claimed.end()) continue;
            claimed.push_back(ids[k]);
            fresh = true;
        }
        if (!fresh) {
            entry->timelineMode[i] = kSubsequent;
            continue;
        }
        if (!to || t->type == SP_TIMELINE_ATTACHMENT || t->type == SP_TIMELINE_DRAWORDER ||
            t->type == SP_TIMELINE_EVENT || !spAnimation_hasProperty(to->animation, ids, count))
            continue;
        entry->timelineMode[i] = kHoldFirst;
        for (spTrackEntry* next = to->mixingTo; next; next = next->mixingTo) {
            if (spAnimation_hasProperty(next->animation, ids, count)) continue;
            if (entry->mixDuration > 0) {
                entry->timelineMode[i] = kHoldMix;
                entry->timelineHoldMix[i] = next;
            }
            break;
        }
    }
}

// Queues the entry's keyed events and its completion, as the editor's runtime decides them from the
// track time of the last apply wrapped into the animation: a loop is complete when that wrapped time
// is past the wrapped track time (a step of a whole loop or more may complete none), events before
// the wrap go ahead of the completion and those after it follow.
void QueueEvents(spAnimationState* s, spTrackEntry* entry, float animationTime, const std::vector<spEvent*>& events) {
    const float duration = entry->animation->duration;
    const bool wraps = duration != 0;
    const float lastWrapped = wraps ? std::fmod(entry->trackLast, duration) : 0;
    size_t i = 0;
    for (; i < events.size(); ++i) {
        if (wraps && events[i]->time < lastWrapped) break;
        if (events[i]->time <= duration) s->queue.push_back({SP_ANIMATION_EVENT, entry, events[i]});
    }
    const bool complete = entry->loop ? !wraps || lastWrapped > std::fmod(entry->trackTime, duration)
                                      : animationTime >= duration && entry->animationLast < duration;
    if (complete) s->queue.push_back({SP_ANIMATION_COMPLETE, entry, nullptr});
    for (; i < events.size(); ++i)
        if (events[i]->time >= 0) s->queue.push_back({SP_ANIMATION_EVENT, entry, events[i]});
}

constexpr int kAttachmentSetup = 1, kAttachmentCurrent = 2;

void ShowAttachment(spAnimationState* s, spSkeleton* skeleton, spSlot* slot, const std::string& name, bool current) {
    spSlot_setAttachment(slot, name.empty() ? nullptr
                                            : spSkeleton_getAttachmentForSlotIndex(skeleton, slot->data->index, name.c_str()));
    if (current) slot->attachmentState = s->unkeyedState + kAttachmentCurrent;
}

// Attachment keys show at once, mixing in or out; a slot that only entries mixing out keyed goes back
// to its setup attachment after the apply (current: the entry keying it is mixing in).
void ApplyAttachmentTimeline(spAnimationState* s, const spTimeline* timeline, spSkeleton* skeleton, float time,
                             spMixBlend blend, bool current) {
    const auto* t = static_cast<const spAttachmentTimeline*>(timeline);
    if (t->index < 0 || static_cast<size_t>(t->index) >= skeleton->slots.size()) return;
    spSlot* slot = skeleton->slots[static_cast<size_t>(t->index)];
    if (!slot->bone->active) return;
    const int key = t->keyAt(time);
    if (key >= 0)
        ShowAttachment(s, skeleton, slot, t->attachmentNames[static_cast<size_t>(key)], current);
    else if (blend == SP_MIX_BLEND_SETUP || blend == SP_MIX_BLEND_FIRST)
        ShowAttachment(s, skeleton, slot, slot->data->attachmentName, current);
    if (slot->attachmentState <= s->unkeyedState) slot->attachmentState = s->unkeyedState + kAttachmentSetup;
}

// A rotate key mixed at alpha < 1 turns the shorter way on the mix's first frame and keeps that way
// while the difference later crosses half a turn (the entry's timelinesRotation remembers it).
void ApplyRotateTimeline(const spTimeline* timeline, spSkeleton* skeleton, float time, float alpha, spMixBlend blend,
                         std::vector<float>& rotations, size_t i, bool firstFrame) {
    if (firstFrame) rotations[i] = 0;
    if (alpha == 1) {
        timeline->apply(skeleton, 0, time, nullptr, 1, blend, SP_MIX_IN);
        return;
    }
    const auto* t = static_cast<const spCurveTimeline*>(timeline);
    if (t->index < 0 || static_cast<size_t>(t->index) >= skeleton->bones.size()) return;
    spBone* bone = skeleton->bones[static_cast<size_t>(t->index)];
    if (!bone->active) return;
    float r1 = 0, r2 = 0, value = 0;
    if (!t->valuesAt(time, &value)) {
        if (blend == SP_MIX_BLEND_SETUP) bone->rotation = bone->data->rotation;
        if (blend != SP_MIX_BLEND_FIRST) return;
        r1 = bone->rotation;
        r2 = bone->data->rotation;
    } else {
        r1 = blend == SP_MIX_BLEND_SETUP ? bone->data->rotation : bone->rotation;
        r2 = bone->data->rotation + value;
    }
    float total = 0, diff = r2 - r1;
    diff -= 360 * std::ceil(diff / 360 - 0.5f);  // into (-180, 180]
    if (diff == 0) {
        total = rotations[i];
    } else {
        const float lastTotal0 = firstFrame ? 0 : rotations[i], lastDiff = firstFrame ? diff : rotations[i + 1];
        float lastTotal = lastTotal0;
        const bool turning = diff > 0;
        bool way = lastTotal >= 0;
        const auto sign = [](float v) { return static_cast<float>((v > 0) - (v < 0)); };
        // Crossing zero (not half a turn) changes the way; a cross after a whole turn loses it.
        if (sign(lastDiff) != sign(diff) && std::fabs(lastDiff) <= 90) {
            if (std::fabs(lastTotal) > 180) lastTotal += 360 * sign(lastTotal);
            way = turning;
        }
        total = diff + lastTotal - std::fmod(lastTotal, 360.0f);
        if (way != turning) total += 360 * sign(lastTotal);
        rotations[i] = total;
    }
    rotations[i + 1] = diff;
    bone->rotation = r1 + total * alpha;
}

// Poses what the entry mixes from (and what that mixes from) at the alpha still theirs; returns how
// far the entry's own mix is, 0..1.
float ApplyMixingFrom(spAnimationState* s, spTrackEntry* to, spSkeleton* skeleton, spMixBlend blend) {
    spTrackEntry* from = to->mixingFrom;
    if (from->mixingFrom) ApplyMixingFrom(s, from, skeleton, blend);
    float mix = 1;
    if (to->mixDuration == 0) {
        if (blend == SP_MIX_BLEND_FIRST) blend = SP_MIX_BLEND_SETUP;
    } else {
        mix = std::min(1.0f, to->mixTime / to->mixDuration);
        if (blend != SP_MIX_BLEND_FIRST) blend = SP_MIX_BLEND_CURRENT;
    }
    const std::vector<spTimeline*>& timelines = from->animation->timelines;
    const float alphaHold = from->alpha * to->interruptAlpha, alphaMix = alphaHold * (1 - mix);
    const float time = spTrackEntry_getAnimationTime(from);
    const bool firstFrame = from->timelinesRotation.size() != timelines.size() * 2;
    if (firstFrame) from->timelinesRotation.assign(timelines.size() * 2, 0);
    from->totalAlpha = 0;
    for (size_t i = 0; i < timelines.size() && i < from->timelineMode.size(); ++i) {
        const spTimeline* t = timelines[i];
        if (t->type == SP_TIMELINE_EVENT) continue;  // an entry mixing out fires no keyed events
        spMixBlend timelineBlend = SP_MIX_BLEND_SETUP;
        float alpha = alphaMix;
        switch (from->timelineMode[i]) {
            case kSubsequent:
                if (t->type == SP_TIMELINE_DRAWORDER) continue;
                timelineBlend = blend;
                break;
            case kFirst:
                break;
            case kHoldFirst:
                alpha = alphaHold;
                break;
            default: {
                const spTrackEntry* hold = from->timelineHoldMix[i];
                alpha = hold->mixDuration > 0 ? alphaHold * std::max(0.0f, 1 - hold->mixTime / hold->mixDuration) : 0;
                break;
            }
        }
        from->totalAlpha += alpha;
        if (t->type == SP_TIMELINE_ROTATE)
            ApplyRotateTimeline(t, skeleton, time, alpha, timelineBlend, from->timelinesRotation, i * 2, firstFrame);
        else if (t->type == SP_TIMELINE_ATTACHMENT)
            ApplyAttachmentTimeline(s, t, skeleton, time, timelineBlend, false);
        else
            t->apply(skeleton, from->trackLast, time, nullptr, alpha, timelineBlend, SP_MIX_OUT);
    }
    // An entry mixing out fires no keyed events but still completes.
    if (to->mixDuration > 0) QueueEvents(s, from, time, {});
    from->animationLast = time;
    from->trackLast = from->trackTime;
    return mix;
}

}  // namespace

void spAnimationState_computeModes(spAnimationState* s) {
    s->animationsChanged = false;
    std::vector<int> claimed;
    for (spTrackEntry* entry : s->tracks) {
        if (!entry) continue;
        while (entry->mixingFrom) entry = entry->mixingFrom;
        for (; entry; entry = entry->mixingTo) ComputeHold(entry, claimed);
    }
}

void spAnimationState_applyEntry(spAnimationState* s, spTrackEntry* current, spSkeleton* skeleton, spMixBlend blend) {
    float mix = current->alpha;
    if (current->mixingFrom) mix *= ApplyMixingFrom(s, current, skeleton, blend);
    const spAnimation* animation = current->animation;
    const float time = spTrackEntry_getAnimationTime(current);
    std::vector<spEvent*> events;
    spAnimation_events(animation, current->animationLast, time, 0, &events);
    const std::vector<spTimeline*>& timelines = animation->timelines;
    const bool whole = blend == SP_MIX_BLEND_FIRST && mix == 1;
    const bool firstFrame = current->timelinesRotation.size() != timelines.size() * 2;
    if (!whole && firstFrame) current->timelinesRotation.assign(timelines.size() * 2, 0);
    for (size_t i = 0; i < timelines.size(); ++i) {
        const spTimeline* t = timelines[i];
        if (t->type == SP_TIMELINE_EVENT) continue;
        if (t->type == SP_TIMELINE_ATTACHMENT) {
            ApplyAttachmentTimeline(s, t, skeleton, time, blend, true);
            continue;
        }
        if (whole) {
            t->apply(skeleton, current->trackLast, time, nullptr, mix, blend, SP_MIX_IN);
            continue;
        }
        const spMixBlend timelineBlend =
            i < current->timelineMode.size() && current->timelineMode[i] == kSubsequent ? blend : SP_MIX_BLEND_SETUP;
        if (t->type == SP_TIMELINE_ROTATE)
            ApplyRotateTimeline(t, skeleton, time, mix, timelineBlend, current->timelinesRotation, i * 2, firstFrame);
        else
            t->apply(skeleton, current->trackLast, time, nullptr, mix, timelineBlend, SP_MIX_IN);
    }
    QueueEvents(s, current, time, events);
    current->animationLast = time;
    current->trackLast = current->trackTime;
}


void spAnimationState_restoreUnkeyedAttachments(spAnimationState* s, spSkeleton* skeleton) {
    for (spSlot* slot : skeleton->slots)
        if (slot->attachmentState == s->unkeyedState + kAttachmentSetup)
            ShowAttachment(s, skeleton, slot, slot->data->attachmentName, false);
    s->unkeyedState += 2;
}
