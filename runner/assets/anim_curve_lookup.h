#pragma once
// The curve table and the sequence table as the asset lookup asks them. The tables live in an area
// built on this one, which installs their queries from static initialisers; until then neither
// holds anything.
#include <cstdint>
#include <vector>

// Each entry may be null: the query then answers as for an empty table.
struct AnimCurveLookup {
    bool (*exists)(int32_t index);          // a live entry at the index
    const char* (*getName)(int32_t index);  // null: no curve or no name
    int32_t (*findByName)(const char* name);  // -1: none
    void (*collectIds)(std::vector<int32_t>& out);  // appends the live indices, ascending
};

// Both return true.
bool AssetLookup_InstallAnimCurves(const AnimCurveLookup& lookup);
bool AssetLookup_InstallSequences(const AnimCurveLookup& lookup);

bool AnimCurve_Exists(int32_t index);
const char* AnimCurve_GetName(int32_t index);
int32_t AnimCurve_Find(const char* name);
void AnimCurve_ListIds(std::vector<int32_t>& out);

bool Sequence_Exists(int32_t index);
const char* Sequence_GetName(int32_t index);
int32_t Sequence_Find(const char* name);
void Sequence_ListIds(std::vector<int32_t>& out);
