#include "platform/skeleton/skeleton_json.h"

#include "platform/skeleton/attachment_loader.h"
#include "platform/skeleton/json_fields.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skin.h"

#include <cstring>
#include <limits>

namespace {

// Nesting deeper than any skeleton text needs is refused by the tokenizer, not followed.
constexpr int kMaxDepth = 16;

const char* const kBlendNames[] = {"normal", "additive", "multiply", "screen"};

}  // namespace

spSkeletonJson* spSkeletonJson_create(spAtlas* atlas) {
    spSkeletonJson* json = spSkeletonJson_createWithLoader(spAtlasAttachmentLoader_create(atlas));
    json->ownsLoader = true;
    return json;
}

spSkeletonJson* spSkeletonJson_createWithLoader(spAttachmentLoader* loader) {
    spSkeletonJson* json = new spSkeletonJson();
    json->attachmentLoader = loader;
    return json;
}

void spSkeletonJson_dispose(spSkeletonJson* json) {
    if (!json) return;
    if (json->ownsLoader) spAttachmentLoader_dispose(json->attachmentLoader);
    delete json;
}

spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* json, const char* text) {
    if (!text) {
        json->error = "no skeleton text";
        return nullptr;
    }
    const size_t length = std::strlen(text);
    if (length > static_cast<size_t>(std::numeric_limits<int>::max())) {
        json->error = "skeleton text is too long";
        return nullptr;
    }
    return spSkeletonJson_readSkeletonDataLength(json, text, static_cast<int>(length));
}

spSkeletonData* spSkeletonJson_readSkeletonDataLength(spSkeletonJson* json, const char* text, int length) {
    json->error.clear();
    if (!text || length <= 0) {
        json->error = "no skeleton text";
        return nullptr;
    }
    json_tokener* tokener = json_tokener_new_ex(kMaxDepth);
    if (!tokener) {
        json->error = "out of memory";
        return nullptr;
    }
    json_tokener_set_flags(tokener, JSON_TOKENER_STRICT);
    json_object* root = json_tokener_parse_ex(tokener, text, length);
    const json_tokener_error status = json_tokener_get_error(tokener);
    size_t end = json_tokener_get_parse_end(tokener);
    json_tokener_free(tokener);
    if (!root || status != json_tokener_success) {
        json->error = std::string("skeleton text is not valid JSON: ") +
                      (status == json_tokener_continue ? "it ends too early" : json_tokener_error_desc(status));
        json_object_put(root);
        return nullptr;
    }
    while (end < static_cast<size_t>(length) && std::strchr(" \t\r\n", text[end]) && text[end] != '\0') ++end;
    if (end < static_cast<size_t>(length)) {
        json->error = "skeleton text has more after its object";
        json_object_put(root);
        return nullptr;
    }
    if (json_object_get_type(root) != json_type_object) {
        json->error = "skeleton text is not an object";
        json_object_put(root);
        return nullptr;
    }
    JsonReadContext ctx;
    ctx.data = spSkeletonData_create();
    ctx.loader = json->attachmentLoader;
    const bool ok = ReadBones(ctx, root) && ReadSlots(ctx, root) && ReadEvents(ctx, root) && ReadSkins(ctx, root) &&
                    ReadAnimations(ctx, root);
    json_object_put(root);
    if (!ok) {
        json->error = ctx.error;
        spSkeletonData_dispose(ctx.data);
        return nullptr;
    }
    ctx.data->defaultSkin = spSkeletonData_findSkin(ctx.data, "default");
    return ctx.data;
}

bool ReadBones(JsonReadContext& ctx, json_object* root) {
    return JsonEachNamed(
        ctx, root, "bones", "bone",
        [&](const std::string& name) { return spSkeletonData_findBone(ctx.data, name.c_str()) != nullptr; },
        [&](json_object* b, const std::string& name, const std::string& where) {
            auto* bone = new spBoneData();
            bone->index = static_cast<int>(ctx.data->bones.size());
            bone->name = name;
            ctx.data->bones.push_back(bone);
            std::string parent;
            if (!JsonString(ctx, b, "parent", false, &parent, where)) return false;
            if (!parent.empty()) {
                bone->parent = spSkeletonData_findBone(ctx.data, parent.c_str());
                // Only bones listed before can be parents: no chain can loop back on itself.
                if (!bone->parent || bone->parent == bone)
                    return ctx.Fail(where, "parent bone " + Quoted(parent) + " not found before it");
            }
            return JsonFloat(ctx, b, "length", 0, &bone->length, where) && JsonFloat(ctx, b, "x", 0, &bone->x, where) &&
                   JsonFloat(ctx, b, "y", 0, &bone->y, where) &&
                   JsonFloat(ctx, b, "rotation", 0, &bone->rotation, where) &&
                   JsonFloat(ctx, b, "scaleX", 1, &bone->scaleX, where) &&
                   JsonFloat(ctx, b, "scaleY", 1, &bone->scaleY, where);
        });
}

bool ReadSlots(JsonReadContext& ctx, json_object* root) {
    return JsonEachNamed(
        ctx, root, "slots", "slot",
        [&](const std::string& name) { return spSkeletonData_findSlot(ctx.data, name.c_str()) != nullptr; },
        [&](json_object* s, const std::string& name, const std::string& where) {
            auto* slot = new spSlotData();
            slot->index = static_cast<int>(ctx.data->slots.size());
            slot->name = name;
            ctx.data->slots.push_back(slot);
            std::string bone, blend = "normal";
            if (!JsonString(ctx, s, "bone", true, &bone, where)) return false;
            slot->boneData = spSkeletonData_findBone(ctx.data, bone.c_str());
            if (!slot->boneData) return ctx.Fail(where, "bone " + Quoted(bone) + " not found");
            if (!JsonString(ctx, s, "attachment", false, &slot->attachmentName, where) ||
                !JsonColour(ctx, s, "colour", 4, &slot->color, where) ||
                !JsonString(ctx, s, "blend", false, &blend, where))
                return false;
            if (JsonMember(s, "dark")) {
                slot->hasDarkColor = true;
                slot->darkColor = spColor{0, 0, 0, 1};
                if (!JsonColour(ctx, s, "dark", 3, &slot->darkColor, where)) return false;
            }
            for (int m = 0; m < 4; ++m)
                if (blend == kBlendNames[m]) {
                    slot->blendMode = static_cast<spBlendMode>(m);
                    return true;
                }
            return ctx.Fail(where, "unknown blend " + Quoted(blend));
        });
}

bool ReadEvents(JsonReadContext& ctx, json_object* root) {
    return JsonEachNamed(
        ctx, root, "events", "event",
        [&](const std::string& name) { return spSkeletonData_findEvent(ctx.data, name.c_str()) != nullptr; },
        [&](json_object* e, const std::string& name, const std::string& where) {
            auto* event = new spEventData();
            event->name = name;
            ctx.data->events.push_back(event);
            return JsonInt(ctx, e, "int", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                           &event->intValue, where) &&
                   JsonFloat(ctx, e, "float", 0, &event->floatValue, where) &&
                   JsonString(ctx, e, "string", false, &event->stringValue, where);
        });
}
