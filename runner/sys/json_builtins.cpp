// json_stringify and the text form of values as JSON.
#include "runner/core/builtin_table.h"
#include "runner/core/memory_manager.h"
#include "runner/core/json/json_bridge.h"

namespace {
// Owns a json-c object on every exit.
struct JsonHolder {
    json_object* object;
    // json-c accepts null here, so an empty holder needs no test.
    ~JsonHolder() { json_object_put(object); }
};

void F_JsonStringify(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue unset;
    RValue_InitUnset(&unset);
    // Called without an argument, it serialises an unset value instead of reading args[0].
    char* text = Json_StringifyValue(argc > 0 ? &args[0] : &unset);
    RValue_AssignString(result, text);
    VH_FREE(text);
}
}  // namespace

char* Json_StringifyValue(const RValue* value) {
    JsonHolder holder{Json_FromRValue(nullptr, value)};
    // A null json-c object is how JSON null is represented, so it prints as "null".
    const char* text = holder.object ? json_object_to_json_string_ext(
                                           holder.object, JSON_C_TO_STRING_PLAIN | JSON_C_TO_STRING_NOSLASHESCAPE)
                                     : "null";
    // The text lives inside the json-c object that holder releases on return, so the caller gets
    // its own copy to free.
    return MemoryManager::StrDup(text);
}

constexpr BuiltinFunctionEntry kJsonBuiltins[] = {
    {"json_stringify", &F_JsonStringify, 1},
};

void JsonFunctions_Register() { Builtin_RegisterRows(kJsonBuiltins); }
