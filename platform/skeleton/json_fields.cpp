/*
 * Turns json-c values into checked C++ values. A reader fetches its member through JsonMember,
 * tests the type, and then either writes the result or records the fault with ctx.Fail, whose
 * false return lets callers chain readers with || and && and leave at the first fault. Numbers go
 * through FiniteFloat, whatever the reader. The two walkers at the end visit a list or an object,
 * build the place text for errors and hand each value to a callback. The json_object pointers
 * given out are borrowed from the parsed tree, so that tree has to outlive their use.
 */
#include "platform/skeleton/json_fields.h"

#include "platform/skeleton/color.h"

#include <cmath>
#include <cstring>
#include <strings.h>

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

// json-c stores a JSON null as a null pointer, so "key": null is found successfully and still
// comes back as nullptr, which the readers treat as absent. The lookup takes no reference, so the
// result must not be released with json_object_put.
json_object* JsonMember(json_object* object, const char* key) {
    json_object* value = nullptr;
    if (!object || !json_object_object_get_ex(object, key, &value)) return nullptr;
    return value;
}

namespace {
// Both types count because json-c parses 1 as an int and 1.0 as a double. A null pointer has the
// type json_type_null, so a null list element ends as "is not a number".
bool IsNumber(json_object* v) {
    const json_type t = json_object_get_type(v);
    return t == json_type_double || t == json_type_int;
}

bool FiniteFloat(JsonReadContext& ctx, json_object* v, float* out, const std::string& where, const std::string& what) {
    if (!IsNumber(v)) return ctx.Fail(where, what + " is not a number");
    // The getter converts an int value to double as well, so both accepted types take the same
    // path from here.
    const double d = json_object_get_double(v);
    const float f = static_cast<float>(d);
    // A finite double can still overflow a float (1e39): both are checked so no infinity reaches the pose maths.
    if (!std::isfinite(d) || !std::isfinite(f)) return ctx.Fail(where, what + " is not a finite number");
    *out = f;
    return true;
}
}  // namespace

bool JsonFloat(JsonReadContext& ctx, json_object* object, const char* key, float fallback, float* out,
               const std::string& where) {
    json_object* v = JsonMember(object, key);
    // The fallback is stored as given, without the finite check.
    if (!v) {
        *out = fallback;
        return true;
    }
    return FiniteFloat(ctx, v, out, where, Quoted(key));
}

bool JsonFloatAt(JsonReadContext& ctx, json_object* array, size_t i, float* out, const std::string& where) {
    // An index past the end gives null in json-c, which fails the number test like any other wrong
    // element.
    return FiniteFloat(ctx, json_object_array_get_idx(array, i), out, where, "element " + std::to_string(i));
}

bool JsonInt(JsonReadContext& ctx, json_object* object, const char* key, int fallback, int low, int high, int* out,
             const std::string& where) {
    json_object* v = JsonMember(object, key);
    if (!v) {
        *out = fallback;
        return true;
    }
    // The float serves for the type and finite checks alone. A float holds 24 significant bits, so
    // 16777217 would come back as 16777216.
    float f = 0;
    if (!FiniteFloat(ctx, v, &f, where, Quoted(key))) return false;
    // Read again as a double, which holds each 32-bit int exactly. 4.0 passes the whole number
    // test below and gives 4, while 4.5 is refused.
    const double d = json_object_get_double(v);
    // The range is checked on the double: casting an out-of-range double to int is undefined.
    if (d != std::floor(d) || d < low || d > high)
        return ctx.Fail(where, Quoted(key) + " is not a whole number from " + std::to_string(low) + " to " +
                                   std::to_string(high));
    *out = static_cast<int>(d);
    return true;
}

bool JsonString(JsonReadContext& ctx, json_object* object, const char* key, bool required, std::string* out,
                const std::string& where) {
    json_object* v = JsonMember(object, key);
    // An absent optional text leaves *out as it was, so a caller sets its default there
    // beforehand, as JsonChoice does.
    if (!v) return required ? ctx.Fail(where, Quoted(key) + " is missing") : true;
    if (json_object_get_type(v) != json_type_string) return ctx.Fail(where, Quoted(key) + " is not a text");
    // The length is passed along because a JSON text may contain a zero character, at which a
    // plain C string copy would stop.
    out->assign(json_object_get_string(v), static_cast<size_t>(json_object_get_string_len(v)));
    return true;
}

