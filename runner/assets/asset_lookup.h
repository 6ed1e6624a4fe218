#pragma once
// Every asset table asked by name and kind: what asset_get_index, the tag built-ins and the debug
// console name assets by, and the names reference validity reads (runner/builtins/asset_names.h).
#include <cstdint>
#include <vector>

struct RValue;

// The index of the first asset with exactly that name, its kind stored in *kind; -1 (kind untouched)
// when none. The tables are asked in a fixed order, so a name shared by two kinds finds the earlier.
int32_t Asset_FindByName(const char* name, int32_t* kind);
// out becomes the real -1, or the asset reference when the name is found; true when found.
bool Asset_GetRefByName(const char* name, RValue* out);
// The name of an existing asset; null for none (kind 12 and unknown kinds never have one).
const char* Asset_NameOf(int32_t index, int32_t kind);
// Appends the indices of every existing asset of the kind (asset_get_ids).
void Asset_ListIds(int32_t kind, std::vector<int32_t>& out);
