/*
 * Turns script-supplied offset and count arguments into positions that exist, staying in double
 * until the values are bounded so that the int32 casts cannot overflow.
 */
#include "runner/builtins/array_range.h"

#include <algorithm>
#include <cmath>

#include "runner/core/builtin_args.h"

ArrayRange Array_ResolveRange(int32_t length, double offset, double count) {
    ArrayRange r;
    if (length <= 0) return r;
    const double L = length;
    if (std::isnan(offset)) offset = 0;
    if (std::isnan(count)) count = 0;
    // With length 5, offset -2 gives 3 and offset -9 stops at 0.
    const double s = offset >= 0 ? std::min(offset, L) : std::max(offset + L, 0.0);
    r.start = static_cast<int32_t>(s);
    double available = L - r.start;
    if (count < 0) {
        r.step = -1;
        count = -count;
        available = r.start + 1.0;
    }
    r.count = static_cast<int32_t>(std::min(count, available));
    // Length 5, offset 9, count -3: start is 5 and count 3, which become start 4 and count 2,
    // visiting 4 and 3.
    if (r.step < 0 && r.start >= length && r.count > 0) {
        r.start = length - 1;
        --r.count;
    }
    return r;
}

ArrayRange Array_RangeFromArgs(int32_t length, const RValue* args, int argc, int firstArg) {
    const double offset = argc > firstArg ? Arg_GetReal(args, argc, firstArg) : 0.0;
    const double count = argc > firstArg + 1 ? Arg_GetReal(args, argc, firstArg + 1) : double(length);
    return Array_ResolveRange(length, offset, count);
}
