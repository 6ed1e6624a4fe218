#pragma once
// Nested destruction: a list element or map value carrying a mark owns the ds_map or ds_list it
// names, and clearing the owner destroys it.
#include <cstdint>

// Destroys the structure a marked value names (kind word with its marks, the value's id). An id
// that names nothing, or a structure whose own clear is under way, is skipped.
void Ds_DestroyNested(uint32_t markedKind, int32_t id);
// The id a marked value names, read without reporting: numbers, bools, integers, refs, pointers,
// and strings that parse as an integer; false for anything else.
bool Ds_NestedId(const struct RValue* value, int32_t* id);

// Stamp counters (process-wide; the stamp counter only grows).
uint32_t Ds_StampCounter();
uint32_t Ds_CurrentMapStamp();
uint32_t Ds_CurrentListStamp();
