// string_trim, string_trim_start, string_trim_end: the whitespace set with one argument, an array
// of strings with two.
#include "runner/builtins/string_trim.h"

#include <cstring>

#include "runner/builtins/string_builtins.h"
#include "runner/builtins/string_text.h"
#include "platform/text/utf8.h"
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"

namespace {
// FirstMatch reads the elements as strings without looking at their kind, so this check must come
// first. An empty array passes and trims nothing.
bool AllStrings(const RValueArray* set) {
    for (int32_t i = 0; i < set->length; ++i)
        if (RValue_Kind(&set->elements[i]) != KIND_STRING) return false;
    return true;
}

// The first non-empty set string that matches, by test(piece, bytes); its byte length, or 0.
template <typename Test>
size_t FirstMatch(const RValueArray* set, Test test) {
    // The first match wins over a longer one: with "a" before "ab", trimming the start of "abc"
    // leaves "bc".
    for (int32_t i = 0; i < set->length; ++i) {
        const RValueString* piece = set->elements[i].str;
        const char* p = RValueString_Text(piece);
        const size_t n = std::strlen(p);
        if (n > 0 && test(p, n)) return n;
    }
    return 0;
}

const char* SkipWhitespace(const char* s) {
    while (*s != 0 && Utf8_IsWhitespace(s)) s = StrStep(s);
    return s;
}

// The end of the last character that is not whitespace.
const char* EndOfContent(const char* s) {
    // Characters can only be stepped forwards, so the whole text is walked and end moves past each
    // character that is not whitespace. For "a b  " it goes to 1, then 3, which keeps the inner
    // space. Text of whitespace alone gives s itself.
    const char* end = s;
    for (; *s != 0; s = StrStep(s))
        if (!Utf8_IsWhitespace(s)) end = StrStep(s);
    return end;
}

// The values are bits, so kBoth contains the other two and Trim can test each side by itself.
enum class Side { kStart = 1, kEnd = 2, kBoth = 3 };

void Trim(RValue* result, int argc, RValue* args, Side side, const char* countMessage, const char* setMessage) {
    if (argc != 1 && argc != 2) {
        Error_RaiseText(countMessage);
        return;
    }
    const char* text = Arg_GetString(args, argc, 0);
    const bool start = int(side) & int(Side::kStart), end = int(side) & int(Side::kEnd);
    if (argc == 1) {
        const char* from = start ? SkipWhitespace(text) : text;
        // The end is searched from the trimmed start, so it cannot fall before it; for whitespace
        // alone both sit on the terminator and the result is empty.
        StrResult(result, from, end ? EndOfContent(from) : from + std::strlen(from));
        return;
    }
    const RValueArray* set = Arg_GetArray(args, argc, 1, false);
    if (!set) return;
    // Checked before the set functions run, since their -1 would be used below as an offset or a
    // length.
    if (!AllStrings(set)) {
        Error_RaiseText(setMessage);
        return;
    }
    const char* from = start ? text + String_TrimStartSet(text, set) : text;
    // The end is trimmed from what the start left, so no byte is taken twice: "ababa" with the set
    // "aba" loses its first three bytes and keeps "ba".
    const size_t keep = end ? size_t(String_TrimEndSet(from, set)) : std::strlen(from);
    StrResult(result, from, from + keep);
}
}  // namespace

int64_t String_TrimStartSet(const char* text, const RValueArray* set) {
    if (!AllStrings(set)) return -1;
    const size_t bytes = std::strlen(text);
    size_t at = 0;
    for (;;) {
        const size_t n = FirstMatch(set, [&](const char* p, size_t len) {
            // Each match fits in the bytes left, so at never passes bytes and the subtraction
            // cannot wrap.
            return bytes - at >= len && StrMatchAt(text + at, p, len);
        });
        if (n == 0) return int64_t(at);
        at += n;
    }
}

int64_t String_TrimEndSet(const char* text, const RValueArray* set) {
    if (!AllStrings(set)) return -1;
    size_t end = std::strlen(text);
    for (;;) {
        const size_t n = FirstMatch(set, [&](const char* p, size_t len) {
            // The length test comes first, or text + end - len could point before the text.
            return len <= end && StrMatchAt(text + end - len, p, len);
        });
        if (n == 0) return int64_t(end);
        end -= n;
    }
}

VH_BUILTIN(F_StringTrim) {
    // The three built-ins differ just in the side they pass and in their messages.
    Trim(result, argc, args, Side::kBoth, "string_trim :: function expects either 1 or 2 arguments",
         "string_trim :: argument1 should be an array of strings");
}
VH_BUILTIN(F_StringTrimStart) {
    Trim(result, argc, args, Side::kStart, "string_trim_start:: function expects either 1 or 2 arguments",
         "string_trim_start :: argument1 should be an array of strings");
}
VH_BUILTIN(F_StringTrimEnd) {
    Trim(result, argc, args, Side::kEnd, "string_trim_end :: function expects either 1 or 2 arguments",
         "string_trim_end :: argument1 should be an array of strings");
}
