// script_exists, script_get_name, script_execute and script_execute_ext: scripts and built-ins by
// function id (0 .. built-in count - 1 built-ins, 100000 + n script n) or by method value.
#include <algorithm>
#include <vector>

#include "runner/assets/resource_args.h"
#include "runner/assets/resource_families.h"
#include "runner/builtins/method_index.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/method.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/script.h"

namespace {

constexpr uint32_t kScriptRef = AssetRefType(ASSET_SCRIPT);
constexpr int32_t kLastBuiltinId = kFunctionIdScriptBase - 1;

// A method value passed where a script is named.
bool IsMethod(const RValue* args, int argc) {
    return argc > 0 && RValue_Kind(&args[0]) == KIND_OBJECT && args[0].obj &&
           args[0].obj->kind == OBJECT_KIND_METHOD;
}

// The callee's function id; a method runs with the caller's self, whatever it is bound to.
struct Callee {
    const BuiltinFunctionEntry* builtin = nullptr;
    int32_t script = -1;
};

// A function id below the script base is a built-in (script_execute can call those too); above it
// a script.
bool ResolveCallee(const RValue* args, int argc, Callee* callee) {
    const int32_t id = IsMethod(args, argc)
                           ? Method_GetIndex(&args[0])
                           : Arg_GetRefIndex(args, argc, 0, kScriptRef, Script_GetCount(), nullptr,
                                             {.allowInvalid = true});
    if (uint32_t(id) <= uint32_t(kLastBuiltinId) && id < Builtin_Count()) {
        callee->builtin = Builtin_EntryAt(id);
        return true;
    }
    if (id >= kFunctionIdScriptBase && Script_Exists(id)) {
        callee->script = id;
        return true;
    }
    Error_RaiseText("Trying to execute non-existing script.");
    return false;
}

// A script call: its return value replaces the result.
void CallScript(int32_t id, RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* values) {
    RValue returned{};
    returned.kind = KIND_UNDEFINED;
    Script_CallById(id, self, other, argc, &returned, values);
    RValue_Assign(result, &returned);
    RValue_Destroy(&returned);
}

BUILTIN_HANDLER(F_ScriptExists) {
    const int32_t id = Arg_GetRefIndex(args, argc, 0, kScriptRef, Script_GetCount(), nullptr,
                                       {.allowInvalid = true, .quiet = true});
    RValue_AssignReal(result, Script_Exists(id) ? 1 : 0);
}

BUILTIN_HANDLER(F_ScriptGetName) {
    int32_t id;
    if (IsMethod(args, argc)) {
        id = Method_GetIndex(&args[0]);
        if (id < 0) return;
    } else {
        id = Arg_GetRefIndex(args, argc, 0, kScriptRef, Script_GetCount(), nullptr, {.allowInvalid = true});
    }
    const char* name = id < 0                         ? "<undefined>"
                       : id >= kFunctionIdScriptBase ? Script_GetName(id)
                       : id < Builtin_Count()        ? Builtin_EntryAt(id)->name
                                                     : "<unknown>";
    RValue_AssignString(result, name);
}

// script_execute(script, args...): the rest of the arguments are passed as they are.
BUILTIN_HANDLER(F_ScriptExecute) {
    Callee callee;
    if (!ResolveCallee(args, argc, &callee)) return;
    const int passed = std::max(argc - 1, 0);
    RValue* rest = argc > 1 ? args + 1 : nullptr;
    if (callee.builtin) {
        Builtin_RunEntry(callee.builtin, result, self, other, passed, rest);
        return;
    }
    CallScript(callee.script, result, self, other, passed, rest);
}

// script_execute_ext(script, [array, offset, count]): the arguments are the array's elements from
// the offset, at most count of them, each copied for the call.
BUILTIN_HANDLER(F_ScriptExecuteExt) {
    const RValue* elements = nullptr;
    int32_t length = 0;
    if (argc >= 2) {
        if (RValue_Kind(&args[1]) != KIND_ARRAY) {
            Error_RaiseText("script_execute_ext : argument 2 is not an array");
            return;
        }
        const RValueArray* array = args[1].arr;
        if (array && array->elements) elements = array->elements, length = array->length;
    }
    if (argc >= 3) {
        const int32_t offset = Arg_GetInt32(args, argc, 2);
        if (offset < 0 || offset > length) {
            Error_Raise("array base offset %d is out of range 0..%d", offset, length);
            return;
        }
        elements = elements ? elements + offset : nullptr;
        length -= offset;
    }
    if (argc >= 4) length = std::max(0, std::min(Arg_GetInt32(args, argc, 3), length));
    Callee callee;
    if (!ResolveCallee(args, argc, &callee)) return;
    // The copies live on the heap: a long array must not overflow the stack.
    std::vector<RValue> copies(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) RValue_CopyInit(&copies[size_t(i)], &elements[i]);
    RValue* values = copies.empty() ? nullptr : copies.data();
    if (callee.builtin)
        callee.builtin->handler(result, self, other, length, values);
    else
        CallScript(callee.script, result, self, other, length, values);
    for (RValue& copy : copies) RValue_Destroy(&copy);
}

constexpr NamedHandler kRows[] = {
    {"script_exists", F_ScriptExists},
    {"script_get_name", F_ScriptGetName},
    {"script_execute", F_ScriptExecute},
    {"script_execute_ext", F_ScriptExecuteExt},
};

}  // namespace

std::span<const NamedHandler> ScriptBuiltins() { return kRows; }
