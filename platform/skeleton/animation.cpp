#include "platform/skeleton/animation.h"

#include "platform/skeleton/event.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// Null for an index the skeleton lacks, so a timeline and a skeleton that disagree never reach past its lists.
// Timelines aimed at a bone the skin switches off are skipped, as are those of its slots.
spBone* BoneOf(spSkeleton* s, int index) {
    spBone* bone = index >= 0 && static_cast<size_t>(index) < s->bones.size() ? s->bones[static_cast<size_t>(index)] : nullptr;
    return bone && bone->active ? bone : nullptr;
}

spSlot* SlotOf(spSkeleton* s, int index) {
    spSlot* slot = index >= 0 && static_cast<size_t>(index) < s->slots.size() ? s->slots[static_cast<size_t>(index)] : nullptr;
    return slot && slot->bone->active ? slot : nullptr;
}

void MixColor(spColor& c, const spColor& target, const spColor& setup, float alpha, spMixBlend blend) {
    // Setup blending mixes from the setup colour, so a partial alpha does not pile onto the last pose.
    const spColor& from = blend == SP_MIX_BLEND_SETUP ? setup : c;
    c = spColor{from.r + (target.r - from.r) * alpha, from.g + (target.g - from.g) * alpha,
                from.b + (target.b - from.b) * alpha, from.a + (target.a - from.a) * alpha};
}

// A bone field that translate, scale and shear timelines key, with its setup value.
struct BoneField {
    float spBone::*pose;
    float spBoneData::*setup;
};
constexpr BoneField kBoneX{&spBone::x, &spBoneData::x}, kBoneY{&spBone::y, &spBoneData::y};
constexpr BoneField kBoneScaleX{&spBone::scaleX, &spBoneData::scaleX}, kBoneScaleY{&spBone::scaleY, &spBoneData::scaleY};
constexpr BoneField kBoneShearX{&spBone::shearX, &spBoneData::shearX}, kBoneShearY{&spBone::shearY, &spBoneData::shearY};

// The fields a timeline type keys (the second null for one axis); none for other types.
std::array<const BoneField*, 2> KeyedBoneFields(spTimelineType type) {
    switch (type) {
        case SP_TIMELINE_TRANSLATE: return {&kBoneX, &kBoneY};
        case SP_TIMELINE_TRANSLATEX: return {&kBoneX, nullptr};
        case SP_TIMELINE_TRANSLATEY: return {&kBoneY, nullptr};
        case SP_TIMELINE_SCALE: return {&kBoneScaleX, &kBoneScaleY};
        case SP_TIMELINE_SCALEX: return {&kBoneScaleX, nullptr};
        case SP_TIMELINE_SCALEY: return {&kBoneScaleY, nullptr};
        case SP_TIMELINE_SHEAR: return {&kBoneShearX, &kBoneShearY};
        case SP_TIMELINE_SHEARX: return {&kBoneShearX, nullptr};
        case SP_TIMELINE_SHEARY: return {&kBoneShearY, nullptr};
        default: return {nullptr, nullptr};
    }
}

bool IsBoneAxes(spTimelineType type) { return KeyedBoneFields(type)[0] != nullptr; }

// Scale keys multiply the setup value; translate and shear keys add to it.
bool Multiplies(spTimelineType type) {
    return type == SP_TIMELINE_SCALE || type == SP_TIMELINE_SCALEX || type == SP_TIMELINE_SCALEY;
}

// The bone's keyed fields and their setup values (the second null for one axis).
struct BoneAxes {
    float* value[2] = {nullptr, nullptr};
    float setup[2] = {0, 0};
};

BoneAxes AxesOf(spTimelineType type, spBone* bone) {
    BoneAxes a;
    const auto fields = KeyedBoneFields(type);
    for (int i = 0; i < 2 && fields[i]; ++i) {
        a.value[i] = &(bone->*fields[i]->pose);
        a.setup[i] = bone->data->*fields[i]->setup;
    }
    return a;
}

