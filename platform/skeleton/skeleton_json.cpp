/*
 * Turns skeleton text into a newly built spSkeletonData. The text is parsed strictly into a json-c
 * tree, then one context carries the data, the loader and any error through the section readers. A
 * failed read returns null, frees the half-built data and leaves the reason in json->error; a
 * successful one hands the data to the caller, who disposes of it. The same reader can be used for
 * several texts in turn.
 */
#include "platform/skeleton/skeleton_json.h"

#include "platform/skeleton/attachment_loader.h"
#include "platform/skeleton/json_fields.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skin.h"

#include <cstring>
#include <limits>

namespace {

// Nesting deeper than any skeleton text needs is refused by the tokenizer, not followed (deform
// keys sit 7 deep).
constexpr int kMaxDepth = 16;

// The editor's version and box. Only 4.0 texts are read: other versions lay out skins, curves and
// constraints differently, and a text without a version cannot be told apart.
bool ReadHeader(JsonReadContext& ctx, json_object* root) {
    const std::string where = "skeleton text";
    json_object* info = nullptr;
    if (!JsonObject(ctx, root, "skeleton", &info, where)) return false;
    // JsonObject can succeed with info still null, so a missing section needs its own message.
    if (!info)
        return ctx.Fail(where, "'skeleton' is missing: this is not a skeleton exported by the editor (version 4.0)");
    spSkeletonData* data = ctx.data;
    // Read into locals and then dropped, though a failure on one of them still rejects the header.
    std::string images, audio;
    float fps = 30;
    if (!JsonString(ctx, info, "spine", true, &data->version, "'skeleton'") ||
        !JsonString(ctx, info, "hash", false, &data->hash, "'skeleton'") ||
        !JsonFloat(ctx, info, "x", 0, &data->x, "'skeleton'") || !JsonFloat(ctx, info, "y", 0, &data->y, "'skeleton'") ||
        !JsonFloat(ctx, info, "width", 0, &data->width, "'skeleton'") ||
        !JsonFloat(ctx, info, "height", 0, &data->height, "'skeleton'") ||
        !JsonFloat(ctx, info, "fps", 30, &fps, "'skeleton'") ||
        !JsonString(ctx, info, "images", false, &images, "'skeleton'") ||
        !JsonString(ctx, info, "audio", false, &audio, "'skeleton'"))
        return false;
    const std::string& v = data->version;
    // Comparing with the trailing dot keeps longer numbers out: "4.0" and "4.0.64" pass, "4.01"
    // does not.
    if (v != "4.0" && v.compare(0, 4, "4.0.") != 0)
        return ctx.Fail("'skeleton'", "'spine' is " + Quoted(v) + ": only texts of editor version 4.0 are read");
    return true;
}

}  // namespace

spSkeletonJson* spSkeletonJson_create(spAtlas* atlas) {
    spSkeletonJson* json = spSkeletonJson_createWithLoader(spAtlasAttachmentLoader_create(atlas));
    // Makes dispose free the loader built here, as no caller holds it.
    json->ownsLoader = true;
    return json;
}

spSkeletonJson* spSkeletonJson_createWithLoader(spAttachmentLoader* loader) {
    // The loader is kept by pointer and used during reads, so one passed in must stay alive for as
    // long as this reader is used.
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
    // The length is passed on as an int, so a larger value would not survive the cast.
    if (length > static_cast<size_t>(std::numeric_limits<int>::max())) {
        json->error = "skeleton text is too long";
        return nullptr;
    }
    return spSkeletonJson_readSkeletonDataLength(json, text, static_cast<int>(length));
}

spSkeletonData* spSkeletonJson_readSkeletonDataLength(spSkeletonJson* json, const char* text, int length) {
    // Clears the message of an earlier read, so after a success the error is empty.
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
    // Status and end position have to be taken before the tokener is freed.
    size_t end = json_tokener_get_parse_end(tokener);
    json_tokener_free(tokener);
    if (!root || status != json_tokener_success) {
        // The continue status means the text ran out inside a value, as in an object never closed.
        // root may be null here, which json_object_put accepts.
        json->error = std::string("skeleton text is not valid JSON: ") +
                      (status == json_tokener_continue ? "it ends too early" : json_tokener_error_desc(status));
        json_object_put(root);
        return nullptr;
    }
    while (end < static_cast<size_t>(length) && std::strchr(" \t\r\n", text[end]) && text[end] != '\0') ++end;
    // Only white space may follow the object. strchr also matches the terminator, so the loop
    // above stops at a zero byte explicitly, and one inside the given length counts as extra text.
    if (end < static_cast<size_t>(length)) {
        json->error = "skeleton text has more after its object";
        json_object_put(root);
        return nullptr;
    }
    // A bare array or number is valid JSON, but the readers look sections up by key.
    if (json_object_get_type(root) != json_type_object) {
        json->error = "skeleton text is not an object";
        json_object_put(root);
        return nullptr;
    }
    JsonReadContext ctx;
    // From here on a failure must also dispose of this data.
    ctx.data = spSkeletonData_create();
    ctx.loader = json->attachmentLoader;
    // References are resolved in dependency order: linked meshes after every skin, animations last
    // (their keys name attachments).
    const bool ok = ReadHeader(ctx, root) && ReadBones(ctx, root) && ReadSlots(ctx, root) &&
                    ReadConstraints(ctx, root) && ReadSkins(ctx, root) && ResolveLinkedMeshes(ctx) &&
                    ReadEvents(ctx, root) && ReadAnimations(ctx, root);
    // Released whether or not reading succeeded, so nothing stored in the data may point into the
    // tree.
    json_object_put(root);
    if (!ok) {
        json->error = ctx.error;
        spSkeletonData_dispose(ctx.data);
        return nullptr;
    }
    // Looked up once all skins are read; null when no skin has that name.
    ctx.data->defaultSkin = spSkeletonData_findSkin(ctx.data, "default");
    return ctx.data;
}
