// chr, ansi_char and ord: between character codes and one-character texts.
#include "runner/builtins/math_builtins.h"
#include "platform/text/utf8.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"

// UTF-8 of the code's low 21 bits, without range or surrogate checks; 0 gives the empty text.
VH_BUILTIN(F_Chr) {
    const uint32_t code = static_cast<uint32_t>(Arg_GetInt32(args, argc, 0));
    char text[5] = {};
    if (code != 0) {
        char* cursor = text;
        Utf8_PutChar(&cursor, code);
    }
    RValue_AssignString(result, text);
}

// The single byte code & 0xFF, not UTF-8 encoded.
VH_BUILTIN(F_AnsiChar) {
    const char text[2] = {static_cast<char>(Arg_GetInt32(args, argc, 0) & 0xFF), 0};
    RValue_AssignString(result, text);
}

VH_BUILTIN(F_Ord) { RValue_AssignReal(result, Utf8_PeekChar(Arg_GetString(args, argc, 0))); }
