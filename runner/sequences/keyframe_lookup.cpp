// Which key is active at a head position and which keys a head crossed: bisection searches over
// the store's keys, which are kept sorted by start frame.
#include <algorithm>
#include <limits>

#include "runner/sequences/keyframes.h"

namespace {

// The last key whose frame is <= t (inclusive) or < t; mid stays 0 when none is.
int32_t LastStartingBefore(CKeyframeBase* const* keys, int32_t n, float t, bool inclusive) {
    int32_t lo = 0, hi = n, mid = n / 2;
    while (mid != lo) {
        const float f = keys[mid]->frame;
        if (inclusive ? f <= t : f < t)
            lo = mid;
        else
            hi = mid;
        mid = (lo + hi) / 2;
    }
    return mid;
}

}  // namespace

int32_t IKeyframeStore::FindKeyAt(float t, float end) const {
    const int32_t n = count;
    if (n <= 0) return -1;
    const auto spanEnd = [&](int32_t i) {
        const CKeyframeBase* k = keyframes[i];
        if (!k->stretch) return k->frame + k->length;
        return i + 1 < n ? keyframes[i + 1]->frame : std::numeric_limits<float>::infinity();
    };
    const auto contains = [&](int32_t i) { return keyframes[i]->frame <= t && t < spanEnd(i); };
    int32_t lo = 0, hi = n, mid = n / 2;
    while (mid != lo) {
        if (contains(mid)) return mid;
        if (keyframes[mid]->frame <= t)
            lo = mid;
        else
            hi = mid;
        mid = (lo + hi) / 2;
    }
    if (contains(mid)) return mid;
    // A head resting on the sequence's end is still inside a last key that ends there: a finished one-shot keeps
    // showing its last key.
    if (mid == n - 1 && t == end && spanEnd(mid) == end) return mid;
    return -1;
}

float IKeyframeStore::GetKeyLength(int32_t index, float end) const {
    if (index < 0 || index >= count) return 0;
    const CKeyframeBase* k = keyframes[index];
    if (!k->stretch) return k->length;
    const float next = index + 1 < count ? keyframes[index + 1]->frame : end;
    // Less one: a stretched key ends the frame before the next one starts.
    return next - k->frame - 1;
}

bool IKeyframeStore::FindKeysInRange(float a, float b, int32_t* from, int32_t* to, float direction,
                                     bool inclusiveEnd, float endValue) const {
    const int32_t n = count;
    if (n <= 0) return false;
    const float lo = std::min(a, b), hi = std::max(a, b);
    const bool backward = a > b;
    bool lowerInclusive, upperInclusive;
    if (direction > 0) {
        // The frame the head left from counts; the one it arrived at only when it is the sequence's end (and the
        // caller asks), so a key on a boundary is passed once, not in two updates.
        lowerInclusive = true;
        upperInclusive = inclusiveEnd && hi == endValue;
        if (upperInclusive ? keyframes[0]->frame > hi : !(keyframes[0]->frame < hi)) return false;
    } else {
        upperInclusive = true;
        if (keyframes[0]->frame > hi) return false;
        lowerInclusive = inclusiveEnd && lo == 0;
    }
    const CKeyframeBase* lastKey = keyframes[n - 1];
    if (!lastKey->stretch) {
        const float lastEnd = lastKey->frame + lastKey->length;
        if (lo > lastEnd || (!lowerInclusive && lastEnd == lo)) return false;
    }
    int32_t first = LastStartingBefore(keyframes, n, lo, true);
    const float firstEnd = keyframes[first]->frame + keyframes[first]->length;
    if (firstEnd < lo || (firstEnd == lo && !lowerInclusive)) ++first;
    const int32_t last = LastStartingBefore(keyframes, n, hi, upperInclusive);
    if (last < first) return false;
    *from = backward ? last : first;
    *to = backward ? first : last;
    return true;
}

bool IKeyframeStore::FindKeysCrossed(int32_t mode, float speed, float length, float previous, float head,
                                     float direction, int32_t from[2], int32_t to[2], KeyCrossing how) const {
    const bool inclusiveEnd = how.inclusiveEnd, wrapped = how.wrapped;
    from[0] = from[1] = to[0] = to[1] = -1;
    bool found = false;
    const auto range = [&](float x, float y, int run, float dir, bool incl, float endValue) {
        found = FindKeysInRange(x, y, &from[run], &to[run], dir, incl, endValue) || found;
    };
    switch (mode) {
        case 0: range(previous, head, 0, direction, inclusiveEnd, length); break;
        case 1:
            if (direction > 0) {
                if (!wrapped && previous <= head) {
                    range(previous, head, 0, direction, inclusiveEnd, length);
                } else {
                    // A loop that wrapped crosses two runs: to the end, then from the start to the head.
                    if (!(inclusiveEnd && previous == length)) range(previous, length, 0, direction, inclusiveEnd, length);
                    range(0, head, 1, direction, inclusiveEnd, length);
                }
            } else if (!wrapped && head <= previous) {
                range(previous, head, 0, direction, inclusiveEnd, length);
            } else {
                if (!(inclusiveEnd && previous == 0)) range(previous, 0, 0, direction, inclusiveEnd, length);
                range(length, head, 1, direction, inclusiveEnd, length);
            }
            break;
        case 2: {
            const float step = speed > 0 ? 1 / speed : 0;
            if (direction > 0) {
                // Ping-pong: a head that moved less than a step forwards has turned at an end and come back.
                if (!wrapped && previous <= head && head - previous >= 0.99f * step) {
                    range(previous, head, 0, direction, false, -1);
                } else {
                    if (!(inclusiveEnd && previous <= 0)) range(previous, 0, 0, -direction, false, -1);
                    range(0, head, 1, direction, inclusiveEnd, length);
                }
            } else if (!wrapped && head <= previous && previous - head >= 0.99f * step) {
                range(previous, head, 0, direction, false, -1);
            } else {
                if (!(inclusiveEnd && previous >= length)) range(previous, length, 0, -direction, false, -1);
                range(length, head, 1, direction, inclusiveEnd, length);
            }
            break;
        }
        default: break;
    }
    return found;
}
