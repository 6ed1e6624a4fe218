#pragma once
// Running a code unit by its index outside any event: the game-end list's code, with the global
// instance as self and other. A hook, when set, replaces the run (tests).
#include <cstdint>

using CodeRunHook = void (*)(int32_t codeIndex);
void Event_RunCodeIndex(int32_t codeIndex);
void Event_SetCodeRunHook(CodeRunHook hook);
