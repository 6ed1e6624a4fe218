/*
 * Maps a structure kind to its handle type and name, and gives the containers one shared
 * comparison and two ways of handing a value out: passing on the slot's reference or adding a new
 * one.
 */
#include "runner/core/ds/ds_kind.h"

#include <cmath>

#include "runner/core/ref_types.h"
#include "runner/core/rvalue_compare.h"
#include "runner/core/core_state.h"

namespace {
// Both tables are indexed by DsKind, with entry 0 as filler for DS_KIND_NONE, so a new kind needs
// its entry at the same position in each.
constexpr uint32_t kRefTypes[] = {0,           kRefTypeDsMap,  kRefTypeDsList,    kRefTypeDsStack,
                                  kRefTypeDsQueue, kRefTypeDsGrid, kRefTypeDsPriority};
constexpr const char* kRefNames[] = {"", "ds_map", "ds_list", "ds_stack", "ds_queue", "ds_grid", "ds_priority"};
bool InRange(int kind) { return kind >= DS_KIND_FIRST && kind <= DS_KIND_LAST; }
}  // namespace

uint32_t Ds_RefType(int kind) { return InRange(kind) ? kRefTypes[kind] : 0; }
const char* Ds_RefTypeName(int kind) { return InRange(kind) ? kRefNames[kind] : ""; }

double Ds_SetPrecision(double x) {
    Core_State().compare.dsEpsilon = std::fabs(x);
    return Core_State().compare.dsEpsilon;
}

int Ds_Compare(const RValue* a, const RValue* b) {
    // The runtime's comparison raises for unset even in equality mode; containers report nothing.
    bool unsetA = RValue_Kind(a) == KIND_UNSET, unsetB = RValue_Kind(b) == KIND_UNSET;
    if (unsetA || unsetB) return unsetA && unsetB ? 0 : COMPARE_UNORDERED;
    return RValue_Compare(a, b, Core_State().compare.dsEpsilon, COMPARE_EQUALITY);
}

void Ds_TakeSlot(RValue* slot, RValue* out) {
    *out = *slot;
    out->kind &= ~DS_MARKS;
    // Comes after the copy, so the slot's one reference passes to out; out must not be the slot
    // itself.
    Ds_SetZero(slot);
}

void Ds_CopyOut(const RValue* slot, RValue* out) {
    RValue_CopyInit(out, slot);
    out->kind &= ~DS_MARKS;
}
