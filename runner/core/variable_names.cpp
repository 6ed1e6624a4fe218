#include "runner/core/variable_names.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/containers/chash_map.h"
#include "runner/core/core_state.h"
#include "runner/core/memory_manager.h"

namespace {
// Through the bound record: compiled code resolves names per call (struct literals, member reads by
// name), so no initialisation guard stands in the lookup. Nothing here runs from a static initialiser.
VariableNames& N() { return g_Core.variableNames; }

char* CopyName(const char* name) {
    size_t n = std::strlen(name) + 1;
    auto* copy = static_cast<char*>(VH_ALLOC(n));
    std::memcpy(copy, name, n);
    return copy;
}

int32_t HashLookup(const char* name) {
    auto* e = N().memberHash.Find(name);
    return e ? e->value : -1;
}

void HashEnter(const char* name, int32_t id) {
    CStringHash& h = N().memberHash;
    if (auto* e = h.Find(name)) {
        e->value = id;
        return;
    }
    h.Insert(CopyName(name), id);
}

// Frees the names and starts an empty hash.
void ResetHash() {
    CStringHash& h = N().memberHash;
    h.ForEach([](const CStringHash::Element& e) { VH_FREE(const_cast<char*>(e.key)); });
    h.Reset(8);
}

template <class A>
void FreeEntries(A& array) {
    for (int i = 0; i < array.Used(); ++i) VH_FREE(const_cast<char*>(array[i]));
}

// Puts a copy of name at position pos of the member-name table, filling gaps with null.
void StoreMemberAt(int32_t pos, const char* name) {
    cGrowArray<const char*>& members = N().members;
    while (members.Used() <= pos) members.Append(nullptr);
    VH_FREE(const_cast<char*>(members[pos]));
    members[pos] = CopyName(name);
}

// The member-name table and the code variable list hand out ids of one space (100000 + position),
// and the compiled code's ids are fixed before the game data loads: a new name takes a position
// that neither list has used, or two names would share one member cell.
int32_t NextFreePosition() { return std::max(N().members.Used(), int32_t(N().codeList.size())); }

// The position of name in the code variable list, or -1.
int32_t CodeListPosition(const char* name) {
    const auto& index = N().codeIndex;
    auto it = index.find(std::string_view(name));
    return it == index.end() ? -1 : it->second;
}

// Puts a copy of name at position pos of the code variable list, keeping the index on the first
// position of each name.
void StoreCodeAt(int32_t pos, const char* name) {
    VariableNames& t = N();
    std::vector<char*>& list = t.codeList;
    if (list.size() <= size_t(pos)) list.resize(size_t(pos) + 1, nullptr);
    if (char* old = list[size_t(pos)]) {
        if (std::strcmp(old, name) == 0) return;  // linked again at each boot
        auto it = t.codeIndex.find(std::string_view(old));
        if (it != t.codeIndex.end() && it->second == pos) {
            t.codeIndex.erase(it);
            // The same name further on becomes the first one.
            for (size_t i = size_t(pos) + 1; i < list.size(); ++i)
                if (list[i] && std::strcmp(list[i], old) == 0) {
                    t.codeIndex.emplace(std::string_view(list[i]), int32_t(i));
                    break;
                }
        }
        VH_FREE(old);
    }
    char* copy = CopyName(name);
    list[size_t(pos)] = copy;
    auto [it, added] = t.codeIndex.emplace(std::string_view(copy), pos);
    if (!added && it->second > pos) {
        t.codeIndex.erase(it);
        t.codeIndex.emplace(std::string_view(copy), pos);
    }
}

// The member-name hash, else the built-in table, else the code's id of the name, else a new
// member id; entered in the hash.
int32_t MemberOrBuiltin(const char* name) {
    int32_t id = HashLookup(name);
    if (id >= 0) return id;
    id = BuiltinVar_FindByName(name);
    if (id >= 0) return id;
    int32_t pos = CodeListPosition(name);
    if (pos < 0) pos = NextFreePosition();
    StoreMemberAt(pos, name);
    id = VARIABLE_MEMBER_ID_BASE + pos;
    HashEnter(name, id);
    return id;
}

const char* ReverseHashLookup(int32_t id) {
    const char* found = nullptr;
    N().memberHash.ForEach([&](const CStringHash::Element& e) {
        if (!found && e.value == id) found = e.key;
    });
    return found;
}
}  // namespace

