#pragma once
// The globals "save.dat" keeps, each with its new-game value and the values a save may hold: one table
// for saving, loading (a value outside its range takes the new-game value) and the save reset, which
// starts the progress over and keeps the player's settings.
#include <cmath>
#include <limits>
#include <vector>

struct SavedGlobal {
    const char* name;
    double newGame;
    double lowest;
    double highest = std::numeric_limits<double>::infinity();
    bool whole = true;     // levels, counts, days and flags; the volumes are fractions
    bool setting = false;  // language, volumes and vibration: the player's choices, not progress

    bool InRange(double value) const {
        return value >= lowest && value <= highest && (!whole || value == std::trunc(value));
    }
};

const std::vector<SavedGlobal>& SavedGlobals();
