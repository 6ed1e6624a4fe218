/*
 * Builds the default game options and puts them back into the shared core state, keeping the
 * fields that a reset must not touch.
 */
#include "runner/core/game_options_state.h"

#include <utility>

GameOptionsState GameOptions_Defaults() {
    GameOptionsState defaults;
    for (int bit : {10, 11, 12, 13, 14, 16, 18}) defaults.storedFlags[bit] = true;
    return defaults;
}

#include "runner/core/core_state.h"

void GameOptions_Reset() {
    GameOptionsState defaults = GameOptions_Defaults();
    GameOptionsState& o = Core_State().options.game;
    // The final move replaces the whole record, so the values to keep are first copied into the
    // new defaults.
    defaults.copyOnWriteArrays = o.copyOnWriteArrays;
    defaults.vertexBufferMethod = o.vertexBufferMethod;
    defaults.manualVSync = o.manualVSync;
    defaults.orientLandscape = o.orientLandscape;
    defaults.orientLandscapeFlipped = o.orientLandscapeFlipped;
    defaults.orientPortrait = o.orientPortrait;
    defaults.orientPortraitFlipped = o.orientPortraitFlipped;
    o = std::move(defaults);
}
