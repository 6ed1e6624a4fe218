// Calling a function id: a script (compiled or bytecode) or a built-in.
#include <cstdio>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/core/code.h"
#include "runner/core/current_args.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/script.h"
#include "runner/core/stack_trace.h"
#include "runner/core/base/console.h"
#include "runner/core/core_state.h"

namespace {
bool CallScript(CScript* s, QBObjectBase* self, QBObjectBase* other, int argc, RValue* result, RValue* values) {
    // A record not prepared yet gets its code unit (bytecode) or compiled row first.
    if (!s->code && !s->compiled && !s->PrepareCode()) return false;
    if (s->code) {
        CCode* code = s->code;
        // A unit with no bytecode buffer still counts as called: nothing runs, result and values
        // stay as they were, and the caller gets true.
        if (code->compiled || !code->buffer) return true;
        // Code_Execute is not handed argc or values; Script_CallById has already put them in a
        // CurrentArgsScope.
        Code_Execute(self, other, code, result);
        if (g_Core.errors.occurred) {
            char text[1024];
            std::snprintf(text, sizeof text, "In script %s:\n%s", s->name ? s->name : "<undefined>", Error_LastText());
            Console_PrintfDebug("%s\n", text);
        }
        // The bytecode path uses up its arguments, also after an error. Setting each slot to
        // undefined keeps a later destroy by the caller from releasing the same value twice.
        for (int i = 0; i < argc; ++i) {
            RValue_Destroy(&values[i]);
            values[i].kind = KIND_UNDEFINED;
            values[i].i64 = 0;
        }
        return true;
    }
    if (!s->compiled || !s->compiled->function) return false;
    std::vector<RValue*> pointers(size_t(argc > 0 ? argc : 0));
    // A compiled routine takes an array of pointers, so what it writes to an argument lands in the
    // caller's values.
    for (int i = 0; i < argc; ++i) pointers[size_t(i)] = &values[i];
    ArrayOwnerScope owner(Array_OwnerToken(self));  // the script's frame
    reinterpret_cast<CompiledRoutine>(s->compiled->function)(self, other, result, argc, pointers.data());
    return true;
}
}  // namespace

bool Script_CallById(int id, QBObjectBase* self, QBObjectBase* other, int argc, RValue* result, RValue* values) {
    if (argc < 0) argc = 0;
    // Opened before the id is split, so scripts and built-ins both run inside it.
    CurrentArgsScope args(argc, values);
    if (id >= kScriptIdBase) {
        // Id 100003 becomes index 3; smaller ids are looked up in the built-in table.
        CScript* s = Script_GetByIndex(id - kScriptIdBase);
        return s ? CallScript(s, self, other, argc, result, values) : false;
    }
    const BuiltinFunctionEntry* entry = Builtin_EntryAt(id);
    if (!entry || !entry->handler) return false;
    StackTraceFrame frame;
    StackTraceFrame::Push(&frame, entry->name);
    frame.line = -1;
    // The frame is a local, so the destructor must unlink it on every way out, an exception
    // included.
    struct Pop {
        StackTraceFrame* f;
        ~Pop() { StackTraceFrame::Pop(f); }
    } pop{&frame};
    Builtin_RunEntry(entry, result, self, other, argc, values);
    return true;
}

bool Script_CallByIdWithArray(int id, QBObjectBase* self, QBObjectBase* other, int argc, RValue* result, RValueArray* array) {
    if (!array) return Script_CallById(id, self, other, 0, result, nullptr);
    // With argc 5 and an array of 3, three values are passed; a negative argc becomes 0 in
    // Script_CallById.
    if (argc > array->length) argc = array->length;
    return Script_CallById(id, self, other, argc, result, array->elements);
}
