/*
 * Keeps the paths in one table whose position is the path's index. Lookups go through Path_Get,
 * which answers null for a bad index and an empty slot alike. A data load first sizes the table
 * with Path_ResetTable and then fills it with Path_SetLoaded; paths made at run time go at the
 * end.
 */
#include "runner/core/paths/path_table.h"

#include <memory>

#include "runner/core/runtime_errors.h"

namespace {
struct PathSlot {
    // Held by pointer so that a CPath keeps its address when the table grows.
    std::unique_ptr<CPath> path;
    std::string name;
};

std::vector<PathSlot>& Table() {
    static std::vector<PathSlot> table;
    return table;
}

int32_t Append(std::unique_ptr<CPath> path) {
    auto& t = Table();
    const int32_t index = int32_t(t.size());
    t.push_back({std::move(path), "__newpath" + std::to_string(index)});
    return index;
}
}  // namespace

int32_t Path_Add() {
    auto path = std::make_unique<CPath>();
    path->Compute();
    return Append(std::move(path));
}

int32_t Path_Duplicate(int32_t source) {
    const CPath* from = Path_Get(source);
    if (!from) return -1;
    // The copy brings the evaluated polyline along, so no Compute is needed.
    return Append(std::make_unique<CPath>(*from));
}

bool Path_Assign(int32_t target, int32_t source) {
    // Compared before any lookup, so equal indices raise the error even when they name no path.
    if (target == source) {
        Error_RaiseText("ERROR: Can not assign a path to itself!");
        return false;
    }
    const CPath* from = Path_Get(source);
    if (!from || target < 0 || target >= Path_Count()) return false;
    PathSlot& slot = Table()[size_t(target)];
    if (!slot.path) {
        slot.path = std::make_unique<CPath>();
        slot.name = "__newpath" + std::to_string(target);
    }
    // An existing target keeps its name and its CPath object, so pointers to it stay valid.
    slot.path->Assign(*from);
    return true;
}

bool Path_Delete(int32_t index) {
    if (!Path_Exists(index)) return false;
    // Frees the path, so pointers from Path_Get to it dangle afterwards.
    Table()[size_t(index)] = {};
    return true;
}

CPath* Path_Get(int32_t index) {
    auto& t = Table();
    if (index < 0 || size_t(index) >= t.size()) return nullptr;
    return t[size_t(index)].path.get();
}

bool Path_Exists(int32_t index) { return Path_Get(index) != nullptr; }
int32_t Path_Count() { return int32_t(Table().size()); }

const char* Path_GetName(int32_t index) {
    // The text belongs to the slot: use it before the table grows or the slot changes.
    return Path_Exists(index) ? Table()[size_t(index)].name.c_str() : "<undefined>";
}

int32_t Path_Find(const char* name) {
    if (!name) return -1;
    const auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].path && t[i].name == name) return int32_t(i);
    return -1;
}

// Appends to out without clearing it.
void Path_GetIds(std::vector<int32_t>& out) {
    for (int32_t i = 0; i < Path_Count(); ++i)
        if (Path_Exists(i)) out.push_back(i);
}

void Path_ResetTable(int32_t count) {
    Path_FreeAll();
    Table().resize(size_t(count < 0 ? 0 : count));
}

void Path_SetLoaded(int32_t index, CPath path, std::string name) {
    if (index < 0 || index >= Path_Count()) return;
    // Makes the polyline match the points and settings as loaded.
    path.Compute();
    Table()[size_t(index)] = {std::make_unique<CPath>(std::move(path)), std::move(name)};
}

void Path_FreeAll() {
    auto& t = Table();
    t.clear();
    t.shrink_to_fit();
}
