// string(value) and string(format, values...).
#include <vector>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/string_format_placeholders.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/rvalue_text.h"

// The format form needs a string first argument (exact kind) and at least one value; every other call
// is the value form of argument 0 (no argument at all gives the empty text).
VH_BUILTIN(F_String) {
    if (argc > 1 && args[0].kind == KIND_STRING) {
        std::vector<const char*> texts;
        texts.reserve(static_cast<size_t>(argc - 1));
        for (int i = 1; i < argc; ++i) texts.push_back(Arg_GetString(args, argc, i));
        const std::string text = String_FormatPlaceholders(RValueString_Text(args[0].str), texts.data(), argc - 1);
        RValue_AssignString(result, text.c_str());
        return;
    }
    if (argc < 1) {
        RValue_AssignString(result, "");
        return;
    }
    ValueText text;
    text.Append(&args[0]);  // an unset value raises "STRING argument is unset" and appends nothing
    RValue_AssignString(result, text.Text());
}
