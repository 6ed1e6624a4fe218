// string_split and string_split_ext: pieces between delimiter matches at character starts, as a
// new array of strings.
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "runner/builtins/array_storage.h"
#include "runner/builtins/string_builtins.h"
#include "runner/builtins/string_text.h"
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_local.h"

namespace {
// Both values keep their defaults when the call leaves them out, so empty pieces are kept and the
// split count sets no practical bound.
struct SplitRules {
    bool removeEmpty = false;
    int32_t maxSplits = INT32_MAX;
    bool limited = false;  // max_splits was passed
};

SplitRules ReadRules(const RValue* args, int argc) {
    SplitRules rules;
    if (argc > 2) rules.removeEmpty = Arg_GetBool(args, argc, 2);
    if (argc > 3) {
        rules.maxSplits = Arg_GetInt32(args, argc, 3);
        rules.limited = true;
    }
    return rules;
}

// The length of the first delimiter that matches at s with `remaining` bytes left; 0 for none.
size_t MatchDelimiter(const std::vector<std::string_view>& delimiters, const char* s, size_t remaining) {
    // Array order decides, not length: with "a" before "ab", the text "abc" matches "a" and goes
    // on at "bc". The size test has to come before StrMatchAt, which compares all of its bytes
    // without looking for the terminator.
    for (const std::string_view& d : delimiters)
        if (!d.empty() && d.size() <= remaining && StrMatchAt(s, d.data(), d.size())) return d.size();
    return 0;
}

// Pieces are stored from the last to the first, so the result grows once.
void StorePieces(RValue* result, const std::vector<std::string_view>& pieces) {
    RValueArray* out = Array_NewResult(result);
    // The index is tested before it is lowered, so the unsigned value never wraps inside the body;
    // with no pieces the result stays an empty array.
    for (size_t i = pieces.size(); i-- > 0;) {
        LocalValue piece;
        RValue_InitString(piece.get(), std::string(pieces[i]).c_str());
        Array_StoreCopy(out, piece.get(), int32_t(i));
    }
}

void Split(RValue* result, const char* text, const std::vector<std::string_view>& delimiters, const SplitRules& rules) {
    // Stays SIZE_MAX when no delimiter has any bytes. The scan then never starts, and the text
    // comes out as one piece.
    size_t shortest = SIZE_MAX;
    for (const std::string_view& d : delimiters)
        if (!d.empty() && d.size() < shortest) shortest = d.size();
    const size_t bytes = std::strlen(text);
    // The pieces only point into text, which must stay unchanged until StorePieces has copied
    // them.
    std::vector<std::string_view> pieces;
    auto emit = [&](const char* from, const char* to) {
        if (from != to || !rules.removeEmpty) pieces.emplace_back(from, size_t(to - from));
    };
    const char* cut = text;
    int32_t splits = 0;
    // The last test ends the scan once the tail is too short for even the shortest delimiter.
    for (const char* s = text; splits < rules.maxSplits && *s != 0 && bytes - size_t(s - text) >= shortest;) {
        const size_t n = MatchDelimiter(delimiters, s, bytes - size_t(s - text));
        if (n == 0) {
            // Moving by whole characters keeps a delimiter from matching in the middle of a
            // multi-byte character.
            s = StrStep(s);
            continue;
        }
        emit(cut, s);
        s += n;
        cut = s;
        // Cuts are counted, not stored pieces: ",a,b" cut at "," with removeEmpty and one split
        // drops the empty first piece and stores just "a,b".
        ++splits;
    }
    // The rest is a piece too, so "a," gives "a" and an empty string unless empty pieces are
    // removed.
    emit(cut, text + bytes);
    StorePieces(result, pieces);
}

// argument 0 itself (the value as passed, undefined when missing) as the only element.
void WholeArgument(RValue* result, const RValue* args, int argc) {
    RValue missing;
    missing.i64 = 0;
    missing.flags = 0;
    missing.kind = KIND_UNDEFINED;
    RValueArray* out = Array_NewResult(result);
    Array_StoreCopy(out, argc > 0 ? &args[0] : &missing, 0);
}
}  // namespace

VH_BUILTIN(F_StringSplit) {
    const char* text = Arg_GetString(args, argc, 0);
    const char* delimiter = Arg_GetString(args, argc, 1);
    const SplitRules rules = ReadRules(args, argc);
    // The argument goes back unconverted here, so a number stays a number, where Split would store
    // its text. removeEmpty plays no part.
    if ((rules.limited && rules.maxSplits <= 0) || *delimiter == 0) {
        WholeArgument(result, args, argc);
        return;
    }
    Split(result, text, {std::string_view(delimiter)}, rules);
}

VH_BUILTIN(F_StringSplitExt) {
    Array_NewResult(result);
    if (argc < 2 || RValue_Kind(&args[1]) != KIND_ARRAY || !args[1].arr) {
        Error_RaiseText("string_split_ext :: argument 1 is not an array");
        return;
    }
    const char* text = Arg_GetString(args, argc, 0);
    const SplitRules rules = ReadRules(args, argc);
    if (rules.limited && rules.maxSplits <= 0) {
        WholeArgument(result, args, argc);
        return;
    }
    const RValueArray* set = args[1].arr;
    std::vector<std::string_view> delimiters;
    delimiters.reserve(size_t(set->length));
    // Empty delimiters are not turned away as in string_split; Split ignores them.
    for (int32_t i = 0; i < set->length; ++i) delimiters.emplace_back(StrTextOf(&set->elements[i]));
    Split(result, text, delimiters, rules);
}
