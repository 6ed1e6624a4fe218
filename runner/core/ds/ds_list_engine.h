#pragma once
// The list operations other subsystems call with table indices (collision queries, JSON and CSV
// readers, networking, extensions).
#include <cstdint>

class CDS_List;

// Reserves a ds_list index (no lock); the caller stores the list in the slot.
int32_t DsList_AllocIndex();
// A new empty list in the lowest free index, under DsMutex, as ds_list_create makes it.
int32_t DsList_Create();
// The list at index; raises "Data structure with index does not exist." and gives null when
// the index is out of range or its slot is empty.
CDS_List* DsList_Lookup(int32_t index);
// Validates index as a list argument, then appends value as an int64.
void DsList_AddInt64(int32_t index, int64_t value);
// Validates the list index, appends mapIndex as a number and marks it as an owned ds_map.
// Takes DsMutex.
void DsList_AddMap(int32_t index, int32_t mapIndex);
// Validates index, then clears the list. Takes DsMutex.
void DsList_Clear(int32_t index);
