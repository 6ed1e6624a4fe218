/*
 * Walks the linked trace frames from the innermost outwards, turns them into texts and hands these
 * to scripts as an array.
 */
#include "runner/core/vm/vm_callstack.h"

#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/stack_trace.h"
#include "runner/core/variable_internal.h"
#include "runner/core/core_state.h"

std::vector<std::string> VM_CallStackTexts(int limit) {
    std::vector<std::string> texts;
    // A limit of zero or less gives an empty list.
    for (const StackTraceFrame* f = g_Core.exec.stackTrace; f && int(texts.size()) < limit; f = f->previous) {
        std::string text = f->name ? f->name : "";
        // Lines are stored from 0, so 11 is shown as 12; a negative line means none. Widening
        // first keeps the addition from overflowing.
        if (f->line >= 0) text += ":" + std::to_string(int64_t(f->line) + 1);
        texts.push_back(std::move(text));
    }
    return texts;
}

void F_DebugGetCallstack(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const int limit = argc <= 0 ? 100 : Arg_GetInt32(args, argc, 0);
    // The default of 100 applies only when no argument is given.
    const std::vector<std::string> texts = VM_CallStackTexts(limit);
    RValue_Destroy(result);
    RValue_InitUnset(result);
    Variable_MakeEmptyArray(nullptr, result);
    // The last element first: the array is made at its full length once.
    for (size_t i = texts.size(); i-- > 0;)
        if (RValue* element = RValue_ArrayMakeWritable(result, int32_t(i))) RValue_InitString(element, texts[i].c_str());
}
