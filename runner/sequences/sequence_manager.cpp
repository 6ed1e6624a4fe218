/*
 * Keeps the sequences in a table whose slot number is the sequence's id, and answers lookups by
 * id, name and pointer. Other code holds ids rather than pointers, so a destroyed sequence shows
 * up as a null lookup. The same queries are handed to the asset lookup at program start.
 */
#include "runner/sequences/sequence_manager.h"

#include <cstring>
#include <vector>

#include "runner/assets/anim_curve_lookup.h"
#include "runner/sequences/object_slots.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_instance.h"

namespace {

struct SequenceTable : ObjectSlots<CSequence> {
    int32_t assetCount = 0;  // sequences the game data listed (slots below it are theirs)
};

SequenceTable& Table() {
    static SequenceTable table;
    return table;
}

}  // namespace

namespace SequenceManager {
namespace {
// The initializer runs during static initialization just for its side effect. It does not depend
// on the table, which is built on first use.
[[maybe_unused]] const bool g_lookupInstalled = AssetLookup_InstallSequences({Exists, GetName, FindByName, GetIds});
}  // namespace

CSequence* CreateSequence() { return Table().Add(new CSequence()); }

CSequence* CreateSequenceAt(int32_t slot) {
    return Table().MakeRoom(slot) ? Table().AddAt(slot, new CSequence()) : nullptr;
}

void SetAssetCount(int32_t count) { Table().assetCount = count; }
int32_t AssetCount() { return Table().assetCount; }

CSequence* GetSequence(int32_t id) { return Table().Get(id); }

CSequence* FindSequence(const char* name) {
    if (!name) return nullptr;
    // Empty slots and unnamed sequences are skipped before the comparison, which is
    // case-sensitive. With duplicate names the lowest slot wins.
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

// Appends in slot order and leaves what the vector already holds.
void GetIds(std::vector<int32_t>& out) {
    const auto& items = Table().items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]) out.push_back(int32_t(i));
}

void DestroySequence(CSequence* sequence) { Table().Remove(sequence); }

bool ContainsSequence(const QBObjectBase* object) {
    if (!object) return false;
    // Compares addresses without reading the object, so any object type may be asked about.
    for (CSequence* s : Table().items)
        if (s == object) return true;
    return false;
}

int32_t IdOf(const CSequence* sequence) { return sequence ? sequence->id : -1; }

int32_t Capacity() { return int32_t(Table().items.size()); }

// Instances go too, since their sequence indices would otherwise refer to an emptied table.
void Clear() {
    Table().Clear(false);
    Table().assetCount = 0;
    ClearInstances();
}

}  // namespace SequenceManager
