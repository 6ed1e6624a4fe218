#pragma once
// The curve table as the asset lookup asks it. The table lives in an area built on this one, which
// installs its queries from a static initialiser; until then no curve exists.
#include <cstdint>
#include <vector>

struct AnimCurveLookup {
    bool (*exists)(int32_t index);
    const char* (*getName)(int32_t index);  // null: no curve or no name
    int32_t (*findByName)(const char* name);  // -1: none
    void (*collectIds)(std::vector<int32_t>& out);
};

// Returns true.
bool AssetLookup_InstallAnimCurves(const AnimCurveLookup& lookup);

bool AnimCurve_Exists(int32_t index);
const char* AnimCurve_GetName(int32_t index);
int32_t AnimCurve_Find(const char* name);
void AnimCurve_ListIds(std::vector<int32_t>& out);
