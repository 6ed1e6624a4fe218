/*
 * Builds effect types, either from a JSON description or by rule from the name alone.
 * EffectType_ParseInfo resets the type, reads its own fields and passes each parameter object to
 * ReadParameter, which needs the kind and sizes before the values because ReadValues fills exactly
 * ValueCount slots. Reading is lenient: wrongly typed text falls back, bad parameters are logged
 * and skipped, and only text that fails to parse gives false. One JsonPtr owns the whole tree; the
 * helpers borrow pointers into it and copy out what they keep.
 */
#include "runner/draw/effects/effect_type.h"

#include <json-c/json.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "runner/core/base/console.h"

namespace {

// A parameter's values are a shader uniform's, far fewer than this; a description asking for more
// would only make the game fill memory with zeros.
constexpr int64_t kMaxParameterValues = 65536;

using JsonPtr = std::unique_ptr<json_object, decltype(&json_object_put)>;

// A member of an object, or null (also when the object is no object).
json_object* Member(json_object* object, const char* key) {
    json_object* v = nullptr;
    // A member whose value is JSON null also comes back as null, so callers treat it like a
    // missing one.
    return json_object_object_get_ex(object, key, &v) ? v : nullptr;
}

std::string Text(json_object* object, const char* key, const std::string& fallback) {
    json_object* v = Member(object, key);
    // The type check matters because json-c would turn a number or object into its JSON text
    // instead of failing.
    return v && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : fallback;
}

// The "type" text of a parameter; anything else has no values.
int32_t Kind(const std::string& type) {
    if (type == "float") return EFFECT_VALUE_FLOAT;
    if (type == "int") return EFFECT_VALUE_INT;
    if (type == "bool") return EFFECT_VALUE_BOOL;
    if (type == "sampler") return EFFECT_VALUE_SAMPLER;
    return EFFECT_VALUE_NONE;
}

// A float is rounded to single precision on reading, as the shader will see it.
double Number(json_object* v, int32_t kind) {
    switch (kind) {
        // For example 0.1 is kept as about 0.1000000015.
        case EFFECT_VALUE_FLOAT: return double(float(json_object_get_double(v)));
        case EFFECT_VALUE_INT: return double(json_object_get_int(v));
        case EFFECT_VALUE_BOOL: return json_object_get_boolean(v) ? 1 : 0;
        default: return 0;
    }
}

// The values of `key` (an array, or else `fallback` as an array) filling `count` slots with zeros
// after them; a scalar parameter takes a single value from key, else fallback. False: no values.
template <class Store>
bool ReadValues(json_object* p, const EffectParameter& e, const char* key, const char* fallback, Store store) {
    const int32_t count = e.ValueCount();
    json_object* list = Member(p, key);
    // An array under fallback wins over a scalar under key.
    if (!list || !json_object_is_type(list, json_type_array)) list = Member(p, fallback);
    if (list && json_object_is_type(list, json_type_array)) {
        // With 4 slots and the list [1, 0.5] n is 2, giving 1, 0.5, 0, 0; entries beyond count are
        // ignored.
        const int32_t n = std::min<int32_t>(count, int32_t(json_object_array_length(list)));
        for (int32_t i = 0; i < count; ++i) store(i < n ? json_object_array_get_idx(list, size_t(i)) : nullptr);
        return true;
    }
    // A bare value is accepted only for exactly one element and array size 0. An array size of 1
    // still needs a list, and a parameter without "elements" has 0 of them and takes none.
    if (e.elements != 1 || e.arraySize != 0) return false;
    json_object* single = Member(p, key);
    if (!single) single = Member(p, fallback);
    if (!single) return false;
    store(single);
    return true;
}

void ReadNumbers(json_object* p, const EffectParameter& e, const char* key, const char* fallback,
                 std::vector<double>& out) {
    // The result is dropped because an empty vector already says that no values were given.
    ReadValues(p, e, key, fallback, [&](json_object* v) { out.push_back(v ? Number(v, e.kind) : 0); });
}

// False when the parameter asks for more values than any parameter holds.
bool ReadParameter(json_object* p, EffectParameter& e) {
    e.name = Text(p, "name", "");
    e.displayName = Text(p, "displayname", "");
    if (json_object* t = Member(p, "convertValueToTimeModulated")) e.timePeriod = float(json_object_get_double(t));
    // Without "type" the parameter has no value storage.
    e.kind = Kind(Text(p, "type", ""));
    if (json_object* v = Member(p, "elements")) e.elements = json_object_get_int(v);
    if (json_object* v = Member(p, "arraysize")) e.arraySize = json_object_get_int(v);
    // Multiplied in 64 bits, since 65536 x 65536 would overflow the int32 product in ValueCount;
    // this must stay ahead of the reads that call it. Elements 4 with array size 16384 just
    // passes, 16385 is refused.
    if (int64_t(std::max(e.elements, 0)) * std::max(e.arraySize, 1) > kMaxParameterValues) return false;
    // Still a success: the parameter is kept and can be found by name, only without values.
    if (e.kind == EFFECT_VALUE_NONE) return true;
    if (e.kind == EFFECT_VALUE_SAMPLER) {
        ReadValues(p, e, "defaults", "default", [&](json_object* v) {
            // An entry that is no string becomes an empty name, so later names keep their slots.
            const char* s = v && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : "";
            e.samplerDefaults.emplace_back(s);
        });
        const std::string options = Text(p, "options", "");
        size_t start = 0;
        // For "repeat|filter" the bar is at 6, then the missing second bar is clamped to the size
        // 13, and start 14 ends the loop.
        while (start <= options.size()) {
            const size_t bar = std::min(options.find('|', start), options.size());
            const std::string token = options.substr(start, bar - start);
            if (token == "repeat") e.repeat = true;
            if (token == "filter") e.filter = true;
            start = bar + 1;
        }
        return true;
    }
    ReadNumbers(p, e, "defaults", "default", e.defaults);
    if (e.kind == EFFECT_VALUE_FLOAT || e.kind == EFFECT_VALUE_INT) {
        // The same key serves as its own fallback, as limits have no second spelling.
        ReadNumbers(p, e, "min", "min", e.min);
        ReadNumbers(p, e, "max", "max", e.max);
    }
    return true;
}

}  // namespace