// The value at time on the Bézier from (t0, v0) through the controls c to (t1, v1). The editor's
// runtime does not solve the curve: it walks ten straight pieces between the points at parameters
// 0, 0.1, ... 1 and reads the value on the piece holding time. Content is shaped by that polyline,
// so it is what we sample too (up to about 1 % of the key's change away from the exact curve).
// The inner points are those of the curve ending at toward, which is v1 but where a key's
// stored value is not the one its curve was drawn to (see spCurveTimeline::bezierToward).
float BezierValueAt(float t0, float v0, const float* c, float t1, float toward, float v1, float time) {
    auto cubic = [](double p0, double p1, double p2, double p3, double u) {
        const double r = 1 - u;
        return r * r * r * p0 + 3 * r * r * u * p1 + 3 * r * u * u * p2 + u * u * u * p3;
    };
    constexpr int kPieces = 10;
    double lastTime = t0, lastValue = v0;
    for (int i = 1; i <= kPieces; ++i) {
        const double u = static_cast<double>(i) / kPieces;
        const double pointTime = i == kPieces ? t1 : cubic(t0, c[0], c[2], t1, u);
        const double pointValue = i == kPieces ? v1 : cubic(v0, c[1], c[3], toward, u);
        if (time <= pointTime || i == kPieces) {
            const double span = pointTime - lastTime;
            const double f = span > 0 ? (time - lastTime) / span : 1.0;
            return static_cast<float>(lastValue + (pointValue - lastValue) * f);
        }
        lastTime = pointTime;
        lastValue = pointValue;
    }
    return v1;
}

}  // namespace

void spTimeline::beforeFirstKey(spSkeleton* skeleton, float alpha, spMixBlend blend) const {
    if (blend == SP_MIX_BLEND_SETUP)
        setupToward(skeleton, 1);
    else if (blend == SP_MIX_BLEND_FIRST)
        setupToward(skeleton, alpha);
}

