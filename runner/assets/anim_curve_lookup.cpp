#include "runner/assets/anim_curve_lookup.h"

namespace {
AnimCurveLookup g_curves{};
AnimCurveLookup g_sequences{};

bool Exists(const AnimCurveLookup& l, int32_t index) { return l.exists && l.exists(index); }
const char* NameOf(const AnimCurveLookup& l, int32_t index) { return l.getName ? l.getName(index) : nullptr; }
int32_t Find(const AnimCurveLookup& l, const char* name) { return l.findByName ? l.findByName(name) : -1; }
void ListIds(const AnimCurveLookup& l, std::vector<int32_t>& out) {
    if (l.collectIds) l.collectIds(out);
}
}  // namespace

bool AssetLookup_InstallAnimCurves(const AnimCurveLookup& lookup) {
    g_curves = lookup;
    return true;
}
bool AssetLookup_InstallSequences(const AnimCurveLookup& lookup) {
    g_sequences = lookup;
    return true;
}

bool AnimCurve_Exists(int32_t index) { return Exists(g_curves, index); }
const char* AnimCurve_GetName(int32_t index) { return NameOf(g_curves, index); }
int32_t AnimCurve_Find(const char* name) { return Find(g_curves, name); }
void AnimCurve_ListIds(std::vector<int32_t>& out) { ListIds(g_curves, out); }

bool Sequence_Exists(int32_t index) { return Exists(g_sequences, index); }
const char* Sequence_GetName(int32_t index) { return NameOf(g_sequences, index); }
int32_t Sequence_Find(const char* name) { return Find(g_sequences, name); }
void Sequence_ListIds(std::vector<int32_t>& out) { ListIds(g_sequences, out); }
