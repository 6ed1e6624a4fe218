/*
 * Keeps the animation curves in a slot table where a curve's slot is its id. Creation finds or
 * grows to a slot and hands it to Place, which fills it and roots the curve; DestroyCurve and
 * Clear undo both, leaving the freeing to the collector. The asset lookup gets its queries by
 * static initialization and reads the same table.
 */
#include "runner/sequences/anim_curve_manager.h"

#include <algorithm>
#include <cstring>

#include "runner/assets/anim_curve_lookup.h"
#include "runner/core/gc.h"
#include "runner/sequences/anim_curve.h"

namespace {

struct CurveTable {
    std::vector<CAnimCurve*> items;  // size = capacity; empty slots are null
    int32_t count = 0;               // curves in the table
    int32_t assetCount = 0;          // curves the game data listed (slots below it are theirs)
};

// Built on first use, so it is ready even for calls made during static initialization.
CurveTable& Table() {
    static CurveTable table;
    return table;
}

// The slot must exist and be empty: a curve overwritten here would stay rooted and counted.
CAnimCurve* Place(size_t slot) {
    CurveTable& t = Table();
    auto* curve = new CAnimCurve();
    curve->index = int32_t(slot);
    t.items[slot] = curve;
    ++t.count;
    GC_AddRoot(curve);
    return curve;
}

}  // namespace

namespace AnimCurveManager {
namespace {
[[maybe_unused]] const bool g_lookupInstalled =
    AssetLookup_InstallAnimCurves({Exists, GetName, FindByName, CollectIds});
}  // namespace


CAnimCurve* CreateCurve() {
    CurveTable& t = Table();
    // Capacity goes 0, 1, 2, 4. A count below the size means a hole exists, which the search below
    // finds.
    if (size_t(t.count) == t.items.size()) t.items.resize(std::max<size_t>(t.items.size() * 2, 1), nullptr);
    auto free = std::find(t.items.begin(), t.items.end(), nullptr);
    if (free == t.items.end()) return nullptr;
    return Place(size_t(free - t.items.begin()));
}

CAnimCurve* CreateCurveAt(int32_t slot) {
    CurveTable& t = Table();
    if (slot < 0) return nullptr;
    while (size_t(slot) >= t.items.size()) t.items.resize(std::max<size_t>(t.items.size() * 2, 1), nullptr);
    if (t.items[size_t(slot)]) return nullptr;
    return Place(size_t(slot));
}

CAnimCurve* GetCurve(int32_t id) {
    const CurveTable& t = Table();
    return id >= 0 && size_t(id) < t.items.size() ? t.items[size_t(id)] : nullptr;
}

void DestroyCurve(CAnimCurve* curve) {
    CurveTable& t = Table();
    if (!curve) return;
    // Matches by pointer, not by the curve's index, so a curve already removed changes neither
    // count nor roots.
    for (CAnimCurve*& slot : t.items)
        if (slot == curve) {
            slot = nullptr;
            --t.count;
            GC_RemoveRoot(curve);
        }
}

bool Contains(const QBObjectBase* object) {
    if (!object) return false;
    const auto& items = Table().items;
    return std::find(items.begin(), items.end(), object) != items.end();
}

int32_t Capacity() { return int32_t(Table().items.size()); }
int32_t Count() { return Table().count; }

bool Exists(int32_t index) { return GetCurve(index) != nullptr; }

const char* GetName(int32_t index) {
    const CAnimCurve* c = GetCurve(index);
    return c ? c->name.Get() : nullptr;
}

int32_t FindByName(const char* name) {
    if (!name) return -1;
    for (const CAnimCurve* c : Table().items)
        if (c && c->name.Get() && std::strcmp(c->name.Get(), name) == 0) return c->index;
    return -1;
}

void CollectIds(std::vector<int32_t>& out) {
    const auto& items = Table().items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]) out.push_back(int32_t(i));
}

void SetAssetCount(int32_t count) { Table().assetCount = count; }
int32_t AssetCount() { return Table().assetCount; }

void Clear() {
    CurveTable& t = Table();
    for (CAnimCurve*& slot : t.items)
        if (slot) {
            // The root goes first, while the slot still holds the pointer.
            GC_RemoveRoot(slot);
            slot = nullptr;
        }
    t.items.clear();
    t.count = 0;
    t.assetCount = 0;
}

}  // namespace AnimCurveManager