// A binary search: timelines are applied every step, and long ones hold hundreds of keys.
int spTimeline::keyAt(float time) const {
    int low = 0, high = frameCount() - 1, found = -1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (frames[static_cast<size_t>(mid * frameEntries)] <= time) {
            found = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return found;
}

float spCurveTimeline::fractionAt(int key, float time) const {
    if (key < 0 || key >= frameCount() - 1) return 0;
    const size_t at = static_cast<size_t>(key * frameEntries), next = at + static_cast<size_t>(frameEntries);
    const float t0 = frames[at], t1 = frames[next];
    switch (curves[static_cast<size_t>(key)]) {
        case SP_CURVE_STEPPED: return 0;
        case SP_CURVE_BEZIER:
            return BezierValueAt(t0, 0, &bezier[static_cast<size_t>(key) * static_cast<size_t>(frameEntries - 1) * 4], t1,
                                 1, 1, time);
        default: return t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
    }
}

bool spCurveTimeline::valuesAt(float time, float* out) const {
    const int key = keyAt(time);
    if (key < 0) return false;
    const int values = frameEntries - 1;
    const size_t at = static_cast<size_t>(key * frameEntries);
    const bool last = key == frameCount() - 1;
    // After the last key the values hold: there is nothing to move toward.
    if (last || curves[static_cast<size_t>(key)] == SP_CURVE_STEPPED) {
        for (int i = 0; i < values; ++i) out[i] = frames[at + 1 + static_cast<size_t>(i)];
        return true;
    }
    const size_t next = at + static_cast<size_t>(frameEntries);
    const float t0 = frames[at], t1 = frames[next];
    if (curves[static_cast<size_t>(key)] == SP_CURVE_BEZIER) {
        for (int i = 0; i < values; ++i) {
            const size_t v = static_cast<size_t>(key) * static_cast<size_t>(values) + static_cast<size_t>(i);
            const float end = frames[next + 1 + static_cast<size_t>(i)];
            out[i] = BezierValueAt(t0, frames[at + 1 + static_cast<size_t>(i)], &bezier[v * 4], t1,
                                   bezierToward.empty() ? end : bezierToward[v], end, time);
        }
        return true;
    }
    const float span = t1 - t0;
    // Two keys at one time: the later one's values, rather than a division by zero.
    const float t = span > 0 ? (time - t0) / span : 1.0f;
    for (int i = 0; i < values; ++i) {
        const float a = frames[at + 1 + static_cast<size_t>(i)], b = frames[next + 1 + static_cast<size_t>(i)];
        out[i] = a + (b - a) * t;
    }
    return true;
}

void spCurveTimeline::apply(spSkeleton* skeleton, float, float time, std::vector<spEvent*>*, float alpha,
                            spMixBlend blend, spMixDirection direction) const {
    float v[7] = {};  // the most values a key holds: colour and dark colour
    // Before the first key the property is not keyed yet: only the lowest track puts it at setup.
    if (!valuesAt(time, v)) {
        beforeFirstKey(skeleton, alpha, blend);
        return;
    }
    if (type == SP_TIMELINE_ROTATE) {
        spBone* bone = BoneOf(skeleton, index);
        if (!bone) return;
        const float setup = bone->data->rotation;
        // Mixing from the current pose turns the short way round, so a mix from 350 to 10 degrees
        // passes through 0 rather than back through 180.
        if (blend == SP_MIX_BLEND_SETUP)
            bone->rotation = setup + v[0] * alpha;
        else
            bone->rotation += SkeletonWrap180(setup + v[0] - bone->rotation) * alpha;
        return;
    }
    if (spBone* bone = BoneOf(skeleton, index); bone && IsBoneAxes(type)) {
        BoneAxes axes = AxesOf(type, bone);
        for (int i = 0; i < 2 && axes.value[i]; ++i) {
            const float target = Multiplies(type) ? axes.setup[i] * v[i] : axes.setup[i] + v[i];
            float from = blend == SP_MIX_BLEND_SETUP ? axes.setup[i] : *axes.value[i];
            // A partial scale key mixes magnitudes on one side of zero, as the editor's runtime does:
            // mixing in, the key's (a flip keyed at alpha < 1 flips at once rather than shrinking
            // through zero); mixing out, the pose's.
            const auto sign = [](float v) { return static_cast<float>((v > 0) - (v < 0)); };
            float to = target;
            if (Multiplies(type) && alpha < 1) {
                if (direction == SP_MIX_OUT)
                    to = std::fabs(target) * sign(from);
                else
                    from = std::fabs(from) * sign(target);
            }
            *axes.value[i] = from + (to - from) * alpha;
        }
        return;
    }
    spSlot* slot = SlotOf(skeleton, index);
    if (!slot) return;
    if (type == SP_TIMELINE_ALPHA) {
        const float from = blend == SP_MIX_BLEND_SETUP ? slot->data->color.a : slot->color.a;
        slot->color.a = from + (v[0] - from) * alpha;
        return;
    }
    spColor light, dark;
    switch (type) {
        case SP_TIMELINE_RGBA:
        case SP_TIMELINE_RGBA2:
            light = spColor{v[0], v[1], v[2], v[3]};
            dark = spColor{v[4], v[5], v[6], 1};
            break;
        case SP_TIMELINE_RGB:
        case SP_TIMELINE_RGB2:
            // Alpha is not keyed: it stays as the pose has it, even mixing from setup, where an
            // alpha timeline applied before this one has set it.
            light = spColor{v[0], v[1], v[2], slot->color.a};
            dark = spColor{v[3], v[4], v[5], 1};
            break;
        default:
            return;
    }
    spColor setup = slot->data->color;
    if (type == SP_TIMELINE_RGB || type == SP_TIMELINE_RGB2) setup.a = slot->color.a;
    MixColor(slot->color, light, setup, alpha, blend);
    if ((type == SP_TIMELINE_RGBA2 || type == SP_TIMELINE_RGB2) && slot->hasDarkColor)
        MixColor(slot->darkColor, dark, slot->data->darkColor, alpha, blend);
}

void spCurveTimeline::setupToward(spSkeleton* skeleton, float alpha) const {
    if (type == SP_TIMELINE_ROTATE) {
        if (spBone* bone = BoneOf(skeleton, index))
            bone->rotation += SkeletonWrap180(bone->data->rotation - bone->rotation) * alpha;
        return;
    }
    if (spBone* bone = BoneOf(skeleton, index); bone && IsBoneAxes(type)) {
        BoneAxes axes = AxesOf(type, bone);
        for (int i = 0; i < 2 && axes.value[i]; ++i) *axes.value[i] += (axes.setup[i] - *axes.value[i]) * alpha;
        return;
    }
    spSlot* slot = SlotOf(skeleton, index);
    if (!slot) return;
    switch (type) {
        case SP_TIMELINE_ALPHA:
            slot->color.a += (slot->data->color.a - slot->color.a) * alpha;
            return;
        case SP_TIMELINE_RGBA:
        case SP_TIMELINE_RGBA2:
        case SP_TIMELINE_RGB:
        case SP_TIMELINE_RGB2: {
            spColor setup = slot->data->color;
            if (type == SP_TIMELINE_RGB || type == SP_TIMELINE_RGB2) setup.a = slot->color.a;
            MixColor(slot->color, setup, setup, alpha, SP_MIX_BLEND_CURRENT);
            if ((type == SP_TIMELINE_RGBA2 || type == SP_TIMELINE_RGB2) && slot->hasDarkColor)
                MixColor(slot->darkColor, slot->data->darkColor, slot->data->darkColor, alpha, SP_MIX_BLEND_CURRENT);
            return;
        }
        default:
            return;
    }
}

void spAttachmentTimeline::apply(spSkeleton* skeleton, float, float time, std::vector<spEvent*>*, float alpha,
                                 spMixBlend blend, spMixDirection direction) const {
    spSlot* slot = SlotOf(skeleton, index);
    if (!slot) return;
    // Mixing out, the keys are let go: setup blending shows the setup attachment.
    if (direction == SP_MIX_OUT) {
        if (blend == SP_MIX_BLEND_SETUP) setupToward(skeleton, 1);
        return;
    }
    const int key = keyAt(time);
    if (key < 0) {
        beforeFirstKey(skeleton, alpha, blend);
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
                                spMixBlend blend, spMixDirection direction) const {
    if (direction == SP_MIX_OUT) {
        if (blend == SP_MIX_BLEND_SETUP) setupToward(skeleton, 1);
        return;
    }
    const int key = keyAt(time);
    if (key < 0) {
        beforeFirstKey(skeleton, alpha, blend);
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
                            spMixBlend, spMixDirection) const {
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

int spTimeline::propertyIds(int out[3]) const {
    auto id = [this](spTimelineType as) { return (static_cast<int>(as) << 24) | (index & 0xFFFFFF); };
    auto list = [&](std::initializer_list<spTimelineType> parts) {
        int n = 0;
        for (spTimelineType part : parts) out[n++] = id(part);
        return n;
    };
    switch (type) {
        case SP_TIMELINE_TRANSLATE: return list({SP_TIMELINE_TRANSLATEX, SP_TIMELINE_TRANSLATEY});
        case SP_TIMELINE_SCALE: return list({SP_TIMELINE_SCALEX, SP_TIMELINE_SCALEY});
        case SP_TIMELINE_SHEAR: return list({SP_TIMELINE_SHEARX, SP_TIMELINE_SHEARY});
        // Colour parts: rgb, alpha, and the dark colour (as keyed by rgb2).
        case SP_TIMELINE_RGBA: return list({SP_TIMELINE_RGB, SP_TIMELINE_ALPHA});
        case SP_TIMELINE_RGBA2: return list({SP_TIMELINE_RGB, SP_TIMELINE_ALPHA, SP_TIMELINE_RGB2});
        case SP_TIMELINE_RGB2: return list({SP_TIMELINE_RGB, SP_TIMELINE_RGB2});
        default: return list({type});
    }
}

void spAnimation_indexProperties(spAnimation* animation) {
    animation->properties.clear();
    for (const spTimeline* t : animation->timelines) {
        if (t->type == SP_TIMELINE_EVENT) continue;
        int ids[3];
        const int count = t->propertyIds(ids);
        animation->properties.insert(animation->properties.end(), ids, ids + count);
    }
    std::sort(animation->properties.begin(), animation->properties.end());
    animation->properties.erase(std::unique(animation->properties.begin(), animation->properties.end()),
                                animation->properties.end());
}

bool spAnimation_hasProperty(const spAnimation* animation, const int* ids, int count) {
    return std::any_of(ids, ids + count, [animation](int id) {
        return std::binary_search(animation->properties.begin(), animation->properties.end(), id);
    });
}

void spAnimation_events(const spAnimation* animation, float lastTime, float time, int loop,
                        std::vector<spEvent*>* events) {
    if (!events) return;
    const float duration = animation->duration;
    if (loop && duration != 0) {
        time = std::fmod(time, duration);
        if (lastTime > 0) lastTime = std::fmod(lastTime, duration);
    }
    for (const spTimeline* t : animation->timelines) {
        if (t->type != SP_TIMELINE_EVENT) continue;
        float from = lastTime;
        // A last time past the time is a wrap, from a loop or a time set back, as the editor's runtime
        // takes it: the keys after it fire, then those from the start.
        if (from > time) {
            t->apply(nullptr, from, std::numeric_limits<float>::max(), events, 1, SP_MIX_BLEND_SETUP, SP_MIX_IN);
            from = -1;
        }
        t->apply(nullptr, from, time, events, 1, SP_MIX_BLEND_SETUP, SP_MIX_IN);
    }
}

void spAnimation_apply(const spAnimation* animation, spSkeleton* skeleton, float lastTime, float time, int loop,
                       std::vector<spEvent*>* events, float alpha, spMixBlend blend) {
    spAnimation_events(animation, lastTime, time, loop, events);
    const float duration = animation->duration;
    if (loop && duration > 0) time = std::fmod(time, duration);
    for (const spTimeline* t : animation->timelines)
        if (t->type != SP_TIMELINE_EVENT) t->apply(skeleton, lastTime, time, nullptr, alpha, blend, SP_MIX_IN);
}

spAnimation* spAnimation_empty() {
    static spAnimation empty{"<empty>", 0, {}, {}};
    return &empty;
}
