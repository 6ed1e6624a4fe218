/*
 * Runs linear gain fades: setting a gain either stores the value at once or puts its pointer in a
 * shared list, which each step walks, moving the gains and dropping those that have arrived.
 */
#include "runner/audio/qbal/timed_gain.h"

#include <algorithm>
#include <forward_list>

#include "runner/audio/qbal/qbal_internal.h"
#include "runner/audio/qbal/qbal_state.h"

namespace {
// Main thread only: fades are set and stepped by the library's caller.
std::forward_list<CTimedGain*>& Fades() { return Qbal_State().voices.fades; }
}  // namespace

CTimedGain::~CTimedGain() { FadeList_Remove(this); }

void CTimedGain::Set(float value, int64_t ms) {
    // Unlinked first, so a gain is in the list at most once.
    FadeList_Remove(this);
    target = value;
    int64_t now = qbal::NowNs();
    if (ms > 0) {
        // Starts from the present gain, so a fade replaced halfway does not jump.
        start = current;
        difference = value - start;
        startTime = now;
        endTime = now + ms * 1000000;
        reciprocal = 1.0f / static_cast<float>(ms * 1000000);
        Fades().push_front(this);
    } else {
        Store(value);
        endTime = now;
    }
}

bool CTimedGain::Step(int64_t now) {
    if (now >= endTime) {
        // Stores the target itself, free of rounding.
        Store(target);
        return true;
    }
    float f = std::clamp(static_cast<float>(now - startTime) * reciprocal, 0.0f, 1.0f);
    Store(start + f * difference);
    return false;
}

void FadeList_Step(int64_t now) { Fades().remove_if([now](CTimedGain* g) { return g->Step(now); }); }
void FadeList_Remove(const CTimedGain* gain) { Fades().remove(const_cast<CTimedGain*>(gain)); }
void FadeList_Clear() { Fades().clear(); }
