#include "runner/assets/anim_curve_lookup.h"

namespace {
AnimCurveLookup g_lookup{};
}  // namespace

bool AssetLookup_InstallAnimCurves(const AnimCurveLookup& lookup) {
    g_lookup = lookup;
    return true;
}

bool AnimCurve_Exists(int32_t index) { return g_lookup.exists && g_lookup.exists(index); }
const char* AnimCurve_GetName(int32_t index) { return g_lookup.getName ? g_lookup.getName(index) : nullptr; }
int32_t AnimCurve_Find(const char* name) { return g_lookup.findByName ? g_lookup.findByName(name) : -1; }
void AnimCurve_ListIds(std::vector<int32_t>& out) {
    if (g_lookup.collectIds) g_lookup.collectIds(out);
}