// Negative elements count as 0. Elements 4 gives 4 values with array size 0 and 12 with array size
// 3.
int32_t EffectParameter::ValueCount() const { return std::max(elements, 0) * std::max(arraySize, 1); }

const EffectParameter* EffectType::Find(const char* wanted) const {
    if (!wanted) return nullptr;
    for (const EffectParameter& p : parameters)
        if (p.name == wanted) return &p;
    return nullptr;
}

void EffectType_SetDefault(EffectType& type, const char* name) {
    // Clears everything but the user count, which its assignment operator preserves. The name must
    // not point into this type, because it is read after the reset.
    type = EffectType{};
    type.name = type.displayName = name;
    // So "effect_glow" targets the script "effect_glow", while "blur" targets "blur_shader".
    const bool script = std::strncmp(name, "effect_", 7) == 0 || std::strncmp(name, "_effect_", 8) == 0;
    type.kind = script ? EFFECT_KIND_SCRIPT : EFFECT_KIND_FILTER;
    type.target = script ? type.name : type.name + "_shader";
}

bool EffectType_ParseInfo(EffectType& type, const char* text) {
    // Copied before the reset, so the name survives even when parsing fails.
    const std::string keptName = type.name;
    type = EffectType{};
    type.name = keptName;
    json_tokener_error error = json_tokener_success;
    JsonPtr root(json_tokener_parse_verbose(text ? text : "", &error), json_object_put);
    if (error != json_tokener_success) return false;
    // Valid JSON that is no object, such as [1] or null, still succeeds and leaves a type of no
    // kind with only its name.
    if (!root || !json_object_is_type(root.get(), json_type_object)) return true;
    type.name = Text(root.get(), "name", keptName);
    type.displayName = Text(root.get(), "displayname", "");
    const std::string kind = Text(root.get(), "type", "");
    type.kind = kind == "filter" ? EFFECT_KIND_FILTER : kind == "effect" ? EFFECT_KIND_SCRIPT : EFFECT_KIND_NONE;
    // Must follow the reading of the name, as the target is derived from it; a type of no kind
    // gets a shader name too.
    type.target = type.kind == EFFECT_KIND_SCRIPT ? type.name : type.name + "_shader";
    json_object* list = Member(root.get(), "parameters");
    if (!list || !json_object_is_type(list, json_type_array)) return true;
    for (size_t i = 0; i < json_object_array_length(list); ++i) {
        json_object* p = json_object_array_get_idx(list, i);
        if (!p || !json_object_is_type(p, json_type_object)) {
            Console_Printf("Malformed parameter in filter/effect %s\n", type.name.c_str());
            continue;
        }
        // A fresh parameter each round, so nothing carries over from the previous one.
        EffectParameter e;
        if (!ReadParameter(p, e)) {
            Console_Printf("Parameter \"%s\" of filter/effect %s has more than %lld values; skipped\n", e.name.c_str(),
                           type.name.c_str(), static_cast<long long>(kMaxParameterValues));
            continue;
        }
        type.parameters.push_back(std::move(e));
    }
    return true;
}
