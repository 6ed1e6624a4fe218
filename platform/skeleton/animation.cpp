#include "platform/skeleton/animation.h"

#include "platform/skeleton/event.h"
#include "platform/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>

namespace {

// A rotation difference taken the short way round, in (-180, 180].
float ShortAngle(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees <= -180) degrees += 360;
    return degrees;
}

// Index of the last key at or before time; -1 before the first.
int KeyAt(const spTimeline& t, float time) {
    int low = 0, high = t.frameCount() - 1, found = -1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (t.frames[static_cast<size_t>(mid * t.frameEntries)] <= time) {
            found = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return found;
}

spBone* BoneOf(spSkeleton* s, int index) {
    return index >= 0 && static_cast<size_t>(index) < s->bones.size() ? s->bones[static_cast<size_t>(index)] : nullptr;
}

spSlot* SlotOf(spSkeleton* s, int index) {
    return index >= 0 && static_cast<size_t>(index) < s->slots.size() ? s->slots[static_cast<size_t>(index)] : nullptr;
}

void MixColor(spColor& c, const spColor& target, const spColor& setup, float alpha, spMixBlend blend) {
    const spColor& from = blend == SP_MIX_BLEND_SETUP ? setup : c;
    c = spColor{from.r + (target.r - from.r) * alpha, from.g + (target.g - from.g) * alpha,
                from.b + (target.b - from.b) * alpha, from.a + (target.a - from.a) * alpha};
}

}  // namespace

bool spCurveTimeline::valuesAt(float time, float* out) const {
    const int key = KeyAt(*this, time);
    if (key < 0) return false;
    const int values = frameEntries - 1;
    const size_t at = static_cast<size_t>(key * frameEntries);
    const bool last = key == frameCount() - 1;
    if (last || curves[static_cast<size_t>(key)] == SP_CURVE_STEPPED) {
        for (int i = 0; i < values; ++i) out[i] = frames[at + 1 + static_cast<size_t>(i)];
        return true;
    }
    const size_t next = at + static_cast<size_t>(frameEntries);
    const float span = frames[next] - frames[at];
    const float t = span > 0 ? (time - frames[at]) / span : 1.0f;
    for (int i = 0; i < values; ++i) {
        const float a = frames[at + 1 + static_cast<size_t>(i)], b = frames[next + 1 + static_cast<size_t>(i)];
        out[i] = a + (b - a) * t;
    }
    return true;
}

void spCurveTimeline::apply(spSkeleton* skeleton, float, float time, std::vector<spEvent*>*, float alpha,
                            spMixBlend blend) const {
    float v[7] = {};
    if (!valuesAt(time, v)) {
        if (blend == SP_MIX_BLEND_SETUP) setupToward(skeleton, alpha);
        return;
    }
    switch (type) {
        case SP_TIMELINE_ROTATE: {
            spBone* bone = BoneOf(skeleton, index);
            if (!bone) return;
            const float setup = bone->data->rotation;
            if (blend == SP_MIX_BLEND_SETUP)
                bone->rotation = setup + v[0] * alpha;
            else
                bone->rotation += ShortAngle(setup + v[0] - bone->rotation) * alpha;
            return;
        }
        case SP_TIMELINE_TRANSLATE:
        case SP_TIMELINE_SCALE: {
            spBone* bone = BoneOf(skeleton, index);
            if (!bone) return;
            const bool translate = type == SP_TIMELINE_TRANSLATE;
            float& x = translate ? bone->x : bone->scaleX;
            float& y = translate ? bone->y : bone->scaleY;
            const float setupX = translate ? bone->data->x : bone->data->scaleX;
            const float setupY = translate ? bone->data->y : bone->data->scaleY;
            const float targetX = translate ? setupX + v[0] : setupX * v[0];
            const float targetY = translate ? setupY + v[1] : setupY * v[1];
            const float fromX = blend == SP_MIX_BLEND_SETUP ? setupX : x;
            const float fromY = blend == SP_MIX_BLEND_SETUP ? setupY : y;
            x = fromX + (targetX - fromX) * alpha;
            y = fromY + (targetY - fromY) * alpha;
            return;
        }
        case SP_TIMELINE_RGBA:
        case SP_TIMELINE_RGBA2: {
            spSlot* slot = SlotOf(skeleton, index);
            if (!slot) return;
            MixColor(slot->color, spColor{v[0], v[1], v[2], v[3]}, slot->data->color, alpha, blend);
            if (type == SP_TIMELINE_RGBA2 && slot->hasDarkColor)
                MixColor(slot->darkColor, spColor{v[4], v[5], v[6], 1}, slot->data->darkColor, alpha, blend);
            return;
        }
        default:
            return;
    }
}

void spCurveTimeline::setupToward(spSkeleton* skeleton, float alpha) const {
    switch (type) {
        case SP_TIMELINE_ROTATE:
            if (spBone* bone = BoneOf(skeleton, index))
                bone->rotation += ShortAngle(bone->data->rotation - bone->rotation) * alpha;
            return;
        case SP_TIMELINE_TRANSLATE:
            if (spBone* bone = BoneOf(skeleton, index)) {
                bone->x += (bone->data->x - bone->x) * alpha;
                bone->y += (bone->data->y - bone->y) * alpha;
            }
            return;
        case SP_TIMELINE_SCALE:
            if (spBone* bone = BoneOf(skeleton, index)) {
                bone->scaleX += (bone->data->scaleX - bone->scaleX) * alpha;
                bone->scaleY += (bone->data->scaleY - bone->scaleY) * alpha;
            }
            return;
        case SP_TIMELINE_RGBA:
        case SP_TIMELINE_RGBA2:
            if (spSlot* slot = SlotOf(skeleton, index)) {
                MixColor(slot->color, slot->data->color, slot->data->color, alpha, SP_MIX_BLEND_CURRENT);
                if (type == SP_TIMELINE_RGBA2 && slot->hasDarkColor)
                    MixColor(slot->darkColor, slot->data->darkColor, slot->data->darkColor, alpha,
                             SP_MIX_BLEND_CURRENT);
            }
            return;
        default:
            return;
    }
}

