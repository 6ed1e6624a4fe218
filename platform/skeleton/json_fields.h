#pragma once
// What the skeleton text reader's parts share: the reading context and the checked field readers.
// Every reader returns false with ctx.error set on the first fault.
#include <json-c/json.h>

#include <functional>
#include <string>

struct spColor;
struct spSkeletonData;
struct spAttachmentLoader;

struct JsonReadContext {
    spSkeletonData* data = nullptr;
    spAttachmentLoader* loader = nullptr;
    std::string error;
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
// Missing: the fallback when not required. Present: a text.
bool JsonString(JsonReadContext& ctx, json_object* object, const char* key, bool required, std::string* out,
                const std::string& where);
// Missing: null (an error when required). Present: an array.
bool JsonArray(JsonReadContext& ctx, json_object* object, const char* key, bool required, json_object** out,
               const std::string& where);
// An element of an array that must be an object.
bool JsonObjectAt(JsonReadContext& ctx, json_object* array, size_t i, json_object** out, const std::string& where);
// Missing: unchanged. Present: channels numbers from 0 to 1 (the fourth, alpha, is 1 when 3 are given).
bool JsonColour(JsonReadContext& ctx, json_object* object, const char* key, int channels, spColor* out,
                const std::string& where);
// A finite float of an array element.
bool JsonFloatAt(JsonReadContext& ctx, json_object* array, size_t i, float* out, const std::string& where);

// Reads each object of the list under key (absent: none) with read (object, name, the place errors
// name), stopping at the first false. Every object needs a non-empty name that taken does not find.
bool JsonEachNamed(JsonReadContext& ctx, json_object* parent, const char* key, const char* kind,
                   const std::function<bool(const std::string& name)>& taken,
                   const std::function<bool(json_object*, const std::string& name, const std::string& where)>& read);

// The parts of the skeleton text, read in this order.
bool ReadBones(JsonReadContext& ctx, json_object* root);
bool ReadSlots(JsonReadContext& ctx, json_object* root);
bool ReadEvents(JsonReadContext& ctx, json_object* root);
bool ReadSkins(JsonReadContext& ctx, json_object* root);
bool ReadAnimations(JsonReadContext& ctx, json_object* root);
