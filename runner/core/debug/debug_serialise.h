#pragma once
// The runtime's side of the debugger's reads: writers that append values, objects, instances, data
// structures, the running bytecode and the current room to a reply, and setters that store a value
// into a data structure. The link decides which writer answers which request; its own pieces of the
// paused-state dump (render state, texture lists, console text, pending error) are passed in.
#include <cstdint>

#include "runner/core/debug/debug_packet.h"

class QBObjectBase;
class CInstance;
struct RValue;
struct VMExecFrame;

// A page of a structure holds at most this many items; a page asked without a start holds the
// whole structure only when it is no larger.
constexpr int32_t kDebugPageItems = 50;
// A grid asked without a start column sends all columns only up to this many cells.
constexpr int32_t kDebugGridCells = 400;

// The live collected object at address, or null, found in the collector's table without reading
// the address itself (a debugger sends back addresses that earlier replies exposed).
QBObjectBase* Debug_LiveObjectAt(uint64_t address);
// The live array whose record is at address (its handle is in the collector's table), or null.
struct RValueArray;
RValueArray* Debug_LiveArrayAt(uint64_t address);

// u32 kind word with its flags, then the payload of the kind.
void Debug_WriteRValue(DebugReply& out, const RValue* value);
// u32 id for an instance, else 0xFFFFFFFF and the object as a value (unset for none).
void Debug_WriteInstanceRef(DebugReply& out, QBObjectBase* object);

// Member names whose ids lie at or above 100000 + count were not in the list the debugger got when
// it connected: their keys are sent as s32 -1 and the name. Negative: every name is known.
void Debug_SetKnownMemberNames(int32_t count);

// Counted lists of members (the count reads 0 when flag is false).
void Debug_WriteGlobals(DebugReply& out, bool flag);
void Debug_WriteInstanceMembers(DebugReply& out, QBObjectBase* object, bool flag);
void Debug_WriteMembersById(DebugReply& out, QBObjectBase* object, bool flag);
// {name, value} over the object and its prototypes; accessor properties give their getter's value.
void Debug_WriteStructMembers(DebugReply& out, QBObjectBase* object, bool flag);
// {u32 id, u32 object index} of the current room's active instances.
void Debug_WriteRoomInstances(DebugReply& out, bool flag);
// Six u32 table sizes: ds_list, ds_stack, ds_map, ds_queue, ds_priority, ds_grid.
void Debug_WriteDsCounts(DebugReply& out);
void Debug_WriteCallStack(DebugReply& out, VMExecFrame* frame, bool flag);
// The instance record (ends with the instance's own members).
void Debug_WriteInstance(DebugReply& out, CInstance* instance);

// u32 total, u32 n; gives the first item's index (0 without a start) and the item count n.
int32_t Debug_WritePageHeader(DebugReply& out, int32_t total, int32_t start, int32_t* count);
// Pages of a structure by id; a missing structure writes u32 0xFFFFFFFF alone.
void Debug_WriteDsList(DebugReply& out, int32_t id, int32_t start);
void Debug_WriteDsMap(DebugReply& out, int32_t id, int32_t start);
void Debug_WriteDsStack(DebugReply& out, int32_t id, int32_t start);
void Debug_WriteDsQueue(DebugReply& out, int32_t id, int32_t start);
void Debug_WriteDsPriority(DebugReply& out, int32_t id, int32_t start);
void Debug_WriteDsGrid(DebugReply& out, int32_t id, int32_t start);

// Each stores a copy of value (the old contents released); false for a missing structure or an
// index out of range, changing nothing.
bool Debug_SetDsGridCell(int32_t id, int32_t column, int32_t row, const RValue* value);
bool Debug_SetDsListItem(int32_t id, int32_t index, const RValue* value);
bool Debug_SetDsMapValue(int32_t id, int32_t ordinal, const RValue* value);
bool Debug_SetDsPriorityValue(int32_t id, int32_t index, const RValue* value);
bool Debug_SetDsQueueItem(int32_t id, int32_t index, const RValue* value);
bool Debug_SetDsStackItem(int32_t id, int32_t index, const RValue* value);

// The link's pieces of the paused-state dump, each written where the dump places it (null: the
// piece's empty form).
struct DebugDumpParts {
    void (*renderState)(DebugReply& out) = nullptr;  // the state words and the two device values
    void (*textureList)(DebugReply& out, bool flag) = nullptr;
    void (*consoleText)(DebugReply& out) = nullptr;
    void (*pendingError)(DebugReply& out) = nullptr;
};

// The paused-state dump: the running frame, globals (bit 3), the console text, the structure
// counts, the room's instances (bit 0), render state (bit 1), texture lists (bit 2), the pending
// error. Runtime errors raised by getters while it runs are suppressed.
void Debug_WriteUpdate(DebugReply& out, uint32_t flags, const DebugDumpParts& parts);
// While running: globals (bit 3), the structure counts, the room's instances (bit 0).
void Debug_WriteGlobalState(DebugReply& out, uint32_t flags);
