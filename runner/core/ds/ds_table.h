#pragma once
// The six id tables: scripts name a container by its index in its kind's table, wrapped in a ref
// value (the handle). Indices are handed out lowest free first; the count is a high-water mark.
#include <cstdint>

#include "runner/core/ds/ds_kind.h"
#include "runner/core/rvalue.h"

class CDS_Container;

struct DsTable {
    CDS_Container** slots;
    int32_t count;     // every index below it was handed out at least once; never decreases
    int32_t capacity;  // allocated slots, grown 16 at a time
};

// The table of kind 1..6 (null for any other number).
DsTable* Ds_Table(int kind);

// The first empty slot below the count, else the count (the table grown when full). No lock.
int32_t DsTable_AllocIndex(DsTable* table);
// An index from DsTable_AllocIndex filled with container; returns the index.
int32_t Ds_AddContainer(int kind, CDS_Container* container);
// The container at index, or null when index is out of range or the slot is empty.
CDS_Container* Ds_Find(int kind, int32_t index);
// Empties the slot and runs the container's deleting destructor (nothing for an empty slot).
void Ds_DestroyAt(int kind, int32_t index);

// Handle value (ref type << 32 | index).
void Ds_MakeHandle(RValue* out, int kind, int32_t index);

// Reads argument i as a structure of kind: a handle of that kind or a number. Type errors and
// (unless tolerateEmpty) a bad index are raised with the running built-in's name. False after a
// report; with tolerateEmpty an empty slot in range is read successfully.
bool Ds_ReadIndex(const RValue* args, int argc, int i, int kind, bool tolerateEmpty, int32_t* index);
// Ds_ReadIndex of a live slot: the container, or null after a report.
CDS_Container* Ds_GetArg(const RValue* args, int argc, int i, int kind);
// Validates an engine-side index as if it were argument 1 holding that number.
CDS_Container* Ds_ValidateIndex(int32_t index, int kind);

// ds_exists: id (handle or number) names a live structure of kind. Takes DsMutex.
bool Ds_Exists(const RValue* id, int kind);

// Non-empty slots of kind; highest is the largest such index (-1 for none), size the count.
int32_t Ds_Count(int kind, int32_t* highest, int32_t* size);
int32_t Ds_CountLists(int32_t* highest, int32_t* size);
int32_t Ds_CountMaps(int32_t* highest, int32_t* size);
int32_t Ds_CountQueues(int32_t* highest, int32_t* size);
int32_t Ds_CountGrids(int32_t* highest, int32_t* size);
int32_t Ds_CountPriorities(int32_t* highest, int32_t* size);
int32_t Ds_CountStacks(int32_t* highest, int32_t* size);

// The slot arrays and their counts, for the debugger dumps and motion-planning grids.
CDS_Container** DsGrid_GetTable(int32_t* count);
CDS_Container** DsPriority_GetTable(int32_t* count);
CDS_Container** DsQueue_GetTable(int32_t* count);
CDS_Container** DsStack_GetTable(int32_t* count);
