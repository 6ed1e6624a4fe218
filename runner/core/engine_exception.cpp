/*
 * Builds the script struct that carries a runtime error, throws it as a native exception, and
 * turns an exception that was not caught into a process exit code. Creation fills the struct's
 * members, and the uncaught report later reads longMessage and stacktrace back by name, so both
 * sides must use the same names. A callable handler held in Core_State().exceptions gets the value
 * first; the text report is the fallback when there is none or it throws. The built-in at the end
 * replaces that handler and moves the collector root along with it.
 */
#include "runner/core/engine_exception.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/core/builtin_table.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/method.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/method_invoke.h"
#include "runner/core/script.h"
#include "runner/core/struct_members.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/core_state.h"

namespace {
constexpr const char* kClassName = "QBVHLException";

// A null text is stored as an empty string, so the member exists and is a string whatever the
// caller passes.
void SetString(QBObjectBase* object, const char* name, const char* text) {
    LocalValue v;
    RValue_AssignString(v.get(), text ? text : "");
    Struct_SetMember(object, name, v.get());
}

// Recognition rests on the class name alone, so the readers below still check the kind of each
// member before using it.
bool IsEngineExceptionValue(const RValue* v) {
    return RValue_Kind(v) == KIND_OBJECT && v->obj && std::strcmp(Object_GetClassName(v->obj), kClassName) == 0;
}

const char* StringMember(QBObjectBase* object, const char* name) {
    const RValue* m = Struct_GetMember(object, name);
    return m && RValue_Kind(m) == KIND_STRING ? RValueString_Text(m->str) : "";
}
}  // namespace

void QBVHLException_Create(RValue* out, const char* message, const char* longMessage, const char* scriptName, int line,
                           const std::vector<std::string>& frames) {
    QBObjectBase* object = ObjectPool_NewStruct();
    RValue_InitObject(out, object);
    out->flags = 0;
    Object_SetClassName(object, kClassName);
    Object_SetPrototype(object, Object_NewSharedPrototype("[[QBVHLException]]"));
    // The members' values are written with the struct as their collector owner.
    GC_PushContext(object);
    // The context pushed above must be popped on both ways out: the catch block pops it before
    // rethrowing, the normal path after the block.
    try {
        SetString(object, "message", message);
        SetString(object, "longMessage", longMessage);
        SetString(object, "script", scriptName ? scriptName : "unknown");
        LocalValue lineValue;
        RValue_AssignReal(lineValue.get(), line);
        Struct_SetMember(object, "line", lineValue.get());
        // With no frames the loop writes no element and the member gets what a fresh LocalValue
        // holds; Exception_UncaughtValueText tests for an array before walking it.
        LocalValue stack;
        for (size_t i = 0; i < frames.size(); ++i) {
            LocalValue text;
            RValue_AssignString(text.get(), frames[i].c_str());
            RValue_SetArrayElement(stack.get(), text.get(), nullptr, int32_t(i));
        }
        Struct_SetMember(object, "stacktrace", stack.get());
    } catch (...) {
        GC_PopContext();
        throw;
    }
    GC_PopContext();
}

void QBVHLException_Throw(const char* message, const char* longMessage, const char* scriptName, int line,
                          const std::vector<std::string>& frames) {
    LocalValue value;
    QBVHLException_Create(value.get(), message, longMessage, scriptName, line, frames);
    // The exception takes its own reference, so the local value can be released while the stack
    // unwinds.
    throw QBVHLException(*value);
}

std::string Exception_UncaughtText(const char* longMessage, const std::vector<std::string>& stacktrace) {
    const std::string rule(92, '#');
    // Nothing is added after longMessage, so it must end with a line end for the second rule to
    // start on its own line. The long text built by Error_Display does.
    std::string text = rule + "\n" + (longMessage ? longMessage : "") + rule + "\n";
    for (const std::string& frame : stacktrace) text += frame + "\n";
    return text;
}

