// Feeds arbitrary text to flexpanel_create_node through the call gate, as game code would: bad JSON
// and bad descriptions must be reported, never crash. What was made is laid out, written back with
// flexpanel_node_get_struct, remade from that struct and must write back the same, then deleted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <json-c/json.h>

#include "runner/core/builtin_table.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/json/json_bridge.h"
#include "runner/core/nursery.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_string.h"
#include "runner/layers/flexpanel/flexpanel_builtins.h"
#include "runner/layers/flexpanel/flexpanel_nodes.h"
#include "runner/core/core_state.h"

namespace {

// Takes at most four arguments, the size of both local arrays. The gate wants pointers to mutable
// values, while an initializer_list holds const ones, hence the copies.
RValue Call(const char* name, std::initializer_list<RValue> args) {
    int id = -1;
    // An unresolved name is a fault of the harness, not of the input, so it stops the run.
    if (!Function_ResolveName(name, &id)) std::abort();
    RValue copies[4];
    RValue* pointers[4];
    int n = 0;
    for (const RValue& a : args) {
        copies[n] = a;
        pointers[n] = &copies[n];
        ++n;
    }
    RValue result{};
    result.kind = KIND_UNDEFINED;
    Builtin_CallByIndex(nullptr, nullptr, &result, n, id, pointers);
    return result;
}

RValue Number(double d) {
    RValue v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return v;
}

// Plain style adds no whitespace. The text belongs to the json object, so it is copied into out
// before the put releases it.
std::string Text(const RValue& v) {
    json_object* json = Json_FromRValue("", &v);
    std::string out = json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN);
    json_object_put(json);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static's initialiser runs once per process, and the comma operators keep its order: GC
    // globals first, then the built-ins.
    static bool initialised = (GC_InitGlobals(), FlexPanel_RegisterBuiltins(), true);
    static unsigned runs = 0;
    (void)initialised;
    Core_State().errors.suppressed = true;
    const std::string text(reinterpret_cast<const char*>(data), size);
    RValue input{};
    // The std::string supplies the terminator that data lacks. A zero byte ends the text early:
    // the bytes {}, 0, x arrive as {}.
    RValue_InitString(&input, text.c_str());
    RValue node = Call("flexpanel_create_node", {input});
    RValue_Destroy(&input);
    if (RValue_Kind(&node) != KIND_REF) std::abort();  // a node is made whatever the text
    Call("flexpanel_calculate_layout", {node, Number(400), Number(300), Number(1)});
    RValue unbounded{};
    unbounded.kind = KIND_UNDEFINED;
    Call("flexpanel_calculate_layout", {node, unbounded, unbounded, Number(2)});
    RValue written = Call("flexpanel_node_get_struct", {node});
    RValue remade = Call("flexpanel_create_node", {written});
    RValue again = Call("flexpanel_node_get_struct", {remade});
    // Compares two written forms, not the input, which may hold parts that no node keeps.
    if (Text(written) != Text(again)) std::abort();
    RValue recursive{};
    recursive.real = 1;
    recursive.kind = KIND_BOOL;
    Call("flexpanel_delete_node", {node, recursive});
    Call("flexpanel_delete_node", {remade, recursive});
    RValue_Destroy(&written);
    RValue_Destroy(&again);
    Core_State().errors.suppressed = false;
    // Cleared so that an error from this input does not carry into the next.
    Core_State().errors.whileSuppressed = false;
    Nursery_Reset();
    // Pre-increment makes the first full collection fall on run 64, then 128.
    if (++runs % 64 == 0) GC_CollectAll();
    return 0;
}
