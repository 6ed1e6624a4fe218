#pragma once
// Saved frames: the current frame number, the room, the managed instances with their members,
// the previous frame inputs and the random generator, in one little-endian block. A back end keeps
// them to roll back; no file or network carries them.
#include <cstdint>
#include <vector>

class CInstance;
struct IBuffer;

// The room's live managed instances in active-list order (not destroyed, no pending destruction).
std::vector<CInstance*> State_ManagedInstances();

// Removes every managed instance of the room at once (Clean Up runs).
void State_RemoveManagedInstances();

// Writes the instance count and records; gives the saved ids in record order.
std::vector<int32_t> State_WriteInstances(IBuffer* b);
// Reads the instance part. With ids, instances of those ids are filled in place and missing ones
// made anew; other managed instances are destroyed. Without ids, every record makes an instance.
bool State_ReadInstances(IBuffer* b, const int32_t* ids);
// Reads the instance part into new instances that belong to no room; the caller lets them go with
// State_FreeDetachedInstances.
bool State_ReadDetachedInstances(IBuffer* b, std::vector<CInstance*>* out);
void State_FreeDetachedInstances(std::vector<CInstance*>* list);
void State_PrintSummary(const uint8_t* bytes, int32_t size);

// Warns about references in persistent managed instances that a saved frame cannot keep.
void Rollback_CheckReferences();
