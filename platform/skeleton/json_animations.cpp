// The animations part of the skeleton text: timelines and their keys.
#include "platform/skeleton/animation.h"
#include "platform/skeleton/event.h"
#include "platform/skeleton/json_fields.h"
#include "platform/skeleton/skeleton_data.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

struct Kind {
    const char* name;
    spTimelineType type;
    bool onBone;  // else on a slot, or on neither for draw order and events
    int values;
};

const Kind kKinds[] = {
    {"rotate", SP_TIMELINE_ROTATE, true, 1},     {"translate", SP_TIMELINE_TRANSLATE, true, 2},
    {"scale", SP_TIMELINE_SCALE, true, 2},       {"attachment", SP_TIMELINE_ATTACHMENT, false, 0},
    {"colour", SP_TIMELINE_RGBA, false, 4},      {"draworder", SP_TIMELINE_DRAWORDER, false, 0},
    {"event", SP_TIMELINE_EVENT, false, 0},
};

bool ReadCurve(JsonReadContext& ctx, json_object* key, std::vector<unsigned char>* curves, const std::string& where) {
    std::string curve = "linear";
    if (!JsonString(ctx, key, "curve", false, &curve, where)) return false;
    if (curve != "linear" && curve != "stepped") return ctx.Fail(where, "unknown curve " + Quoted(curve));
    curves->push_back(curve == "stepped" ? SP_CURVE_STEPPED : SP_CURVE_LINEAR);
    return true;
}

// The values of one key of a curve timeline, after its time.
bool ReadCurveKey(JsonReadContext& ctx, spCurveTimeline* t, json_object* key, bool dark, const std::string& where) {
    float v[2] = {0, 0};
    switch (t->type) {
        case SP_TIMELINE_ROTATE:
            if (!JsonFloat(ctx, key, "value", 0, &v[0], where)) return false;
            t->frames.push_back(v[0]);
            break;
        case SP_TIMELINE_TRANSLATE:
        case SP_TIMELINE_SCALE: {
            const float fallback = t->type == SP_TIMELINE_SCALE ? 1.0f : 0.0f;
            if (!JsonFloat(ctx, key, "x", fallback, &v[0], where) || !JsonFloat(ctx, key, "y", fallback, &v[1], where))
                return false;
            t->frames.insert(t->frames.end(), {v[0], v[1]});
            break;
        }
        default: {
            if (!JsonMember(key, "colour")) return ctx.Fail(where, "'colour' is missing");
            if (dark != (JsonMember(key, "dark") != nullptr))
                return ctx.Fail(where, "'dark' must be on every key or on none");
            spColor c, d{0, 0, 0, 1};
            if (!JsonColour(ctx, key, "colour", 4, &c, where) || !JsonColour(ctx, key, "dark", 3, &d, where))
                return false;
            t->frames.insert(t->frames.end(), {c.r, c.g, c.b, c.a});
            if (dark) t->frames.insert(t->frames.end(), {d.r, d.g, d.b});
            break;
        }
    }
    return ReadCurve(ctx, key, &t->curves, where);
}

bool ReadDrawOrder(JsonReadContext& ctx, spDrawOrderTimeline* t, json_object* key, const std::string& where) {
    json_object* order = nullptr;
    if (!JsonArray(ctx, key, "order", true, &order, where)) return false;
    const size_t slots = ctx.data->slots.size();
    if (json_object_array_length(order) != slots) return ctx.Fail(where, "'order' must name every slot once");
    std::vector<int> indices;
    std::vector<bool> seen(slots, false);
    for (size_t i = 0; i < slots; ++i) {
        json_object* n = json_object_array_get_idx(order, i);
        if (json_object_get_type(n) != json_type_string) return ctx.Fail(where, "'order' holds a non-text");
        const spSlotData* slot = spSkeletonData_findSlot(ctx.data, json_object_get_string(n));
        if (!slot) return ctx.Fail(where, "slot " + Quoted(json_object_get_string(n)) + " not found");
        if (seen[static_cast<size_t>(slot->index)]) return ctx.Fail(where, "'order' must name every slot once");
        seen[static_cast<size_t>(slot->index)] = true;
        indices.push_back(slot->index);
    }
    t->drawOrders.push_back(std::move(indices));
    return true;
}

bool ReadEventKey(JsonReadContext& ctx, spEventTimeline* t, json_object* key, float time, const std::string& where) {
    std::string name;
    if (!JsonString(ctx, key, "event", true, &name, where)) return false;
    spEventData* data = spSkeletonData_findEvent(ctx.data, name.c_str());
    if (!data) return ctx.Fail(where, "event " + Quoted(name) + " not found");
    auto event = std::make_unique<spEvent>();
    event->data = data;
    event->time = time;
    event->stringValue = data->stringValue;
    if (!JsonInt(ctx, key, "int", data->intValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                 &event->intValue, where) ||
        !JsonFloat(ctx, key, "float", data->floatValue, &event->floatValue, where) ||
        !JsonString(ctx, key, "string", false, &event->stringValue, where))
        return false;
    t->events.push_back(event.release());
    return true;
}

