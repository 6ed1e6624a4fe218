// string_foreach: calls a function with each character of a range and its 1-based position.
#include <string>
#include <vector>

#include "runner/builtins/array_callback.h"
#include "runner/builtins/array_range.h"
#include "runner/builtins/string_builtins.h"
#include "runner/builtins/string_text.h"
#include "runner/core/builtin_args.h"

// The range rule over the characters, with pos 1-based (0 and 1 both name the first). The text is
// copied first: the function may change what the argument's text lived in.
void F_StringForeach(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    (void)result;  // stays undefined
    const std::string text = Arg_GetString(args, argc, 0);
    const RValue* callable = Arg_GetCallable(args, argc, 1, self, other);
    if (!callable) return;
    ArrayCallback call{LocalValue(*callable), self, other};
    std::vector<size_t> starts;  // byte offset of each character, and the end
    for (const char* s = text.c_str(); *s != 0; s = StrStep(s)) starts.push_back(size_t(s - text.c_str()));
    const int32_t length = int32_t(starts.size());
    starts.push_back(text.size());
    double pos = argc > 2 ? Arg_GetReal(args, argc, 2) : 1.0;
    if (pos > 0) pos -= 1;
    const double count = argc > 3 ? Arg_GetReal(args, argc, 3) : double(length);
    const ArrayRange range = Array_ResolveRange(length, pos, count);
    LocalValue returned;
    for (int32_t k = 0; k < range.count; ++k) {
        const int32_t at = range.At(k);
        LocalValue character;
        RValue_InitString(character.get(), text.substr(starts[size_t(at)], starts[size_t(at) + 1] - starts[size_t(at)]).c_str());
        RValue callArgs[2] = {*character, {}};
        RValue_InitFromInt(&callArgs[1], at + 1);
        callArgs[1].flags = 0;
        call.Call(returned.get(), 2, callArgs);
    }
}