bool JsonArray(JsonReadContext& ctx, json_object* object, const char* key, bool required, json_object** out,
               const std::string& where) {
    *out = nullptr;
    // *out is already null here, so an absent list and a fault both leave the caller with null
    // rather than an old pointer.
    json_object* v = JsonMember(object, key);
    if (!v) return required ? ctx.Fail(where, Quoted(key) + " is missing") : true;
    if (json_object_get_type(v) != json_type_array) return ctx.Fail(where, Quoted(key) + " is not a list");
    *out = v;
    return true;
}

bool JsonObjectAt(JsonReadContext& ctx, json_object* array, size_t i, json_object** out, const std::string& where) {
    *out = json_object_array_get_idx(array, i);
    // A null element has the type json_type_null and fails here too, so after true *out can be
    // used without a null test.
    if (json_object_get_type(*out) != json_type_object)
        return ctx.Fail(where, "entry " + std::to_string(i) + " is not an object");
    return true;
}

bool JsonBool(JsonReadContext& ctx, json_object* object, const char* key, bool fallback, bool* out,
              const std::string& where) {
    json_object* v = JsonMember(object, key);
    if (!v) {
        *out = fallback;
        return true;
    }
    // The type is tested first because json-c's getter would also convert numbers and texts: 1 or
    // "true" is a fault here, not true.
    if (json_object_get_type(v) != json_type_boolean) return ctx.Fail(where, Quoted(key) + " is not true or false");
    *out = json_object_get_boolean(v) != 0;
    return true;
}

bool JsonChoice(JsonReadContext& ctx, json_object* object, const char* key, const char* fallback,
                std::initializer_list<const char*> names, int* out, const std::string& where) {
    // The fallback goes in first because JsonString leaves the text alone when the member is
    // absent. It then takes the same search as a text that was read, so it must itself be one of
    // names.
    std::string value = fallback;
    if (!JsonString(ctx, object, key, false, &value, where)) return false;
    int i = 0;
    for (const char* name : names) {
        // strcasecmp stops at a zero character, so a text of "normal", a zero character and more
        // would match "normal"; comparing the sizes rules that out.
        if (strcasecmp(value.c_str(), name) == 0 && value.size() == std::strlen(name)) {
            *out = i;
            return true;
        }
        ++i;
    }
    return ctx.Fail(where, Quoted(key) + " has the unknown value " + Quoted(value));
}

bool JsonObject(JsonReadContext& ctx, json_object* object, const char* key, json_object** out,
                const std::string& where) {
    *out = JsonMember(object, key);
    // Absence is no fault and leaves *out null, so callers have to test the pointer even after
    // true.
    if (*out && json_object_get_type(*out) != json_type_object)
        return ctx.Fail(where, Quoted(key) + " is not an object");
    return true;
}

bool JsonFloats(JsonReadContext& ctx, json_object* object, const char* key, bool required, std::vector<float>* out,
                const std::string& where) {
    out->clear();
    json_object* list = nullptr;
    if (!JsonArray(ctx, object, key, required, &list, where)) return false;
    // The list stays null when an optional member is absent, so the length is asked of a real
    // array or taken as 0.
    const size_t n = list ? json_object_array_length(list) : 0;
    // Sized up front so that each element is written in place. After a fault the vector still has
    // n entries, with zeros from the failing one on, so its contents count only when true is
    // returned.
    out->resize(n);
    for (size_t i = 0; i < n; ++i)
        if (!JsonFloatAt(ctx, list, i, &(*out)[i], where + " " + Quoted(key))) return false;
    return true;
}

bool JsonNames(JsonReadContext& ctx, json_object* object, const char* key, std::vector<std::string>* out,
               const std::string& where) {
    out->clear();
    json_object* list = nullptr;
    if (!JsonArray(ctx, object, key, false, &list, where)) return false;
    // The null test sits in the loop condition: an absent list simply leaves out empty.
    for (size_t i = 0; list && i < json_object_array_length(list); ++i) {
        json_object* n = json_object_array_get_idx(list, i);
        if (json_object_get_type(n) != json_type_string)
            return ctx.Fail(where, Quoted(key) + " element " + std::to_string(i) + " is not a text");
        out->emplace_back(json_object_get_string(n), static_cast<size_t>(json_object_get_string_len(n)));
    }
    return true;
}

