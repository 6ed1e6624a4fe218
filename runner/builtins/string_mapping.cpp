// Mapping and filtering character by character. Results are reserved to the input's length, so a
// call allocates once in the usual case.
#include <cstring>
#include <stdexcept>
#include <string>

#include "runner/builtins/string_builtins.h"
#include "runner/builtins/string_case.h"
#include "runner/builtins/string_text.h"
#include "platform/text/utf8.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_string.h"

namespace {
template <typename Map>
void MapChars(RValue* result, const char* text, Map map) {
    std::string out;
    out.reserve(std::strlen(text));
    const char* s = text;
    while (*s != 0) {
        const uint32_t c = map(Utf8_GetChar(&s));
        char encoded[4];
        char* end = encoded;
        Utf8_PutChar(&end, c);
        out.append(encoded, size_t(Utf8_EncodedSize(c)));
    }
    StrResult(result, out);
}

bool IsAsciiLetter(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
bool IsAsciiDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// Keeps the single-byte characters that keep(byte) accepts; longer characters are dropped.
template <typename Keep>
void Filter(RValue* result, const char* text, Keep keep) {
    std::string out;
    out.reserve(std::strlen(text));
    for (const char* s = text; *s != 0; s = StrStep(s))
        if (keep(static_cast<uint8_t>(*s))) out += *s;
    StrResult(result, out);
}
}  // namespace

VH_BUILTIN(F_StringLower) { MapChars(result, Arg_GetString(args, argc, 0), String_ToLowerChar); }
VH_BUILTIN(F_StringUpper) { MapChars(result, Arg_GetString(args, argc, 0), String_ToUpperChar); }

VH_BUILTIN(F_StringLetters) { Filter(result, Arg_GetString(args, argc, 0), IsAsciiLetter); }
VH_BUILTIN(F_StringDigits) { Filter(result, Arg_GetString(args, argc, 0), IsAsciiDigit); }
VH_BUILTIN(F_StringLettersDigits) {
    Filter(result, Arg_GetString(args, argc, 0), [](uint8_t b) { return IsAsciiLetter(b) || IsAsciiDigit(b); });
}

// "#" becomes CR LF; a backslash right before it is dropped and the "#" kept.
VH_BUILTIN(F_StringHashToNewline) {
    const char* text = Arg_GetString(args, argc, 0);
    std::string out;
    out.reserve(std::strlen(text) + 16);
    bool afterBackslash = false;
    for (const char* s = text; *s != 0;) {
        const char* next = StrStep(s);
        if (*s == '#' && afterBackslash) {
            out.back() = '#';
        } else if (*s == '#') {
            out += "\r\n";
        } else {
            out.append(s, size_t(next - s));
        }
        afterBackslash = *s == '\\';
        s = next;
    }
    StrResult(result, out);
}

VH_BUILTIN(F_StringRepeat) {
    const char* text = Arg_GetString(args, argc, 0);
    const int32_t count = Arg_GetInt32(args, argc, 1);
    std::string out;
    if (count > 0) {
        const size_t bytes = std::strlen(text);
        // A string holds at most 2^31 - 1 bytes; the call gate reports the failed allocation.
        if (bytes * size_t(count) > ~STRING_CONST_BIT) throw std::length_error("string_repeat");
        out.reserve(bytes * size_t(count));
        for (int32_t i = 0; i < count; ++i) out.append(text, bytes);
    }
    StrResult(result, out);
}
