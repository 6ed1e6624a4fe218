// Reading an element through a mapping. A whole axis of the standard layout looks at its positive
// half, its negative half, then itself; the first binding that gives a value decides.
#include "runner/core/base/console.h"
#include "runner/input/gamepads/gamepad_mapping.h"

namespace {
constexpr int kLeftX = 16, kLeftY = 19, kRightX = 22, kRightY = 25;

bool WholeAxis(int element) {
    return element == kLeftX || element == kLeftY || element == kRightX || element == kRightY;
}
bool NegativeHalf(int element) {
    return element == kLeftX + 2 || element == kLeftY + 2 || element == kRightX + 2 || element == kRightY + 2;
}

// The candidate's reading d in 0..1, or false when the candidate does not decide.
bool Reading(const MappingEntry& e, const float* axes, int axisCount, const float* buttons, int buttonCount,
             const int32_t* hats, int hatCount, float* d) {
    const int k = e.index;
    switch (e.type) {
        case kMappingAxis: {
            if (k < 0 || k >= axisCount) {
                *d = 0.0f;
                return true;
            }
            const float v = axes[k];
            if (e.flags & kMappingPositive) {
                if (v < 0.0f) return false;
                *d = v;
            } else if (e.flags & kMappingNegative) {
                // The far end of a negative half is the full reading; at rest it reads 0.
                if (v > 0.0f) return false;
                *d = -v;
            } else {
                *d = (v + 1.0f) / 2.0f;
            }
            return true;
        }
        case kMappingButton: *d = k >= 0 && k < buttonCount ? buttons[k] : 0.0f; return true;
        case kMappingHat: *d = k >= 0 && k < hatCount && (hats[k] & e.hatMask) ? 1.0f : 0.0f; return true;
        case kMappingUnbound: return false;
        default:
            Console_Printf("Unhandled pEntry->type (%d) in getMappedPadValueForMappingInput()\n", e.type);
            return false;
    }
}
}  // namespace

float GamepadMapping_Evaluate(const GamepadMapping& mapping, int element, const float* axes, int axisCount,
                              const float* buttons, int buttonCount, const int32_t* hats, int hatCount) {
    int candidates[3] = {element, -1, -1};
    if (WholeAxis(element)) candidates[0] = element + 1, candidates[1] = element + 2, candidates[2] = element;
    for (int c : candidates) {
        if (c < 0 || c >= kMappingElements) continue;
        float d = 0.0f;
        if (!Reading(mapping.entries[c], axes, axisCount, buttons, buttonCount, hats, hatCount, &d)) continue;
        // A negative half is filled towards -1 as the reading grows.
        if (NegativeHalf(c)) return -d;
        if (WholeAxis(c)) return -1.0f + 2.0f * d;
        return d;
    }
    return 0.0f;
}

namespace {
void MarkUsed(const GamepadMapping& mapping, int32_t type, bool* marks, int length) {
    for (int i = 0; i < length; ++i) marks[i] = false;
    for (const MappingEntry& e : mapping.entries)
        if (e.type == type && e.index >= 0 && e.index < length) marks[e.index] = true;
}
}  // namespace

void GamepadMapping_MarkUsedAxes(const GamepadMapping& mapping, bool* marks, int length) {
    MarkUsed(mapping, kMappingAxis, marks, length);
}

void GamepadMapping_MarkUsedButtons(const GamepadMapping& mapping, bool* marks, int length) {
    MarkUsed(mapping, kMappingButton, marks, length);
}
