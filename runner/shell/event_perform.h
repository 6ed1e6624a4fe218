#pragma once
// Performing one event on an instance for the instance commands and the collision pass: the event
// is looked up in the instance's object map and run through the runner's event dispatch. A hook,
// when set, replaces the run (it is only called for events the object has).
#include <cstdint>

class CInstance;

using EventPerformHook = void (*)(CInstance* self, CInstance* other, int32_t type, int32_t number);
void Event_Perform(CInstance* self, CInstance* other, int32_t type, int32_t number);
void Event_SetPerformHook(EventPerformHook hook);
// Runs a code unit by index with self and other (the global instance for the game-end list).
using CodeRunHook = void (*)(int32_t codeIndex);
void Event_RunCodeIndex(int32_t codeIndex);
void Event_SetCodeRunHook(CodeRunHook hook);