bool JsonColour(JsonReadContext& ctx, json_object* object, const char* key, bool alpha, bool required, spColor* out,
                const std::string& where) {
    std::string text;
    // Presence is tested apart from the text so that an absent optional colour leaves *out alone,
    // and whatever default the caller's field holds survives.
    if (!JsonMember(object, key)) return required ? ctx.Fail(where, Quoted(key) + " is missing") : true;
    if (!JsonString(ctx, object, key, true, &text, where)) return false;
    // One leading '#' is dropped; a second one would fail the digit check.
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    const size_t digits = alpha ? 8 : 6;
    // Every digit is checked first, so stoi below can neither throw nor stop early.
    if (text.size() != digits || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return ctx.Fail(where, Quoted(key) + " is not a colour of " + std::to_string(digits) + " hexadecimal digits");
    // Channels the text does not give stay 1: a six-digit colour is opaque.
    float c[4] = {1, 1, 1, 1};
    // Each pair of digits is one channel, so eight digits fill c[0] to c[3] and six fill c[0] to
    // c[2]. "ff8000" gives 255/255 = 1, 128/255 = about 0.502, 0, and the preset 1.
    for (size_t i = 0; i < digits / 2; ++i)
        c[i] = static_cast<float>(std::stoi(text.substr(i * 2, 2), nullptr, 16)) / 255.0f;
    *out = spColor{c[0], c[1], c[2], c[3]};
    return true;
}

// For each entry the order is: object check, name, taken, read. The duplicate check works only if
// read stores the object where taken looks, since nothing here remembers the names already seen.
bool JsonEachNamed(JsonReadContext& ctx, json_object* parent, const char* key, const char* kind,
                   const std::function<bool(const std::string& name)>& taken,
                   const std::function<bool(json_object*, const std::string& name, const std::string& where)>& read) {
    json_object* list = nullptr;
    if (!JsonArray(ctx, parent, key, false, &list, "")) return false;
    const size_t count = list ? json_object_array_length(list) : 0;
    for (size_t i = 0; i < count; ++i) {
        json_object* object = nullptr;
        std::string name;
        // Until the name is known a fault is placed by number, such as "bone 3: 'name' is
        // missing"; after that by name, such as "bone 'hip'".
        if (!JsonObjectAt(ctx, list, i, &object, key) ||
            !JsonString(ctx, object, "name", true, &name, std::string(kind) + " " + std::to_string(i)))
            return false;
        const std::string where = std::string(kind) + " " + Quoted(name);
        if (name.empty()) return ctx.Fail(where, "name is empty");
        // This has to come before read, which adds the object: afterwards taken would find the
        // entry itself.
        if (taken(name)) return ctx.Fail(where, "name is used twice");
        if (!read(object, name, where)) return false;
    }
    return true;
}

// json-c keeps one value per member name, so unlike JsonEachNamed there is no duplicate check to
// make.
bool JsonEachMember(JsonReadContext& ctx, json_object* parent, const char* key, const std::string& where,
                    bool arrays,
                    const std::function<bool(json_object*, const std::string& name, const std::string& where)>& read) {
    // With a null key the parent is walked as it is, without a type check, so it must already be
    // known to be an object. The nested calls meet this by passing a value that an outer
    // JsonEachMember has checked.
    json_object* map = parent;
    if (key && !JsonObject(ctx, parent, key, &map, where)) return false;
    if (!map) return true;
    // The place grows with the nesting: where "skin 'a'" and key "attachments" give "skin 'a'
    // 'attachments'", and a member "head" then adds "'head'" to it.
    const std::string inside = !key ? where : where.empty() ? Quoted(key) : where + " " + Quoted(key);
    // The json-c macro declares name and value itself and walks the members in the order they were
    // added, which is the order of the text.
    json_object_object_foreach(map, name, value) {
        if (json_object_get_type(value) != (arrays ? json_type_array : json_type_object))
            return ctx.Fail(inside, Quoted(name) + (arrays ? " is not a list" : " is not an object"));
        if (!read(value, name, inside + " " + Quoted(name))) return false;
    }
    return true;
}
