// json-c objects to values, and the parse of JSON text.
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/struct_members.h"
#include "runner/core/json/json_bridge.h"
#include "runner/core/json/json_markers.h"
#include "runner/core/json/json_plain.h"

namespace {
void SetReal(RValue* out, double d, uint32_t kind) {
    out->flags = 0;
    out->real = d;
    out->kind = kind;
}
}  // namespace

// Recurses once per nesting level; for text that came through Json_ParseToRValue, the tokener's
// depth limit bounds it.
void Json_ToRValue(RValue* out, json_object* object) {
    RValue_InitUnset(out);
    switch (json_object_get_type(object)) {
    case json_type_null: SetReal(out, 0, KIND_UNDEFINED); out->i64 = 0; return;
    case json_type_boolean: SetReal(out, json_object_get_boolean(object) ? 1.0 : 0.0, KIND_BOOL); return;
    case json_type_double:
    // Integers become doubles as well, so a bare 9007199254740993 reads as 9007199254740992; the
    // "@i64@" marker string is what keeps such a value exact.
    case json_type_int: SetReal(out, json_object_get_double(object), KIND_NUMBER); return;
    case json_type_string: JsonMarker_DecodeString(out, json_object_get_string(object)); return;
    case json_type_array: {
        LocalValue array;
        array->arr = RValueArray::Create();
        array->flags = 0;
        array->kind = KIND_ARRAY;
        size_t n = json_object_array_length(object);
        for (size_t i = 0; i < n; ++i) {
            LocalValue element;
            Json_ToRValue(element.get(), json_object_array_get_idx(object, i));
            RValue_SetArrayElement(array.get(), element.get(), nullptr, int32_t(i));
        }
        *out = *array;
        RValue_InitUnset(array.get());  // ownership moves to out
        return;
    }
    case json_type_object: {
        LocalValue result;
        RValue_InitNewStruct(result.get());
        result->flags = 0;
        json_object_object_foreach(object, key, member) {
            LocalValue value;
            Json_ToRValue(value.get(), member);
            Struct_SetMember(result->obj, key, value.get());
        }
        *out = *result;
        // As with arrays, result must let go of the struct that out now holds.
        RValue_InitUnset(result.get());
        return;
    }
    }
}

bool Json_ParseToRValue(RValue* out, const char* text) {
    RValue_InitUnset(out);
    // Set before the checks, so a failed parse leaves out undefined. The text null gives undefined
    // too, and only the return value tells the two apart.
    out->kind = KIND_UNDEFINED;
    out->flags = 0;
    // Plain JSON only (RFC 8259), which is all the runner's own writer produces.
    if (!Json_IsPlainText(text)) return false;
    json_tokener* tokener = json_tokener_new();
    if (!tokener) return false;
    json_tokener_set_flags(tokener, JSON_TOKENER_STRICT);
    // With length -1 the tokener reads through to the NUL, which also ends a bare number such as
    // 12. A null pointer is no sign of failure, since json-c represents JSON null that way, so the
    // tokener's error decides.
    json_object* parsed = json_tokener_parse_ex(tokener, text, -1);
    // Past the grammar check, json-c still refuses nesting beyond its depth.
    const bool ok = json_tokener_get_error(tokener) == json_tokener_success;
    json_tokener_free(tokener);
    if (!ok) {
        json_object_put(parsed);
        return false;
    }
    Json_ToRValue(out, parsed);
    // Drops the parse tree's reference once the values are built; json_object_put accepts the null
    // pointer that JSON null yields.
    json_object_put(parsed);
    return true;
}
