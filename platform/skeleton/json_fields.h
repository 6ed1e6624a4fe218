#pragma once
// What the skeleton text reader's parts share: the reading context and the checked field readers.
// Every reader returns false with ctx.error set on the first fault, naming the place and the field.
#include <json-c/json.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

struct spColor;
struct spSkeletonData;
struct spAttachmentLoader;
struct spMeshAttachment;
struct spSkin;

// A linked mesh waits until every skin is read: its parent may sit in a later skin.
struct PendingLinkedMesh {
    spMeshAttachment* mesh = nullptr;  // the skin holds it
    std::string skin;                  // where the parent is; empty: the default skin
    std::string parent;                // the parent mesh's key in that skin
    int slotIndex = 0;                 // the slot both are keyed under
    bool deform = true;                // the parent's deform keys drive it too
    std::string where;                 // the place, for the error when the parent is missing
};

struct JsonReadContext {
    spSkeletonData* data = nullptr;         // being filled; disposed by the caller on a fault
    spAttachmentLoader* loader = nullptr;   // makes the attachments
    std::vector<PendingLinkedMesh> linkedMeshes;  // resolved after the last skin
    std::string error;  // the first fault; reading stops there
    bool Fail(const std::string& where, const std::string& what) {
        error = where.empty() ? what : where + ": " + what;
        return false;
    }
};

std::string Quoted(const std::string& name);
// The member, or null when absent (or explicitly null).
json_object* JsonMember(json_object* object, const char* key);
// Missing: fallback. Present: a finite number that fits a float.
bool JsonFloat(JsonReadContext& ctx, json_object* object, const char* key, float fallback, float* out,
               const std::string& where);
// Missing: fallback. Present: a whole number from low to high.
bool JsonInt(JsonReadContext& ctx, json_object* object, const char* key, int fallback, int low, int high, int* out,
             const std::string& where);
// Missing: fallback. Present: true or false.
bool JsonBool(JsonReadContext& ctx, json_object* object, const char* key, bool fallback, bool* out,
              const std::string& where);
// Missing: the fallback when not required. Present: a text.
bool JsonString(JsonReadContext& ctx, json_object* object, const char* key, bool required, std::string* out,
                const std::string& where);
// Missing: fallback (an error when null). Present: one of names, without regard to case; *out its index.
bool JsonChoice(JsonReadContext& ctx, json_object* object, const char* key, const char* fallback,
                std::initializer_list<const char*> names, int* out, const std::string& where);
// Missing: null (an error when required). Present: an array.
bool JsonArray(JsonReadContext& ctx, json_object* object, const char* key, bool required, json_object** out,
               const std::string& where);
// Missing: null. Present: an object.
bool JsonObject(JsonReadContext& ctx, json_object* object, const char* key, json_object** out,
                const std::string& where);
// An element of an array that must be an object.
bool JsonObjectAt(JsonReadContext& ctx, json_object* array, size_t i, json_object** out, const std::string& where);
// A finite float of an array element.
bool JsonFloatAt(JsonReadContext& ctx, json_object* array, size_t i, float* out, const std::string& where);
// Missing: empty (an error when required). Present: a list of finite numbers.
bool JsonFloats(JsonReadContext& ctx, json_object* object, const char* key, bool required, std::vector<float>* out,
                const std::string& where);
// Missing: empty. Present: a list of texts.
bool JsonNames(JsonReadContext& ctx, json_object* object, const char* key, std::vector<std::string>* out,
               const std::string& where);
// Missing: unchanged (an error when required). Present: a colour text "RRGGBBAA", or "RRGGBB" when
// !alpha (alpha then 1); upper or lower case, a leading '#' allowed.
bool JsonColour(JsonReadContext& ctx, json_object* object, const char* key, bool alpha, bool required, spColor* out,
                const std::string& where);

// Reads each object of the list under key (absent: none) with read (object, name, the place errors
// name), stopping at the first false. Every object needs a non-empty name that taken does not find.
bool JsonEachNamed(JsonReadContext& ctx, json_object* parent, const char* key, const char* kind,
                   const std::function<bool(const std::string& name)>& taken,
                   const std::function<bool(json_object*, const std::string& name, const std::string& where)>& read);
// Reads each member of the object under key (absent: none; null key: parent itself) in text order with read (value, member
// name, the place errors name); the values must be objects unless arrays is set (then arrays).
bool JsonEachMember(JsonReadContext& ctx, json_object* parent, const char* key, const std::string& where,
                    bool arrays,
                    const std::function<bool(json_object*, const std::string& name, const std::string& where)>& read);

// The parts of the skeleton text, read in this order.
bool ReadBones(JsonReadContext& ctx, json_object* root);
bool ReadSlots(JsonReadContext& ctx, json_object* root);
bool ReadConstraints(JsonReadContext& ctx, json_object* root);
bool ReadSkins(JsonReadContext& ctx, json_object* root);
bool ResolveLinkedMeshes(JsonReadContext& ctx);
bool ReadEvents(JsonReadContext& ctx, json_object* root);
bool ReadAnimations(JsonReadContext& ctx, json_object* root);
