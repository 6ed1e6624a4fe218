#include "runner/debug/overlay/debug_ref.h"

#include <algorithm>
#include <vector>

#include "runner/core/engine_exception.h"
#include "runner/core/gc.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_access.h"
#include "runner/core/weak_ref.h"

namespace {

std::vector<DebugRef*>& Table() {
    static std::vector<DebugRef*> table;
    return table;
}

int32_t Add(DebugRef* r) {
    std::vector<DebugRef*>& t = Table();
    if (t.size() == t.capacity()) t.reserve(std::max<size_t>(t.size(), 10) * 3 / 2);
    t.push_back(r);
    return int32_t(t.size() - 1);
}

// The owner is held through a weak reference the table keeps alive: the collector may free the owner,
// and the reference then reads as gone.
CWeakRef* Hold(QBObjectBase* owner) {
    if (!owner) return nullptr;
    CWeakRef* weak = WeakRef_Create(owner);
    GC_AddRoot(weak);
    return weak;
}

std::string Joined(const std::string& base, int32_t index) {
    return index >= 0 ? base + "@" + std::to_string(index) : base;
}

const std::string& LabelOf(int32_t ref) {
    static const std::string none;
    const DebugRef* r = DebugRefs_At(ref);
    return r ? r->label : none;
}

// A reference reads only references made before it, so no chain of them can loop.
bool Earlier(int32_t other, int32_t self) { return other >= 0 && other < self; }

bool Index(int32_t self, const DebugRef& r, int32_t* index) {
    *index = r.index;
    if (r.right < 0) return true;
    LocalValue v;
    if (!Earlier(r.right, self) || !DebugRef_Get(r.right, v.get())) return r.left < 0;  // the stored index then
    *index = RValue_ToInt32(v.get());
    return true;
}

// Reads (value null) or writes through reference `self`.
bool AccessOnce(int32_t self, RValue* out, const RValue* value) {
    const DebugRef* r = DebugRefs_At(self);
    if (!r) return false;
    bool ok = false;
    if (r->left < 0) {
        QBObjectBase* owner = r->owner ? r->owner->Target() : nullptr;
        int32_t index = r->index;
        if (!owner || !Index(self, *r, &index)) return false;
        return value ? Variable_SetOnObject(owner, r->slot, index, value)
                     : Variable_GetFromObject(owner, r->slot, index, out);
    }
    LocalValue base;
    if (!Earlier(r->left, self) || !DebugRef_Get(r->left, base.get())) return false;
    const uint32_t kind = RValue_Kind(base.get());
    if (r->right >= 0 || kind == KIND_ARRAY) {
        int32_t index = r->index;
        if (kind != KIND_ARRAY || !Index(self, *r, &index)) return false;
        if (!value) return RValue_ReadArrayElement(out, base.get(), nullptr, index);
        // The element is written into the array the base reads (or its copy, when the array is
        // shared), which then goes back through the base.
        RValue_SetArrayElement(base.get(), value, nullptr, index);
        ok = DebugRef_Set(r->left, base.get());
    } else if (kind == KIND_OBJECT && base->obj) {
        ok = value ? Variable_SetOnObject(base->obj, r->slot, r->index, value)
                   : Variable_GetFromObject(base->obj, r->slot, r->index, out);
    } else if (kind == KIND_REF && uint32_t(uint64_t(base->i64) >> 32) == kRefTypeInstance) {
        ok = value ? Variable_SetOnTarget(base.get(), r->slot, r->index, value)
                   : Variable_GetFromTarget(base.get(), r->slot, r->index, out);
    }
    return ok;
}

// A getter or setter that throws makes the access fail; the overlay's frame goes on.
bool Access(int32_t self, RValue* out, const RValue* value) {
    bool ok = false;
    return Debug_Quietly([&] { ok = AccessOnce(self, out, value); }) && ok;
}

}  // namespace

int32_t DebugRefs_Create(const char* name, QBObjectBase* owner, int32_t slot, int32_t index) {
    auto* r = new DebugRef;
    r->owner = Hold(owner);
    r->slot = slot;
    r->index = index;
    r->label = Joined(name ? name : "", index);
    return Add(r);
}

int32_t DebugRefs_CreateIndexedByRef(const char* name, QBObjectBase* owner, int32_t slot, int32_t indexRef) {
    auto* r = new DebugRef;
    r->owner = Hold(owner);
    r->slot = slot;
    r->right = indexRef;
    r->label = std::string(name ? name : "") + "@" + LabelOf(indexRef);
    return Add(r);
}

int32_t DebugRefs_CreateElement(int32_t base, int32_t index) {
    auto* r = new DebugRef;
    r->left = base;
    r->index = index;
    r->label = Joined(LabelOf(base), index);
    return Add(r);
}

int32_t DebugRefs_CreateMember(int32_t base, int32_t slot, int32_t index) {
    auto* r = new DebugRef;
    r->left = base;
    r->slot = slot;
    r->index = index;
    r->label = Joined(LabelOf(base), index);
    return Add(r);
}

int32_t DebugRefs_CreateElementByRef(int32_t base, int32_t indexRef) {
    auto* r = new DebugRef;
    r->left = base;
    r->right = indexRef;
    r->label = LabelOf(base) + "@" + LabelOf(indexRef);
    return Add(r);
}

int32_t DebugRefs_Count() { return int32_t(Table().size()); }

const DebugRef* DebugRefs_At(int32_t ref) {
    return ref >= 0 && ref < DebugRefs_Count() ? Table()[size_t(ref)] : nullptr;
}

void DebugRefs_Reset() {
    for (DebugRef* r : Table()) {
        // A collector reset since the reference was made has freed its weak reference with the rest.
        if (r->owner && GC_IsRoot(r->owner)) GC_RemoveRoot(r->owner);
        delete r;
    }
    Table().clear();
}

bool DebugRef_Get(int32_t ref, RValue* out) {
    RValue_Release(out);
    RValue_InitUnset(out);
    if (Access(ref, out, nullptr)) return true;
    RValue_Release(out);
    RValue_InitUnset(out);
    return false;
}

// Variable access reports through the error raiser; here a report only makes the access fail.
bool Debug_Quietly(const std::function<void()>& f) {
    ErrorQuietScope quiet;
    try {
        f();
    } catch (const QBVHLException&) {
        return false;
    }
    return !quiet.Failed();
}

bool DebugRef_Set(int32_t ref, const RValue* value) { return Access(ref, nullptr, value); }
