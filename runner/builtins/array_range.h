#pragma once
// The one offset/length rule of the array built-ins and the `_ext` string built-ins.
#include <cstdint>

struct RValue;

// Positions start, start + step, ... (count of them); all of them exist in the array they were
// resolved against.
struct ArrayRange {
    int32_t start = 0;
    int32_t count = 0;
    int32_t step = 1;  // +1 forwards, -1 backwards

    int32_t At(int32_t k) const { return start + k * step; }
    // The lowest position covered (count > 0).
    int32_t Lowest() const { return step > 0 ? start : start - (count - 1); }
};

// Offset o (default 0) and count c (default length) over length L. A negative offset counts from the
// end; a negative count walks backwards. A backwards range that starts at L (an offset at or past the
// end) names a position that does not exist: it is left out but still uses up one of the count.
ArrayRange Array_ResolveRange(int32_t length, double offset, double count);
// The range of the offset and count arguments at firstArg and firstArg + 1, each read as a real only
// when argc reaches it.
ArrayRange Array_RangeFromArgs(int32_t length, const RValue* args, int argc, int firstArg);
