// Joining values' texts: string_join, string_join_ext, string_concat, string_concat_ext.
#include <string>

#include "runner/builtins/array_range.h"
#include "runner/builtins/string_builtins.h"
#include "runner/builtins/string_text.h"
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"

namespace {
// The texts of the array's elements over the range from the arguments at rangeArg, with the
// delimiter between them, in visiting order.
void JoinRange(RValue* result, const RValueArray* array, const char* delimiter, const RValue* args, int argc, int rangeArg) {
    // The range counts in visits, and At turns each visit into an element index.
    const ArrayRange range = Array_RangeFromArgs(array->length, args, argc, rangeArg);
    std::string out;
    for (int32_t k = 0; k < range.count; ++k) {
        // Tests the visit number, not the element index, so no delimiter leads the text even when
        // the range starts past element 0.
        if (k > 0) out += delimiter;
        out += StrTextOf(&array->elements[range.At(k)]);
    }
    StrResult(result, out);
}

const RValueArray* ArrayArg(const RValue* args, int argc, int i) {
    // A missing argument, another kind and an array value with a null pointer all give null, so
    // callers need one test only.
    return argc > i && RValue_Kind(&args[i]) == KIND_ARRAY ? args[i].arr : nullptr;
}
}  // namespace

VH_BUILTIN(F_StringJoin) {
    std::string out;
    // A delimiter alone joins nothing and gives the empty text.
    if (argc >= 2) {
        // Held as a copy, so it does not depend on what the later argument reads do.
        const std::string delimiter = Arg_GetString(args, argc, 0);
        for (int i = 1; i < argc; ++i) {
            if (i > 1) out += delimiter;
            out += Arg_GetString(args, argc, i);
        }
    }
    StrResult(result, out);
}

VH_BUILTIN(F_StringJoinExt) {
    StrResult(result, "");
    // Too few arguments give the empty text without an error, unlike a second argument of the
    // wrong kind.
    if (argc < 2) return;
    const RValueArray* array = ArrayArg(args, argc, 1);
    if (!array) {
        Error_RaiseText("string_build_ext :: argument 1 is not an array");
        return;
    }
    const std::string delimiter = Arg_GetString(args, argc, 0);
    JoinRange(result, array, delimiter.c_str(), args, argc, 2);
}

VH_BUILTIN(F_StringConcat) {
    StrResult(result, "");
    if (argc < 1) {
        Error_RaiseText("string_concat :: needs at least 1 argument to operate on");
        return;
    }
    // Collected apart from result, which stays empty until every argument has been read.
    std::string out;
    for (int i = 0; i < argc; ++i) out += Arg_GetString(args, argc, i);
    StrResult(result, out);
}

VH_BUILTIN(F_StringConcatExt) {
    StrResult(result, "");
    // A call without arguments also ends in the error below, since ArrayArg checks argc.
    const RValueArray* array = ArrayArg(args, argc, 0);
    if (!array) {
        Error_RaiseText("string_build_ext :: argument 0 is not an array");
        return;
    }
    // With no delimiter argument, the range arguments start at 1 instead of 2.
    JoinRange(result, array, "", args, argc, 1);
}