std::string Exception_UncaughtValueText(const RValue* value) {
    if (IsEngineExceptionValue(value)) {
        std::vector<std::string> frames;
        const RValue* stack = Struct_GetMember(value->obj, "stacktrace");
        if (stack && RValue_Kind(stack) == KIND_ARRAY && stack->arr)
            for (int32_t i = 0; i < stack->arr->length; ++i) {
                // An element that is not a string becomes an empty line, which keeps the other
                // frames in their places.
                const RValue* e = &stack->arr->elements[i];
                frames.emplace_back(RValue_Kind(e) == KIND_STRING ? RValueString_Text(e->str) : "");
            }
        return Exception_UncaughtText(StringMember(value->obj, "longMessage"), frames);
    }
    ValueText text;
    text.Append(value);
    return std::string(text.Text()) + "\n";
}

int Exception_UncaughtExitCode(const QBVHLException& exception) {
    if (RValue_IsCallable(&Core_State().exceptions.unhandledHandler)) {
        LocalValue result;
        // The result starts at 1, which stays the exit code if the call leaves it untouched.
        RValue_AssignReal(result.get(), 1.0);
        LocalValue arg(exception.Value());
        // A local copy is invoked because the handler may install another one while it runs, which
        // overwrites the stored value.
        LocalValue handler(Core_State().exceptions.unhandledHandler);
        QBObjectBase* global = Variable_GlobalObject();
        bool handled = true;
        // Only QBVHLException is caught here; a C++ exception of another type leaves this
        // function.
        try {
            Method_Invoke(result.get(), global, global, handler.get(), 1, arg.get());
        } catch (const QBVHLException&) {
            // A handler that fails leaves the original report to be shown below.
            handled = false;
        }
        if (handled) {
            Core_State().errors.suppressed = true;
            return RValue_ToInt32(result.get());
        }
    }
    std::string text = Exception_UncaughtValueText(&exception.Value());
    Error_ShowAndRecord(text.c_str(), true);
    return 1;
}

void Exception_HandleUncaught(const QBVHLException& exception) {
    int code = Exception_UncaughtExitCode(exception);
    // _Exit need not flush stdio buffers, so pending output could be lost without this call; null
    // flushes all open output streams.
    std::fflush(nullptr);
    // Not exit(): static destructors would run over tables the game still holds (its rooms and
    // layers), so an ended game could crash on its way out instead of giving its code.
    std::_Exit(code);
}

// A numeric argument is taken as a function id, undefined or no argument clears the handler, and
// other kinds must be callable. A rejected argument leaves before the stored handler or its root
// is touched.
void F_ExceptionUnhandledHandler(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue undefined = {{0}, 0, KIND_UNDEFINED};
    const RValue* arg = argc > 0 ? &args[0] : &undefined;
    LocalValue chosen(*arg);
    switch (RValue_Kind(arg)) {
    case KIND_NUMBER:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_BOOL:
    case KIND_REF: {
        int32_t id = RValue_ToInt32(arg);
        // Ids below Builtin_Count() are built-ins; from kFunctionIdScriptBase on, the offset is
        // the script index. So kFunctionIdScriptBase + 4 is accepted when script 4 exists, and -1
        // is always refused.
        bool known = id >= 0 && (id < Builtin_Count() ||
                                 (id >= kFunctionIdScriptBase && Script_Exists(id - kFunctionIdScriptBase)));
        if (!known) {
            Error_Raise("attempting to call invalid function with script index %d", id);
            return;
        }
        RValue function = {};
        RValue_AssignReal(&function, id);
        // The id is wrapped in a method value, so the uncaught path can call it the same way as a
        // method passed in directly.
        RValue method;
        Method_Create(&method, &function, nullptr);
        chosen = method;
        RValue_Destroy(&method);
        break;
    }
    case KIND_UNDEFINED:
        break;
    default:
        if (!RValue_IsCallable(arg)) {
            Error_Raise("argument needs to be callable");
            return;
        }
    }
    // The root follows the stored object, since the collector must not free a handler that only
    // Core_State() still holds.
    if (RValue_Kind(&Core_State().exceptions.unhandledHandler) == KIND_OBJECT && Core_State().exceptions.unhandledHandler.obj)
        GC_RemoveRoot(Core_State().exceptions.unhandledHandler.obj);
    GC_AddRoot(RValue_Kind(chosen.get()) == KIND_OBJECT ? chosen->obj : nullptr);
    // The previous handler has to reach result before the next line overwrites it.
    RValue_Assign(result, &Core_State().exceptions.unhandledHandler);
    RValue_Assign(&Core_State().exceptions.unhandledHandler, chosen.get());
}
