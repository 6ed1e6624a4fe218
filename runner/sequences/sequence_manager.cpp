#include "runner/sequences/sequence_manager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/assets/anim_curve_lookup.h"
#include "runner/core/gc.h"
#include "runner/sequences/sequence.h"

namespace {

struct SequenceTable {
    std::vector<CSequence*> items;  // size = capacity; empty slots are null
    int32_t count = 0;
    int32_t assetCount = 0;
};


SequenceTable& Table() {
    static SequenceTable table;
    return table;
}

CSequence* Place(size_t slot) {
    SequenceTable& t = Table();
    auto* sequence = new CSequence();
    sequence->id = int32_t(slot);
    t.items[slot] = sequence;
    ++t.count;
    GC_AddRoot(sequence);
    return sequence;
}

}  // namespace

namespace SequenceManager {
namespace {
[[maybe_unused]] const bool g_lookupInstalled = AssetLookup_InstallSequences({Exists, GetName, FindByName, GetIds});
}  // namespace

CSequence* CreateSequence() {
    SequenceTable& t = Table();
    auto free = std::find(t.items.begin(), t.items.end(), nullptr);
    size_t slot = size_t(free - t.items.begin());
    if (free == t.items.end()) t.items.resize(std::max<size_t>(t.items.size() * 2, 1), nullptr);
    return Place(slot);
}

CSequence* CreateSequenceAt(int32_t slot) {
    SequenceTable& t = Table();
    if (slot < 0) return nullptr;
    while (size_t(slot) >= t.items.size()) t.items.resize(std::max<size_t>(t.items.size() * 2, 1), nullptr);
    if (t.items[size_t(slot)]) return nullptr;
    return Place(size_t(slot));
}

void SetAssetCount(int32_t count) { Table().assetCount = count; }
int32_t AssetCount() { return Table().assetCount; }

CSequence* GetSequence(int32_t id) {
    const SequenceTable& t = Table();
    return id >= 0 && size_t(id) < t.items.size() ? t.items[size_t(id)] : nullptr;
}

CSequence* FindSequence(const char* name) {
    if (!name) return nullptr;
    for (CSequence* s : Table().items)
        if (s && s->name.Get() && std::strcmp(s->name.Get(), name) == 0) return s;
    return nullptr;
}

bool Exists(int32_t index) { return GetSequence(index) != nullptr; }

const char* GetName(int32_t index) {
    const CSequence* s = GetSequence(index);
    return s ? s->name.Get() : nullptr;
}

int32_t FindByName(const char* name) {
    const CSequence* s = FindSequence(name);
    return s ? s->id : -1;
}

void GetIds(std::vector<int32_t>& out) {
    const auto& items = Table().items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]) out.push_back(int32_t(i));
}

void DestroySequence(CSequence* sequence) {
    SequenceTable& t = Table();
    for (CSequence*& slot : t.items)
        if (slot && slot == sequence) {
            slot = nullptr;
            --t.count;
            GC_RemoveRoot(sequence);
        }
}

bool ContainsSequence(const QBObjectBase* object) {
    if (!object) return false;
    for (CSequence* s : Table().items)
        if (s == object) return true;
    return false;
}

int32_t IdOf(const CSequence* sequence) { return sequence ? sequence->id : -1; }

int32_t Capacity() { return int32_t(Table().items.size()); }

void Clear() {
    SequenceTable& t = Table();
    for (CSequence*& slot : t.items)
        if (slot) {
            GC_RemoveRoot(slot);
            slot = nullptr;
        }
    t.count = 0;
    t.assetCount = 0;
}

}  // namespace SequenceManager
