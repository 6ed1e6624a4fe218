/*
 * Passes each vibration request to the one stored listener, and does nothing while none is set.
 */
#include "game/base/haptics.h"

namespace {
HapticsListener& Listener() {
    static HapticsListener listener;
    return listener;
}
}  // namespace

void Haptics_Request(int argc, double first, double second) {
    if (Listener()) Listener()(argc, first, second);
}

void Haptics_SetListener(HapticsListener listener) { Listener() = std::move(listener); }
