/*
 * Builds the single shared AssetsState, with CBackground and CFontVH complete for its owning
 * pointers.
 */
#include "runner/assets/assets_state.h"

#include "runner/assets/background.h"
#include "runner/assets/font.h"
#include "runner/builtins/timeline.h"

AssetsState& Assets_State() {
    static auto* state = new AssetsState;
    return *state;
}
