#pragma once
// The built-in function categories, in the fixed order the built-in ids follow. Each area registers
// its own categories' built-ins; the composition root (runner/app) installs the ordered list.
#include <span>

struct BuiltinCategory {
    const char* text;           // printed on the dummy console before the step, e.g. "Math.."
    void (*registrar)();        // registers the category's built-ins
    void (*finaliser)() = nullptr;  // frees what the category keeps, at runner finalisation
};

// Installs the categories (the list must outlive the runner). Returns true so that it can run from
// a static initialiser.
bool Builtin_SetCategories(std::span<const BuiltinCategory> categories);
// The installed categories in registration order (empty until installed).
std::span<const BuiltinCategory> Builtin_Categories();

// Prints each category's text and runs its registrar, then "Fini\n".
void InitVHLFunctions();
// Runs every category's finaliser, in registration order.
void Builtin_FreeCategories();
