/*
 * Forwards curve and sequence queries to two sets of function pointers held in the shared assets
 * state. Both kinds go through the same four helpers and differ only in the set passed in. Where
 * an entry is null, the helpers answer false, null or -1, or leave the list as it was.
 */
#include "runner/assets/anim_curve_lookup.h"

#include "runner/assets/assets_state.h"

namespace {
AnimCurveLookup& Curves() { return Assets_State().lookups.curves; }
AnimCurveLookup& Sequences() { return Assets_State().lookups.sequences; }

bool Exists(const AnimCurveLookup& l, int32_t index) { return l.exists && l.exists(index); }
const char* NameOf(const AnimCurveLookup& l, int32_t index) { return l.getName ? l.getName(index) : nullptr; }
int32_t Find(const AnimCurveLookup& l, const char* name) { return l.findByName ? l.findByName(name) : -1; }
void ListIds(const AnimCurveLookup& l, std::vector<int32_t>& out) {
    if (l.collectIds) l.collectIds(out);
}
}  // namespace

bool AssetLookup_InstallAnimCurves(const AnimCurveLookup& lookup) {
    // The struct is copied, so the caller's need not live on, but the functions it points to must
    // stay callable. A later install replaces every entry, null ones included.
    Curves() = lookup;
    return true;
}
bool AssetLookup_InstallSequences(const AnimCurveLookup& lookup) {
    Sequences() = lookup;
    return true;
}

bool AnimCurve_Exists(int32_t index) { return Exists(Curves(), index); }
const char* AnimCurve_GetName(int32_t index) { return NameOf(Curves(), index); }
int32_t AnimCurve_Find(const char* name) { return Find(Curves(), name); }
void AnimCurve_ListIds(std::vector<int32_t>& out) { ListIds(Curves(), out); }

bool Sequence_Exists(int32_t index) { return Exists(Sequences(), index); }
const char* Sequence_GetName(int32_t index) { return NameOf(Sequences(), index); }
int32_t Sequence_Find(const char* name) { return Find(Sequences(), name); }
void Sequence_ListIds(std::vector<int32_t>& out) { ListIds(Sequences(), out); }
