#pragma once
// Animation curves, until they are part of the runner: no curve exists, so none is found, named or
// listed.
#include <cstdint>
#include <vector>

bool AnimCurve_Exists(int32_t id);
const char* AnimCurve_GetName(int32_t id);  // null: no curve
int32_t AnimCurve_Find(const char* name);   // -1
void AnimCurve_ListIds(std::vector<int32_t>& out);  // appends nothing
