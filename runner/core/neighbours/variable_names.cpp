/*
 * Maps member names to ids and back through one shared table. Ids are positions in the names list
 * plus a base, so entries must never be removed or reordered.
 */
#include "runner/core/neighbours/variable_names.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {
struct NameTable {
    std::unordered_map<std::string, int32_t> ids;
    std::vector<std::string> names;
};
NameTable& Table() {
    static NameTable* t = new NameTable();  // kept to process exit: names outlive static teardown
    return *t;
}
}  // namespace

int32_t Variable_FindOrAddName(const char* name) {
    if (!name) return -1;
    NameTable& t = Table();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    // Computed before the append, so it matches the new entry's position: with two names stored,
    // the next gets 100002.
    int32_t id = VARIABLE_MEMBER_ID_BASE + static_cast<int32_t>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(name, id);
    return id;
}

int32_t Variable_FindByName(const char* name) {
    if (!name) return -1;
    NameTable& t = Table();
    auto it = t.ids.find(name);
    return it == t.ids.end() ? -1 : it->second;
}

const char* Variable_NameOf(int32_t id) {
    NameTable& t = Table();
    // Widened to 64 bits so that subtracting from a very negative id cannot overflow.
    int64_t i = int64_t(id) - VARIABLE_MEMBER_ID_BASE;
    return i >= 0 && i < int64_t(t.names.size()) ? t.names[size_t(i)].c_str() : nullptr;
}

int32_t BuiltinVar_FindByName(const char*) { return -1; }
