#pragma once
// The global built-in variable rows the shell owns, in row order. The first sets the boundary
// between instance and global rows.
void BuiltinVar_RegisterGlobals();   // from argument_relative to audio_bus_main

// The game values behind score, lives, health and transition_kind (saved games read and write them
// here, without the rows' events).
struct GameRunValues {
    double score = 0;
    double lives = -1;
    double health = 100;
    double transitionKind = 0;
};
GameRunValues& BuiltinVar_RunValues();
