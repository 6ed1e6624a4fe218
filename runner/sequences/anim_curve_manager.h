#pragma once
// The curve table: animation curves by id (a curve's id is its slot). A curve in the table is a
// collector root; the table doubles when full (from 1) and never shrinks.
#include <cstdint>
#include <vector>

class CAnimCurve;
class QBObjectBase;

namespace AnimCurveManager {
// A new empty curve in the first free slot; its index is the slot.
CAnimCurve* CreateCurve();
// A new curve in the given slot (the table grows by doubling until it holds the slot); null when
// the slot is taken. Game-data curves go here so that slot, list position and asset index agree.
CAnimCurve* CreateCurveAt(int32_t slot);
CAnimCurve* GetCurve(int32_t id);
// Empties the curve's slot and lets the collector have it; nothing for a curve not in the table.
void DestroyCurve(CAnimCurve* curve);
bool Contains(const QBObjectBase* object);
int32_t Capacity();
int32_t Count();

// The asset lookup's queries.
bool Exists(int32_t index);
const char* GetName(int32_t index);  // null outside the table, for an empty slot or an unnamed curve
// The index of the first curve in slot order with exactly this name (case-sensitive); -1 when none.
int32_t FindByName(const char* name);
void CollectIds(std::vector<int32_t>& out);

// The number of curve assets the game data listed.
void SetAssetCount(int32_t count);
int32_t AssetCount();
// Empties and frees the table (game end, and before the data is read): every curve leaves the root set.
void Clear();
}  // namespace AnimCurveManager
