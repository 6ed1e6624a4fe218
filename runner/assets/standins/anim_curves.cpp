/*
 * Answers each curve query with a constant, whatever id or name is passed.
 */
#include "runner/assets/standins/anim_curves.h"

bool AnimCurve_Exists(int32_t) { return false; }
const char* AnimCurve_GetName(int32_t) { return nullptr; }
int32_t AnimCurve_Find(const char*) { return -1; }
void AnimCurve_ListIds(std::vector<int32_t>&) {}
