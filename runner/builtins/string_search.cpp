// Searching: a match at a character start means the next strlen(sub) bytes equal sub; positions
// reported are 1-based characters.
#include "runner/builtins/string_search.h"

#include <cstring>

#include "runner/builtins/string_builtins.h"
#include "runner/builtins/string_text.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"

namespace {
struct Search {
    const char* sub;
    const char* text;
    size_t n;
    size_t textBytes;

    Search(const RValue* args, int argc)
        : sub(Arg_GetString(args, argc, 0)), text(Arg_GetString(args, argc, 1)), n(std::strlen(sub)),
          textBytes(std::strlen(text)) {}
    bool Fits(const char* s) const { return textBytes - size_t(s - text) >= n; }
    bool MatchesAt(const char* s) const { return Fits(s) && StrMatchAt(s, sub, n); }
    // The last match at a character position up to `limit`; 0 for none.
    int64_t LastUpTo(int64_t limit) const {
        int64_t found = 0, k = 1;
        for (const char* s = text; *s != 0 && k <= limit; s = StrStep(s), ++k)
            if (MatchesAt(s)) found = k;
        return found;
    }
    // The first match from s (character position k) on; 0 for none.
    int64_t FirstFrom(const char* s, int64_t k) const {
        for (; Fits(s); s = StrStep(s), ++k) {
            if (StrMatchAt(s, sub, n)) return k;
            if (*s == 0) break;
        }
        return 0;
    }
};
}  // namespace

VH_BUILTIN(F_StringPos) {
    const Search search(args, argc);
    RValue_AssignReal(result, double(search.FirstFrom(search.text, 1)));
}

// A start past the last character counts as length + 1, where only the empty sub matches.
VH_BUILTIN(F_StringPosExt) {
    const Search search(args, argc);
    const int32_t start = Arg_GetInt32(args, argc, 2);
    RValue_AssignReal(result, 0);
    if (start < 0 || search.textBytes < search.n) return;
    const int64_t first = start == 0 ? 1 : start;
    int64_t taken = 0;
    const char* s = StrSkipClamped(search.text, first - 1, &taken);
    RValue_AssignReal(result, double(search.FirstFrom(s, taken + 1)));
}

// Overlapping matches count; the empty sub matches at every character.
VH_BUILTIN(F_StringCount) {
    const Search search(args, argc);
    int64_t count = 0;
    for (const char* s = search.text; *s != 0 && search.Fits(s); s = StrStep(s))
        if (StrMatchAt(s, search.sub, search.n)) ++count;
    RValue_AssignReal(result, double(count));
}

VH_BUILTIN(F_StringLastPos) {
    const Search search(args, argc);
    RValue_AssignReal(result, double(search.LastUpTo(INT64_MAX)));
}

// Positions reported are always positions in the text; a start of 0 finds nothing.
VH_BUILTIN(F_StringLastPosExt) {
    const Search search(args, argc);
    const int32_t start = Arg_GetInt32(args, argc, 2);
    RValue_AssignReal(result, 0);
    if (start < 0 || search.textBytes < search.n) return;
    RValue_AssignReal(result, double(search.LastUpTo(start)));
}

VH_BUILTIN(F_StringStartsWith) {
    const char* text = Arg_GetString(args, argc, 0);
    const char* prefix = Arg_GetString(args, argc, 1);
    const size_t n = std::strlen(prefix);
    StrResultBool(result, std::strlen(text) >= n && StrMatchAt(text, prefix, n));
}

VH_BUILTIN(F_StringEndsWith) {
    const char* text = Arg_GetString(args, argc, 0);
    const char* suffix = Arg_GetString(args, argc, 1);
    const size_t n = std::strlen(suffix), bytes = std::strlen(text);
    StrResultBool(result, bytes >= n && StrMatchAt(text + bytes - n, suffix, n));
}

std::string String_Replace(const char* text, const char* sub, const char* with, bool all) {
    const size_t n = std::strlen(sub);
    if (n == 0) return text;
    const size_t bytes = std::strlen(text);
    std::string out;
    out.reserve(256);
    const char* copied = text;  // end of the last match
    const char* s = text;
    while (*s != 0 && bytes - size_t(s - text) >= n) {
        if (*s == *sub && StrMatchAt(s, sub, n)) {
            out.append(copied, size_t(s - copied)).append(with);
            s += n;
            copied = s;
            if (!all) break;
            continue;
        }
        s = StrStep(s);
    }
    out.append(copied);
    return out;
}

namespace {
void Replace(RValue* result, int argc, RValue* args, bool all) {
    const char* text = Arg_GetString(args, argc, 0);
    const char* sub = Arg_GetString(args, argc, 1);
    const char* with = Arg_GetString(args, argc, 2);
    StrResult(result, String_Replace(text, sub, with, all));
}
}  // namespace

VH_BUILTIN(F_StringReplace) { Replace(result, argc, args, false); }
VH_BUILTIN(F_StringReplaceAll) { Replace(result, argc, args, true); }
