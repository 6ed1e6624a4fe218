#pragma once
// The sequence table: sequences by id (a sequence's id is its slot). A sequence in the table is a
// collector root.
#include <cstdint>
#include <vector>

class CSequence;
class QBObjectBase;

namespace SequenceManager {
// Puts a new sequence in the first free slot (the table doubles when full, from 1) and makes it a
// root; its id is the slot.
CSequence* CreateSequence();
// A new sequence in the given slot (the table doubles until it holds the slot); null when the slot
// is taken. Sequences of the game data go here, so that slot, list position and asset index agree.
CSequence* CreateSequenceAt(int32_t slot);
// The number of sequence assets the game data listed.
void SetAssetCount(int32_t count);
int32_t AssetCount();
// The sequence of slot id, or null.
CSequence* GetSequence(int32_t id);
// The first sequence in table order with exactly this name; unnamed sequences never match.
CSequence* FindSequence(const char* name);
// Empties the sequence's slot and lets the collector have it.
void DestroySequence(CSequence* sequence);
// True when object is one of the table's entries (by pointer).
bool ContainsSequence(const QBObjectBase* object);
// The sequence's slot (its id).
int32_t IdOf(const CSequence* sequence);
int32_t Capacity();
// The asset lookup's queries (sequences are asset kind 9).
bool Exists(int32_t index);
const char* GetName(int32_t index);  // null outside the table, for an empty slot or an unnamed sequence
// The id of the first sequence in slot order with exactly this name; -1 when none.
int32_t FindByName(const char* name);
void GetIds(std::vector<int32_t>& out);
// Once the game data is read: each sequence's event functions become unbound methods in its event
// members, each moment key's function name the method in its "event" member.
void BindEventFunctions();
// Empties the sequence and instance tables (game end): every entry leaves the root set.
void Clear();
}  // namespace SequenceManager
