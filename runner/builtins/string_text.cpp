/*
 * Walks text one UTF-8 character at a time and stores strings and bools as built-in results; the
 * skipping and counting loops all move through StrStep, so they agree on what one character is,
 * even in broken text.
 */
#include "runner/builtins/string_text.h"

#include <cstring>

#include "platform/text/utf8.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"

const char* StrStep(const char* s) {
    if (*s == 0) return s;
    const int size = Utf8_CharSize(static_cast<uint8_t>(*s));
    // A three-byte lead followed by one byte and the terminator gives s + 2.
    for (int k = 1; k < size; ++k)
        if (s[k] == 0) return s + k;
    return s + size;
}

const char* StrSkip(const char* s, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        // Tested before each step: on "ab", n = 2 gives the terminator and n = 3 gives null.
        if (*s == 0) return nullptr;
        s = StrStep(s);
    }
    return s;
}

const char* StrSkipClamped(const char* s, int64_t n, int64_t* taken) {
    int64_t i = 0;
    for (; i < n && *s != 0; ++i) s = StrStep(s);
    if (taken) *taken = i;
    return s;
}

int32_t StrCountChars(const char* s) {
    int32_t n = 0;
    for (; *s != 0; s = StrStep(s)) ++n;
    return n;
}

bool StrMatchAt(const char* s, const char* sub, size_t n) { return std::memcmp(s, sub, n) == 0; }

void StrResult(RValue* result, const std::string& text) { RValue_AssignString(result, text.c_str()); }

void StrResult(RValue* result, const char* begin, const char* end) {
    StrResult(result, std::string(begin, static_cast<size_t>(end - begin)));
}

void StrResultBool(RValue* result, bool b) {
    RValue_AssignReal(result, b ? 1 : 0);
    // A bool keeps its value as the real 1 or 0; just the kind changes.
    result->kind = KIND_BOOL;
}

const char* StrTextOf(const RValue* v) { return Arg_GetString(v, 1, 0); }
