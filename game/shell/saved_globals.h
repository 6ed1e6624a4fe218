#pragma once
// The globals "save.dat" keeps, each with its new-game value: one table for saving, loading and the
// save reset.
#include <vector>

struct SavedGlobal {
    const char* name;
    double newGame;
};

const std::vector<SavedGlobal>& SavedGlobals();
