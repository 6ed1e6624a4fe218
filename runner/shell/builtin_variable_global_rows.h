#pragma once
// The global built-in variable rows the shell owns, in row order. The first sets the boundary
// between instance and global rows.
void BuiltinVar_RegisterGlobals();   // from argument_relative to audio_bus_main

// The game values behind score, lives, health and transition_kind (saved games read and write them
// here, without the rows' events).
struct GameRunValues {
    double score = 0;            // rounded to a whole number when set
    double lives = -1;           // rounded; falling from above 0 to below 1 raises No More Lives
    double health = 100;         // falling from above 0 to 0 or below raises No More Health
    double transitionKind = 0;   // always 0: a set warns and is dropped (transitions are gone)
};
GameRunValues& BuiltinVar_RunValues();
