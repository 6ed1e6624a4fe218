#include "runner/core/game_options_state.h"

#include <utility>

GameOptionsState GameOptions_Defaults() {
    GameOptionsState defaults;
    for (int bit : {10, 11, 12, 13, 14, 16, 18}) defaults.storedFlags[bit] = true;
    return defaults;
}

GameOptionsState g_GameOptions = GameOptions_Defaults();
CommandLineOptions g_CommandLineOptions;
uint32_t RunnerDebugFlags = 0;

void GameOptions_Reset() {
    GameOptionsState defaults = GameOptions_Defaults();
    GameOptionsState& o = g_GameOptions;
    defaults.copyOnWriteArrays = o.copyOnWriteArrays;
    defaults.vertexBufferMethod = o.vertexBufferMethod;
    defaults.manualVSync = o.manualVSync;
    defaults.orientLandscape = o.orientLandscape;
    defaults.orientLandscapeFlipped = o.orientLandscapeFlipped;
    defaults.orientPortrait = o.orientPortrait;
    defaults.orientPortraitFlipped = o.orientPortraitFlipped;
    o = std::move(defaults);
}
