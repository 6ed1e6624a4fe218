#pragma once
// Per-event object lists that the event passes walk, and the set of object pairs with collision
// events (needed by rollback and physics). Built once per game start.
#include <cstdint>
#include <initializer_list>
#include <unordered_set>
#include <vector>

// The objects (index order) that have event (type, number); empty for events without a list.
const std::vector<int32_t>& Object_EventList(int32_t type, int32_t number);
// Whether any object has a listed event of the type (type 0 to 15).
bool Object_AnyEventListOfType(int32_t type);
// Whether any object has a listed event of the type with one of the numbers: one call in place of
// a list look-up each, for the frame's checks that nearly always find none.
bool Object_AnyEventListOf(int32_t type, std::initializer_list<int32_t> numbers);
// Bit 57 of this word (the general-information chunk's function classifications) asks for the
// pair set; all ones until the game data sets it.
void Object_SetFunctionClassifications(uint64_t word);
void Object_BuildEventLists();
void CreateColPairs();
void Object_FreeEventLists();
// Keys (larger index << 32) | smaller index.
const std::unordered_set<uint64_t>& Object_CollisionPairs();
