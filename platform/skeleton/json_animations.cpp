// The animations of the skeleton text: an object of animations by name, each with its bone and slot
// timelines (here) and its constraint, deform, draw order and event timelines (json_timelines.cpp).
#include "platform/skeleton/animation.h"
#include "platform/skeleton/json_keys.h"
#include "platform/skeleton/json_timelines.h"
#include "platform/skeleton/skeleton_data.h"

#include <memory>

namespace {
namespace animation_text {

// One row ties a key in the text to its timeline type and value count. ReadBoneTimelines uses that
// count both to size the timeline's entries and to tell ReadCurveKeys how many values a key has,
// so it must equal the number of fields BoneValues lists for the same name.
struct CurveKind {
    const char* name;     // the timeline's key in the text
    spTimelineType type;
    int values;           // values per key after the time
};

// The rows with 2 values are exactly the three names that BoneValues reads as x and y. A new
// two-value row needs its name added there too, or its keys would be read through the single
// "value" field.
const CurveKind kBoneKinds[] = {
    {"rotate", SP_TIMELINE_ROTATE, 1},         {"translate", SP_TIMELINE_TRANSLATE, 2},
    {"translatex", SP_TIMELINE_TRANSLATEX, 1}, {"translatey", SP_TIMELINE_TRANSLATEY, 1},
    {"scale", SP_TIMELINE_SCALE, 2},           {"scalex", SP_TIMELINE_SCALEX, 1},
    {"scaley", SP_TIMELINE_SCALEY, 1},         {"shear", SP_TIMELINE_SHEAR, 2},
    {"shearx", SP_TIMELINE_SHEARX, 1},         {"sheary", SP_TIMELINE_SHEARY, 1},
};

// Picks the fields of a key from the timeline's name. The prefix test also covers "scalex" and
// "scaley", so a "scalex" key without "value" yields 1 while a "translatex" key without it yields
// 0.
KeyValues BoneValues(JsonReadContext& ctx, const std::string& kind) {
    // A missing value means "unchanged": 1 for a scale, 0 for every offset and angle.
    const float base = kind.compare(0, 5, "scale") == 0 ? 1.0f : 0.0f;
    // These are whole-name matches, unlike the prefix test above: "scalex" must fall through to
    // the single "value" field.
    if (kind == "translate" || kind == "scale" || kind == "shear") return NumberFields(ctx, {{"x", base}, {"y", base}});
    return NumberFields(ctx, {{"value", base}});
}

// Walks two levels, bone name and then timeline kind, and builds one timeline for each kind. A
// failure in the inner walk is returned through the outer one, so the whole read stops there.
bool ReadBoneTimelines(JsonReadContext& ctx, spAnimation* animation, json_object* a, const std::string& where) {
    return JsonEachMember(ctx, a, "bones", where, false, [&](json_object* byKind, const std::string& boneName,
                                                              const std::string& boneWhere) {
        // Bones are looked up by name in ctx.data, so they have to be loaded before the
        // animations.
        const spBoneData* bone = spSkeletonData_findBone(ctx.data, boneName.c_str());
        if (!bone) return ctx.Fail(boneWhere, "bone " + Quoted(boneName) + " not found");
        return JsonEachMember(ctx, byKind, nullptr, boneWhere, true, [&](json_object* keys, const std::string& kindName,
                                                                         const std::string& at) {
            const CurveKind* kind = nullptr;
            for (const CurveKind& k : kBoneKinds)
                if (kindName == k.name) kind = &k;
            if (!kind) return ctx.Fail(at, "unknown bone timeline");
            // One entry per key for the time, then its values.
            auto timeline = std::make_unique<spCurveTimeline>(kind->type, kind->values + 1);
            // The timeline refers to its bone by index, so the order of the bones in the data must
            // not change afterwards.
            timeline->index = bone->index;
            // The timelines of one animation are all handed the same duration field. The new
            // timeline is still held by the unique_ptr here, so a failed read frees it.
            if (!ReadCurveKeys(ctx, keys, kind->values, BoneValues(ctx, kindName), timeline.get(),
                               &animation->duration, at))
                return false;
            // An empty key list adds no timeline: applying it would have nothing to set.
            if (timeline->frameCount() > 0) animation->timelines.push_back(timeline.release());
            return true;
        });
    });
}

// A colour key's fields as values: light (with or without alpha), then the dark colour's three.
KeyValues ColourValues(JsonReadContext& ctx, const char* lightKey, bool alpha, bool dark) {
    // The reader runs after ColourValues has returned, so the key name and flags are captured by
    // value. ctx is captured by reference and must outlive the reader.
    return [&ctx, lightKey, alpha, dark](json_object* key, float* out, const std::string& where) {
        spColor light, darkColour;
        if (!JsonColour(ctx, key, lightKey, alpha, true, &light, where) ||
            (dark && !JsonColour(ctx, key, "dark", false, true, &darkColour, where)))
            return false;
        // The number of floats written must match the count ReadSlotTimelines sets for the kind:
        // "rgba" writes 4, "rgb" 3, "rgba2" 3 + 1 + 3 = 7 and "rgb2" 3 + 3 = 6.
        int n = 0;
        for (float c : {light.r, light.g, light.b}) out[n++] = c;
        if (alpha) out[n++] = light.a;
        if (dark)
            for (float c : {darkColour.r, darkColour.g, darkColour.b}) out[n++] = c;
        return true;
    };
}

// Attachment keys hold a name instead of numbers, so they go through ReadKeyTimes with their own
// key reader and not through ReadCurveKeys.
bool ReadAttachmentKeys(JsonReadContext& ctx, spAnimation* animation, json_object* keys, int slotIndex,
                        const std::string& where) {
    auto timeline = std::make_unique<spAttachmentTimeline>();
    timeline->index = slotIndex;
    if (!ReadKeyTimes(ctx, keys, &animation->duration, where, [&](json_object* key, float time, const std::string& at) {
            // A key without a name clears the slot's attachment.
            std::string name;
            if (!JsonString(ctx, key, "name", false, &name, at)) return false;
            // Both lists grow together, so entry i of one belongs to entry i of the other. The
            // name is read first so that a bad key adds to neither.
            timeline->frames.push_back(time);
            timeline->attachmentNames.push_back(name);
            return true;
        }))
        return false;
    if (timeline->frameCount() > 0) animation->timelines.push_back(timeline.release());
    return true;
}

// Has the same two-level walk as the bones, but the fields differ too much for a table: each
// branch sets type, value count and reader, and the shared tail builds the timeline.
bool ReadSlotTimelines(JsonReadContext& ctx, spAnimation* animation, json_object* a, const std::string& where) {
    return JsonEachMember(ctx, a, "slots", where, false, [&](json_object* byKind, const std::string& slotName,
                                                              const std::string& slotWhere) {
        const spSlotData* slot = spSkeletonData_findSlot(ctx.data, slotName.c_str());
        if (!slot) return ctx.Fail(slotWhere, "slot " + Quoted(slotName) + " not found");
        return JsonEachMember(ctx, byKind, nullptr, slotWhere, true, [&](json_object* keys, const std::string& kind,
                                                                         const std::string& at) {
            // Returns early because this kind is not a spCurveTimeline like the one built below.
            if (kind == "attachment") return ReadAttachmentKeys(ctx, animation, keys, slot->index, at);
            spTimelineType type;
            int values = 0;
            KeyValues read;
            if (kind == "rgba") {
                type = SP_TIMELINE_RGBA, values = 4, read = ColourValues(ctx, "color", true, false);
            } else if (kind == "rgb") {
                type = SP_TIMELINE_RGB, values = 3, read = ColourValues(ctx, "color", false, false);
            } else if (kind == "alpha") {
                type = SP_TIMELINE_ALPHA, values = 1, read = NumberFields(ctx, {{"value", 0}});
            } else if (kind == "rgba2") {
                type = SP_TIMELINE_RGBA2, values = 7, read = ColourValues(ctx, "light", true, true);
            } else if (kind == "rgb2") {
                type = SP_TIMELINE_RGB2, values = 6, read = ColourValues(ctx, "light", false, true);
            } else {
                // Returning here also means that type is set whenever the code below reads it.
                return ctx.Fail(at, "unknown slot timeline");
            }
            // The extra entry is the key's time, so an "rgba2" key takes 8 floats.
            auto timeline = std::make_unique<spCurveTimeline>(type, values + 1);
            timeline->index = slot->index;
            if (!ReadCurveKeys(ctx, keys, values, read, timeline.get(), &animation->duration, at)) return false;
            if (timeline->frameCount() > 0) animation->timelines.push_back(timeline.release());
            return true;
        });
    });
}

}  // namespace animation_text
}  // namespace

// Creates each animation and fills it in three passes, stopping at the first failure. Bones and
// slots must already be in ctx.data, since the timelines look them up by name.
bool ReadAnimations(JsonReadContext& ctx, json_object* root) {
    using namespace animation_text;
    return JsonEachMember(ctx, root, "animations", "", false,
                          [&](json_object* a, const std::string& name, const std::string& where) {
                              spAnimation* animation = spAnimation_create(name.c_str(), 0);
                              // Added to the data before its timelines are read, so an animation
                              // that fails halfway is still owned by the data.
                              ctx.data->animations.push_back(animation);
                              if (!ReadBoneTimelines(ctx, animation, a, where) ||
                                  !ReadSlotTimelines(ctx, animation, a, where) ||
                                  !ReadOtherTimelines(ctx, animation, a, where))
                                  return false;
                              // Comes after the three passes because it needs the complete
                              // timeline list.
                              spAnimation_indexProperties(animation);
                              return true;
                          });
}