int32_t Code_Variable_Find(const char* name) {
    if (!name) return -1;
    int32_t row = BuiltinVar_FindByName(name);
    if (row >= 0) return row;
    const int32_t known = HashLookup(name);
    int32_t pos = CodeListPosition(name);
    if (pos < 0) {
        // A name the member table already has keeps its id.
        pos = known >= VARIABLE_MEMBER_ID_BASE ? known - VARIABLE_MEMBER_ID_BASE : NextFreePosition();
        StoreCodeAt(pos, name);
    }
    const int32_t id = VARIABLE_MEMBER_ID_BASE + pos;
    // Entered by name as well: a member the code sets under this id (a struct literal's, say) is
    // read back by name (font_enable_effects takes its settings so), and a name only the code
    // list knows would be missed there, as if the member had never been set.
    if (known < 0) {
        StoreMemberAt(pos, name);
        HashEnter(name, id);
    }
    return id;
}

int32_t Variable_FindOrAddName(const char* name) { return name ? MemberOrBuiltin(name) : -1; }

int32_t Variable_ResolveName(const char* name, int32_t, int32_t) {
    if (!name) return -1;
    cGrowArray<const char*>& preloaded = N().preloaded;
    for (int i = 0; i < preloaded.Used(); ++i) {
        const char* n = preloaded[i];
        if (n && std::strcmp(n, name) == 0) return i;
    }
    return MemberOrBuiltin(name);
}

int32_t Variable_FindByName(const char* name) {
    if (!name) return -1;
    int32_t id = HashLookup(name);
    return id >= 0 ? id : BuiltinVar_FindByName(name);
}

int32_t Variable_MemberNameCount() { return N().members.Used(); }

int32_t Variable_LookupName(const char* name) { return name ? HashLookup(name) : -1; }

void Variable_AddName(const char* name, int32_t id) {
    if (name) HashEnter(name, id);
}

int32_t Variable_FindForDebugger(const char* name, int32_t kind) {
    if (!name) return -1;
    int32_t row = BuiltinVar_FindByName(name);
    if (row >= 0) return row;
    if (kind == 0 || kind == 1 || kind == 2 || kind == 4) return HashLookup(name);
    return -1;
}

const char* Variable_NameOf(int32_t id) {
    if (id < VARIABLE_MEMBER_ID_BASE) return BuiltinVar_NameOf(id);
    int32_t pos = id - VARIABLE_MEMBER_ID_BASE;
    VariableNames& t = N();
    const char* name = nullptr;
    if (t.newFormat) {
        if (pos < t.members.Used()) name = t.members[pos];
    } else if (size_t(pos) < t.codeList.size()) {
        name = t.codeList[size_t(pos)];
    }
    // Names added at run time are only in the hash (and the member table).
    if (!name) name = ReverseHashLookup(id);
    return name ? name : "<unknown variable>";
}

void Variable_InitNameTables(int32_t preloadedCapacity, int32_t memberCapacity) {
    VariableNames& t = N();
    FreeEntries(t.preloaded);
    FreeEntries(t.members);
    t.preloaded.Reset(preloadedCapacity);
    t.members.Reset(memberCapacity);
    ResetHash();
}

void Variable_SetNewFormat(bool on) { N().newFormat = on; }
bool Variable_IsNewFormat() { return N().newFormat; }

void CodeVariableList_Reset(int32_t count) {
    VariableNames& t = N();
    t.codeIndex.clear();
    for (char* n : t.codeList) VH_FREE(n);
    t.codeList.assign(count > 0 ? size_t(count) : 0, nullptr);
}

void Variable_StoreLinkedName(const char* name, int32_t id) {
    if (!name || id < VARIABLE_MEMBER_ID_BASE) return;
    int32_t pos = id - VARIABLE_MEMBER_ID_BASE;
    StoreCodeAt(pos, name);
    StoreMemberAt(pos, name);
    HashEnter(name, id);
}

int32_t Variable_AddPreloadedName(const char* name) { return N().preloaded.Append(name ? CopyName(name) : nullptr); }
