#pragma once
// Registration of every built-in function category, in the fixed order the built-in ids follow.
#include <span>

struct BuiltinCategory {
    const char* text;      // printed on the dummy console before the step, e.g. "Math.."
    void (*registrar)();   // registers the category's built-ins
};

// The categories in registration order, from "HighScore.." to "Multiplayer..".
std::span<const BuiltinCategory> Builtin_Categories();

// Prints each category's text and runs its registrar, then "Fini\n".
void InitVHLFunctions();