spTimeline* MakeTimeline(const Kind& kind, bool dark) {
    switch (kind.type) {
        case SP_TIMELINE_ATTACHMENT:
            return new spAttachmentTimeline();
        case SP_TIMELINE_DRAWORDER:
            return new spDrawOrderTimeline();
        case SP_TIMELINE_EVENT:
            return new spEventTimeline();
        default:
            if (kind.type == SP_TIMELINE_RGBA && dark) return new spCurveTimeline(SP_TIMELINE_RGBA2, 8);
            return new spCurveTimeline(kind.type, kind.values + 1);
    }
}

bool ReadTimeline(JsonReadContext& ctx, spAnimation* animation, json_object* tl, size_t index) {
    const std::string where = "animation " + Quoted(animation->name) + " timeline " + std::to_string(index);
    std::string kindName, target;
    if (!JsonString(ctx, tl, "kind", true, &kindName, where)) return false;
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
        if (kindName == k.name) kind = &k;
    if (!kind) return ctx.Fail(where, "unknown kind " + Quoted(kindName));
    int targetIndex = -1;
    if (kind->onBone) {
        if (!JsonString(ctx, tl, "bone", true, &target, where)) return false;
        const spBoneData* bone = spSkeletonData_findBone(ctx.data, target.c_str());
        if (!bone) return ctx.Fail(where, "bone " + Quoted(target) + " not found");
        targetIndex = bone->index;
    } else if (kind->type == SP_TIMELINE_ATTACHMENT || kind->type == SP_TIMELINE_RGBA) {
        if (!JsonString(ctx, tl, "slot", true, &target, where)) return false;
        const spSlotData* slot = spSkeletonData_findSlot(ctx.data, target.c_str());
        if (!slot) return ctx.Fail(where, "slot " + Quoted(target) + " not found");
        targetIndex = slot->index;
    }
    json_object* keys = nullptr;
    if (!JsonArray(ctx, tl, "keys", true, &keys, where)) return false;
    const size_t count = json_object_array_length(keys);
    if (count == 0) return ctx.Fail(where, "'keys' is empty");
    const bool dark = JsonMember(json_object_array_get_idx(keys, 0), "dark") != nullptr;
    spTimeline* timeline = MakeTimeline(*kind, dark);
    timeline->index = targetIndex;
    animation->timelines.push_back(timeline);
    float last = 0;
    for (size_t k = 0; k < count; ++k) {
        const std::string keyWhere = where + " key " + std::to_string(k);
        json_object* key = nullptr;
        float time = 0;
        if (!JsonObjectAt(ctx, keys, k, &key, where) || !JsonFloat(ctx, key, "time", 0, &time, keyWhere)) return false;
        if (time < 0 || time < last) return ctx.Fail(keyWhere, "'time' is negative or before the key before it");
        last = time;
        animation->duration = std::max(animation->duration, time);
        timeline->frames.push_back(time);
        bool ok = true;
        switch (timeline->type) {
            case SP_TIMELINE_ATTACHMENT: {
                std::string name;
                ok = JsonString(ctx, key, "name", false, &name, keyWhere);
                static_cast<spAttachmentTimeline*>(timeline)->attachmentNames.push_back(name);
                break;
            }
            case SP_TIMELINE_DRAWORDER:
                ok = ReadDrawOrder(ctx, static_cast<spDrawOrderTimeline*>(timeline), key, keyWhere);
                break;
            case SP_TIMELINE_EVENT:
                ok = ReadEventKey(ctx, static_cast<spEventTimeline*>(timeline), key, time, keyWhere);
                break;
            default:
                ok = ReadCurveKey(ctx, static_cast<spCurveTimeline*>(timeline), key, dark, keyWhere);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool ReadAnimations(JsonReadContext& ctx, json_object* root) {
    return JsonEachNamed(
        ctx, root, "animations", "animation",
        [&](const std::string& name) { return spSkeletonData_findAnimation(ctx.data, name.c_str()) != nullptr; },
        [&](json_object* a, const std::string& name, const std::string& where) {
            spAnimation* animation = spAnimation_create(name.c_str(), 0);
            ctx.data->animations.push_back(animation);
            json_object* timelines = nullptr;
            if (!JsonArray(ctx, a, "timelines", false, &timelines, where)) return false;
            for (size_t t = 0; timelines && t < json_object_array_length(timelines); ++t) {
                json_object* tl = nullptr;
                if (!JsonObjectAt(ctx, timelines, t, &tl, where) || !ReadTimeline(ctx, animation, tl, t)) return false;
            }
            // A longer duration holds the last pose (and sets the loop length).
            float duration = animation->duration;
            if (!JsonFloat(ctx, a, "duration", animation->duration, &duration, where)) return false;
            if (duration < animation->duration) return ctx.Fail(where, "'duration' is shorter than its last key");
            animation->duration = duration;
            spAnimation_indexProperties(animation);
            return true;
        });
}
