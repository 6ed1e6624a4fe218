/*
 * Builds the one shared record on the first call.
 */
#include "runner/net/network_state.h"

NetworkState& Network_State() {
    static auto* state = new NetworkState;
    return *state;
}
