// Random UTF-8, valid and broken, through the position, split and trim built-ins: every result
// stays inside its text, splits join back to the text and trims are slices of it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/builtins/string_builtins.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/base/console.h"
#include "runner/core/core_state.h"

namespace {
// Turns fuzzer bytes into a text, a second string and a set of strings, and calls the string
// handlers on them directly, without the call gate. LLVMFuzzerTestOneInput does a one-time setup,
// decodes the input and hands the fields to Positions and then to Splits. Both build arguments
// with Text and Number, go through Call and check the results with Require. A failed check or an
// escaping exception ends in a trap, which the fuzzer sees as a crash.
void Require(bool ok) {
    if (!ok) __builtin_trap();
}

LocalValue Text(const std::string& s) {
    LocalValue v;
    // Passed as a C string: the fields hold no zero byte, since the entry point splits on it, so
    // nothing is cut off.
    RValue_InitString(v.get(), s.c_str());
    return v;
}

RValue Number(double d) {
    RValue v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

LocalValue Call(BuiltinHandler handler, std::vector<RValue> args) {
    LocalValue result;
    result->kind = KIND_UNDEFINED;
    handler(result.get(), nullptr, nullptr, int(args.size()), args.data());
    return result;
}

std::string TextOf(const LocalValue& v) {
    Require(RValue_Kind(v.get()) == KIND_STRING);
    return RValueString_Text(v.get()->str);
}

// The pieces of an array result.
std::vector<std::string> Pieces(const LocalValue& v) {
    Require(RValue_Kind(v.get()) == KIND_ARRAY);
    std::vector<std::string> out;
    const RValueArray* a = v.get()->arr;
    for (int32_t i = 0; i < a->length; ++i) {
        Require(RValue_Kind(&a->elements[i]) == KIND_STRING);
        // Copied into a std::string, so the pieces stay valid after the array result is released.
        out.push_back(RValueString_Text(a->elements[i].str));
    }
    return out;
}

void Positions(const std::string& text, const std::string& sub, double pos, double count) {
    LocalValue t = Text(text), s = Text(sub);
    // The third argument is a length for copy and delete, and the byte value for set_byte_at.
    for (BuiltinHandler h : {F_StringCharAt, F_StringCopy, F_StringDelete, F_StringByteAt, F_StringOrdAt, F_StringSetByteAt}) {
        LocalValue r = Call(h, {*t, Number(pos), Number(count)});
        // Numeric results pass unchecked here. A zero byte written into the text only makes strlen
        // smaller, so the bound still holds.
        if (RValue_Kind(r.get()) == KIND_STRING) Require(std::strlen(RValueString_Text(r.get()->str)) <= text.size());
    }
    TextOf(Call(F_StringInsert, {*s, *t, Number(pos)}));
    for (BuiltinHandler h : {F_StringPos, F_StringLastPos, F_StringCount})
        Require(Call(h, {*s, *t}).get()->real <= double(text.size()) + 1);
    // The + 1 admits the position just past the end, which an empty substring can give: searching
    // "abc" from 10 answers 4.
    for (BuiltinHandler h : {F_StringPosExt, F_StringLastPosExt})
        Require(Call(h, {*s, *t, Number(pos)}).get()->real <= double(text.size()) + 1);
    for (BuiltinHandler h : {F_StringUpper, F_StringLower, F_StringHashToNewline, F_StringLettersDigits}) TextOf(Call(h, {*t}));
    TextOf(Call(F_StringReplaceAll, {*t, *s, *s}));
}

void Splits(const std::string& text, const std::string& delimiter, const std::vector<std::string>& set) {
    LocalValue t = Text(text), d = Text(delimiter);
    std::vector<std::string> pieces = Pieces(Call(F_StringSplit, {*t, *d}));
    if (!delimiter.empty()) {
        std::string joined;
        // The delimiter goes before each piece but the first: a, an empty piece and b with ","
        // give "a,,b" again.
        for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? delimiter : "") + pieces[i];
        Require(joined == text);
    }
    RValue yes = Number(1);
    yes.kind = KIND_BOOL;
    // Dropped empty pieces cannot be joined back, so only their absence is checked.
    for (const std::string& p : Pieces(Call(F_StringSplit, {*t, *d, yes, Number(2)})))
        Require(!p.empty() || delimiter.empty());  // an empty delimiter gives the text itself
    LocalValue array;
    for (size_t i = 0; i < set.size(); ++i) {
        LocalValue e = Text(set[i]);
        RValue_SetArrayElement(array.get(), e.get(), nullptr, int32_t(i));
    }
    // The entry point pads its fields to two, so from there the set has at least one string.
    if (set.empty()) return;
    Pieces(Call(F_StringSplitExt, {*t, *array}));
    for (BuiltinHandler h : {F_StringTrim, F_StringTrimStart, F_StringTrimEnd}) {
        // An empty result is found at offset 0, so a text trimmed away completely passes too.
        Require(text.find(TextOf(Call(h, {*t}))) != std::string::npos);
        Require(text.find(TextOf(Call(h, {*t, *array}))) != std::string::npos);
    }
}
}  // namespace

// Byte 0: a position and a count; the rest: zero-separated fields (text, sub, then set strings).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A function-local static runs its initialiser once, on the first input, before any value is
    // made.
    static bool ready = [] {
        GC_InitGlobals();
        GC_SetThreadedFreeing(false);
        Console_SetStdoutOutput(false);
        Core_State().errors.suppressed = true;  // string_set_byte_at past the end only notes its error
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;
    // The low four bits give pos -4..11 and the high four give count -8..7: byte 0x35 means pos 1,
    // count -5.
    const double pos = int(data[0] & 0x0F) - 4, count = int(data[0] >> 4) - 8;
    std::vector<std::string> fields(1);
    for (size_t i = 1; i < size; ++i) {
        // Two zero bytes in a row leave an empty field, which is how empty delimiters and set
        // strings arise.
        if (data[i] == 0) fields.emplace_back();
        else fields.back() += char(data[i]);
    }
    while (fields.size() < 2) fields.emplace_back();
    try {
        Positions(fields[0], fields[1], pos, count);
        // The second field is used twice, as the delimiter and as the first string of the set.
        Splits(fields[0], fields[1], std::vector<std::string>(fields.begin() + 1, fields.end()));
    } catch (...) {
        Require(false);  // strings and numbers raise nothing here
    }
    GC_CollectAll();  // the split arrays are collected objects: without it every run's stayed
    return 0;
}
