// Lengths, single positions and slices. pos-based built-ins take p = max(pos - 1, 0), so positions
// 0 and 1 both name the first character.
#include <algorithm>
#include <cstring>
#include <string>

#include "runner/builtins/array_range.h"
#include "runner/builtins/string_builtins.h"
#include "runner/builtins/string_text.h"
#include "platform/text/utf8.h"
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"

namespace {
int64_t FirstIndex(const RValue* args, int argc, int i) {
    return std::max<int64_t>(int64_t(Arg_GetInt32(args, argc, i)) - 1, 0);
}
}  // namespace

VH_BUILTIN(F_StringLength) { RValue_AssignReal(result, Utf8_Length(Arg_GetString(args, argc, 0))); }

VH_BUILTIN(F_StringByteLength) { RValue_AssignReal(result, double(std::strlen(Arg_GetString(args, argc, 0)))); }

// An empty text has no byte to clamp to: 0.
VH_BUILTIN(F_StringByteAt) {
    const char* text = Arg_GetString(args, argc, 0);
    const int64_t n = int64_t(std::strlen(text));
    const int64_t p = std::min(FirstIndex(args, argc, 1), n - 1);
    RValue_AssignReal(result, n == 0 ? 0 : static_cast<uint8_t>(text[p]));
}

// A 0 byte ends the copy's text there.
VH_BUILTIN(F_StringSetByteAt) {
    std::string copy = Arg_GetString(args, argc, 0);
    const int64_t at = int64_t(Arg_GetInt32(args, argc, 1)) - 1;
    const int32_t byte = Arg_GetInt32(args, argc, 2);
    if (at < 0 || at >= int64_t(copy.size())) {
        StrResult(result, copy);
        Error_RaiseText("string_set_byte_at : index beyond end of string");
        return;
    }
    copy[size_t(at)] = static_cast<char>(byte & 0xFF);
    RValue_AssignString(result, copy.c_str());
}

VH_BUILTIN(F_StringCharAt) {
    const char* at = StrSkip(Arg_GetString(args, argc, 0), FirstIndex(args, argc, 1));
    if (!at) StrResult(result, "");
    else StrResult(result, at, StrStep(at));
}

// -1 when the position is more than one past the end, 0 just past it.
VH_BUILTIN(F_StringOrdAt) {
    const char* at = StrSkip(Arg_GetString(args, argc, 0), FirstIndex(args, argc, 1));
    RValue_AssignReal(result, at ? double(Utf8_PeekChar(at)) : -1.0);
}

VH_BUILTIN(F_StringCopy) {
    const char* from = StrSkip(Arg_GetString(args, argc, 0), FirstIndex(args, argc, 1));
    if (!from) {
        StrResult(result, "");
        return;
    }
    const int32_t count = Arg_GetInt32(args, argc, 2);
    StrResult(result, from, StrSkipClamped(from, std::max(count, 0)));
}

// The run follows the range rule over the characters (negative positions count from the end, a
// negative count runs backwards and ends at the start position).
VH_BUILTIN(F_StringDelete) {
    const char* text = Arg_GetString(args, argc, 0);
    const int32_t pos = Arg_GetInt32(args, argc, 1);
    const int32_t count = Arg_GetInt32(args, argc, 2);
    const ArrayRange run = Array_ResolveRange(Utf8_Length(text), pos > 0 ? double(pos) - 1 : double(pos), count);
    if (run.count <= 0) {
        StrResult(result, text);
        return;
    }
    const char* cut = StrSkipClamped(text, run.Lowest());
    const char* rest = StrSkipClamped(cut, run.count);
    std::string out(text, size_t(cut - text));
    out += rest;
    StrResult(result, out);
}

VH_BUILTIN(F_StringInsert) {
    const char* sub = Arg_GetString(args, argc, 0);
    const char* text = Arg_GetString(args, argc, 1);
    const char* at = StrSkipClamped(text, FirstIndex(args, argc, 2));
    std::string out;
    out.reserve(std::strlen(text) + std::strlen(sub));
    out.append(text, size_t(at - text)).append(sub).append(at);
    StrResult(result, out);
}
