/*
 * Hands every caller the same library-wide state record.
 */
#include "runner/audio/qbal/qbal_state.h"

QbalState& Qbal_State() {
    // Static initialisation makes threads racing here wait for one construction.
    static auto* state = new QbalState;
    return *state;
}
