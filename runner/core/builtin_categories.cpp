/*
 * Keeps a view of the installed category list and walks it front to back, to register built-ins
 * and later to free what the categories hold. The list must be installed before InitVHLFunctions,
 * which otherwise registers nothing.
 */
#include "runner/core/builtin_categories.h"

#include "runner/core/base/console.h"

namespace {
// Initialised at compile time, so a list installed by another file's static initialiser is not
// overwritten afterwards.
constinit std::span<const BuiltinCategory> g_categories;
}  // namespace

bool Builtin_SetCategories(std::span<const BuiltinCategory> categories) {
    g_categories = categories;
    return true;
}

std::span<const BuiltinCategory> Builtin_Categories() { return g_categories; }

void InitVHLFunctions() {
    for (const BuiltinCategory& category : g_categories) {
        Console_Dummy().Output("%s\n", category.text);
        category.registrar();
    }
    Console_Dummy().Output("Fini\n");
}

void Builtin_FreeCategories() {
    for (const BuiltinCategory& category : g_categories) {
        // A category that keeps nothing has a null finaliser.
        if (category.finaliser) category.finaliser();
    }
}