void spAttachmentTimeline::apply(spSkeleton* skeleton, float, float time, std::vector<spEvent*>*, float alpha,
                                 spMixBlend blend) const {
    spSlot* slot = SlotOf(skeleton, index);
    if (!slot) return;
    const int key = KeyAt(*this, time);
    if (key < 0) {
        if (blend == SP_MIX_BLEND_SETUP) setupToward(skeleton, alpha);
        return;
    }
    const std::string& name = attachmentNames[static_cast<size_t>(key)];
    spSlot_setAttachment(slot, name.empty() ? nullptr
                                            : spSkeleton_getAttachmentForSlotIndex(skeleton, index, name.c_str()));
}

// Attachments cannot be part-way: they go back to setup once the mix is complete.
void spAttachmentTimeline::setupToward(spSkeleton* skeleton, float alpha) const {
    spSlot* slot = SlotOf(skeleton, index);
    if (!slot || alpha < 1) return;
    const std::string& name = slot->data->attachmentName;
    spSlot_setAttachment(slot, name.empty() ? nullptr
                                            : spSkeleton_getAttachmentForSlotIndex(skeleton, index, name.c_str()));
}

void spDrawOrderTimeline::apply(spSkeleton* skeleton, float, float time, std::vector<spEvent*>*, float alpha,
                                spMixBlend blend) const {
    const int key = KeyAt(*this, time);
    if (key < 0) {
        if (blend == SP_MIX_BLEND_SETUP) setupToward(skeleton, alpha);
        return;
    }
    const std::vector<int>& order = drawOrders[static_cast<size_t>(key)];
    if (order.size() != skeleton->slots.size()) {
        skeleton->drawOrder = skeleton->slots;
        return;
    }
    for (size_t i = 0; i < order.size(); ++i) skeleton->drawOrder[i] = skeleton->slots[static_cast<size_t>(order[i])];
}

void spDrawOrderTimeline::setupToward(spSkeleton* skeleton, float alpha) const {
    if (alpha >= 1) skeleton->drawOrder = skeleton->slots;
}

spEventTimeline::~spEventTimeline() {
    for (spEvent* e : events) delete e;
}

void spEventTimeline::apply(spSkeleton*, float lastTime, float time, std::vector<spEvent*>* fired, float,
                            spMixBlend) const {
    if (!fired) return;
    for (int i = 0; i < frameCount(); ++i) {
        const float t = frames[static_cast<size_t>(i)];
        if (t > lastTime && t <= time) fired->push_back(events[static_cast<size_t>(i)]);
    }
}

spAnimation* spAnimation_create(const char* name, float duration) {
    spAnimation* animation = new spAnimation();
    animation->name = name ? name : "";
    animation->duration = duration;
    return animation;
}

void spAnimation_dispose(spAnimation* animation) {
    if (!animation || animation == spAnimation_empty()) return;
    for (spTimeline* t : animation->timelines) delete t;
    delete animation;
}

void spAnimation_indexProperties(spAnimation* animation) {
    animation->properties.clear();
    for (const spTimeline* t : animation->timelines)
        if (t->type != SP_TIMELINE_EVENT) animation->properties.push_back(t->propertyId());
    std::sort(animation->properties.begin(), animation->properties.end());
    animation->properties.erase(std::unique(animation->properties.begin(), animation->properties.end()),
                                animation->properties.end());
}

bool spAnimation_hasProperty(const spAnimation* animation, int propertyId) {
    return std::binary_search(animation->properties.begin(), animation->properties.end(), propertyId);
}

void spAnimation_apply(const spAnimation* animation, spSkeleton* skeleton, float lastTime, float time, int loop,
                       std::vector<spEvent*>* events, float alpha, spMixBlend blend) {
    const float duration = animation->duration;
    // Event intervals in animation time: (from, to], twice when a loop boundary was crossed.
    float intervals[4] = {0, 0, 0, 0};
    int intervalCount = 0;
    if (events && time >= lastTime) {
        if (loop && duration > 0) {
            const float wrappedTime = std::fmod(time, duration);
            if (lastTime < 0) {
                intervals[0] = -1;
                intervals[1] = wrappedTime;
                intervalCount = 1;
            } else if (std::floor(time / duration) > std::floor(lastTime / duration)) {
                intervals[0] = std::fmod(lastTime, duration);
                intervals[1] = duration;
                intervals[2] = -1;
                intervals[3] = wrappedTime;
                intervalCount = 2;
            } else {
                intervals[0] = std::fmod(lastTime, duration);
                intervals[1] = wrappedTime;
                intervalCount = 1;
            }
        } else {
            intervals[0] = lastTime < 0 ? -1 : std::min(lastTime, duration);
            intervals[1] = std::min(time, duration);
            intervalCount = intervals[1] > intervals[0] ? 1 : 0;
        }
    }
    if (loop && duration > 0) time = std::fmod(time, duration);
    for (const spTimeline* t : animation->timelines) {
        if (t->type == SP_TIMELINE_EVENT) {
            for (int i = 0; i < intervalCount; ++i)
                t->apply(skeleton, intervals[i * 2], intervals[i * 2 + 1], events, alpha, blend);
            continue;
        }
        t->apply(skeleton, lastTime, time, nullptr, alpha, blend);
    }
}

spAnimation* spAnimation_empty() {
    static spAnimation empty{"<empty>", 0, {}, {}};
    return &empty;
}
