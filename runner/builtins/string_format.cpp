// string_format (fixed-point text) and string_ext (numbered placeholders).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/builtins/string_builtins.h"
#include "runner/builtins/string_format_placeholders.h"
#include "runner/builtins/string_text.h"
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"

// total is the width before the decimal point. The text goes into a buffer sized to fit, however
// wide the field or large the number.
VH_BUILTIN(F_StringFormat) {
    // A value that is already a string passes through as it is; width and decimals are not even
    // read.
    if (argc > 0 && RValue_Kind(&args[0]) == KIND_STRING) {
        RValue_Assign(result, &args[0]);
        return;
    }
    const double value = Arg_GetReal(args, argc, 0);
    // Negative arguments count as 0, and 64-bit arithmetic keeps the sum below from overflowing
    // before it is capped at INT_MAX.
    const int64_t total = std::max(Arg_GetInt32(args, argc, 1), 0);
    const int64_t decimals = std::max(Arg_GetInt32(args, argc, 2), 0);
    // The printf width covers the whole field, so the decimals and the point are added: total 5
    // and decimals 2 give 8, and 3.14159 becomes "3.14" behind four spaces. Without decimals there
    // is no point to count.
    const int width = int(std::min<int64_t>(decimals > 0 ? total + decimals + 1 : total, INT_MAX));
    const int precision = int(decimals);
    // With a null buffer snprintf only measures; a negative length means failure and leaves the
    // text empty.
    const int length = std::snprintf(nullptr, 0, "%*.*f", width, precision, value);
    std::string out;
    if (length > 0) {
        // snprintf also writes a terminating zero, so one extra byte is made here and cut off
        // again afterwards.
        out.resize(size_t(length) + 1);
        std::snprintf(out.data(), out.size(), "%*.*f", width, precision, value);
        out.resize(size_t(length));
    }
    StrResult(result, out);
}

VH_BUILTIN(F_StringExt) {
    // Set first, so both error returns leave an empty text.
    StrResult(result, "");
    if (argc < 1 || RValue_Kind(&args[0]) != KIND_STRING) {
        Error_RaiseText("string_ext :: argument 0 is not a string");
        return;
    }
    if (argc < 2 || RValue_Kind(&args[1]) != KIND_ARRAY || !args[1].arr) {
        Error_RaiseText("string_ext :: argument 1 is not an array");
        return;
    }
    const RValueArray* values = args[1].arr;
    std::vector<const char*> texts;
    texts.reserve(size_t(values->length));
    for (int32_t i = 0; i < values->length; ++i) texts.push_back(StrTextOf(&values->elements[i]));
    StrResult(result, String_FormatPlaceholders(RValueString_Text(args[0].str), texts.data(), int(texts.size())));
}
