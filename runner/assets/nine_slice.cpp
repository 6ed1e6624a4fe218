#include "runner/assets/nine_slice.h"

#include <iterator>

#include "runner/assets/assets_state.h"
#include "runner/assets/sprite.h"
#include "runner/core/base/console.h"
#include "runner/core/gc.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"

namespace {

constexpr int32_t kModes = 5;

// The property accessors are shared by any object; only a nine-slice object answers.
CNineSliceData* AsNineSlice(QBObjectBase* self) {
    return Object_Kind(self) == OBJECT_KIND_NINESLICE ? static_cast<CNineSliceData*>(self) : nullptr;
}

// The index of an access: a getter's args[0], a setter's args[1]; ARRAY_INDEX_WHOLE for none.
int32_t IndexOf(const RValue* args, int at) {
    return args && RValue_Kind(&args[at]) == KIND_INT64 ? int32_t(args[at].i64) : ARRAY_INDEX_WHOLE;
}

// The border and switch properties are plain numbers: an index is an error.
bool RefuseIndex(const RValue* args, int at) {
    if (IndexOf(args, at) == ARRAY_INDEX_WHOLE) return false;
    Error_Raise("trying to index a property which is not an array");
    return true;
}

// A number result in place of whatever the result held.
void Real(RValue* result, double value) {
    RValue_Release(result);
    result->flags = 0;
    result->real = value;
    result->kind = KIND_NUMBER;
}

// The four border widths, read and written as whole pixels; a write invalidates the drawing cache.
template <int32_t CNineSliceData::*F>
void GetBorder(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CNineSliceData* n = AsNineSlice(self);
    if (n && !RefuseIndex(args, 0)) Real(result, n->*F);
}
template <int32_t CNineSliceData::*F>
void SetBorder(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CNineSliceData* n = AsNineSlice(self);
    if (!n || RefuseIndex(args, 1)) return;
    n->*F = RValue_ToInt32(&args[0]);
    n->dirty = true;
}

void GetEnabled(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CNineSliceData* n = AsNineSlice(self);
    if (n && !RefuseIndex(args, 0)) Real(result, n->enabled ? 1 : 0);
}
// The switch alone leaves the drawing cache valid.
void SetEnabled(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CNineSliceData* n = AsNineSlice(self);
    if (n && !RefuseIndex(args, 1)) n->enabled = RValue_ToBool(&args[0]);
}

// tileMode is an array of five: the four edges, then the centre.
bool ModeIndexInRange(int32_t i) {
    if (i >= 0 && i < kModes) return true;
    Error_Raise("trying to access index %d from an array with %d elements", i, kModes);
    return false;
}

void GetTileMode(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CNineSliceData* n = AsNineSlice(self);
    if (!n) return;
    const int32_t i = IndexOf(args, 0);
    if (i != ARRAY_INDEX_WHOLE) {
        if (ModeIndexInRange(i)) Real(result, n->tileMode[i]);
        return;
    }
    RValue_Release(result);
    result->arr = RValueArray::Create();
    result->flags = 0;
    result->kind = KIND_ARRAY;
    for (int32_t k = kModes - 1; k >= 0; --k) {
        RValue e{};
        e.real = n->tileMode[k];
        e.kind = KIND_NUMBER;
        RValue_SetArrayElement(result, &e, nullptr, k);
    }
}

// An element write is stored unchecked (it draws like one copy); a whole array is checked.
void SetTileMode(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CNineSliceData* n = AsNineSlice(self);
    if (!n) return;
    const int32_t i = IndexOf(args, 1);
    if (i != ARRAY_INDEX_WHOLE) {
        if (!ModeIndexInRange(i)) return;
        n->tileMode[i] = RValue_ToInt32(&args[0]);
        n->dirty = true;
        return;
    }
    const RValue* value = &args[0];
    if (RValue_Kind(value) != KIND_ARRAY || !value->arr) return;
    const RValueArray* a = value->arr;
    if (a->length > 0 && !a->elements) return Error_Raise("Invalid array passed to tilemode property");
    if (a->length < kModes)
        return Error_Raise("Array passed to tilemode property is too small - should have %d elements", kModes);
    for (int32_t k = 0; k < kModes; ++k) {
        int32_t mode = RValue_ToInt32(&a->elements[k]);
        if (mode < NINESLICE_STRETCH || mode > NINESLICE_HIDE) {
            Console_PrintfDebug("Invalid mode (%d) passed to tilemode property in nineslice, defaulting to stretch mode\n",
                                mode);
            mode = NINESLICE_STRETCH;
        }
        n->tileMode[k] = mode;
    }
    n->dirty = true;
}

#define NINE_ROW(name, get, set) {name, reinterpret_cast<void*>(get), reinterpret_cast<void*>(set)}
const NativeClassMethod kProperties[] = {
    NINE_ROW("left", GetBorder<&CNineSliceData::left>, SetBorder<&CNineSliceData::left>),
    NINE_ROW("top", GetBorder<&CNineSliceData::top>, SetBorder<&CNineSliceData::top>),
    NINE_ROW("right", GetBorder<&CNineSliceData::right>, SetBorder<&CNineSliceData::right>),
    NINE_ROW("bottom", GetBorder<&CNineSliceData::bottom>, SetBorder<&CNineSliceData::bottom>),
    NINE_ROW("enabled", GetEnabled, SetEnabled),
    NINE_ROW("tilemode", GetTileMode, SetTileMode),
};
#undef NINE_ROW

}  // namespace

NineSliceCache::~NineSliceCache() {
    VH_FREE(positions);
    VH_FREE(uvs);
}

// A collected script object of the "NineSlice" class (its prototype made by the first one).
CNineSliceData::CNineSliceData() : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET) {
    GC_RegisterNew(this);
    kind = OBJECT_KIND_NINESLICE;
    InitNativeClass(&Assets_State().nineSlicePrototype, "NineSlice", "NineSlicePrototype", kProperties,
                    int(std::size(kProperties)));
}

void CNineSliceData::GCFree(bool keepMemberMap) {
    ClearWeakRefs();
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void CNineSliceData::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}

// A root while the sprite holds a nine-slice object: sprites are not collected objects themselves.
Sprite_GCProxy::Sprite_GCProxy(CSprite* sprite) : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET), m_sprite(sprite) {
    GC_RegisterNew(this);
    kind = OBJECT_KIND_CONTAINER;
    GC_AddRoot(this);
}

// Marks the nine-slice object the sprite holds now (it may have been replaced since).
bool Sprite_GCProxy::GCMark(uint32_t* bitmap, int bits) {
    if (!QBObjectBase::GCMark(bitmap, bits)) return false;
    if (m_sprite && m_sprite->nineSlice) GC_PushMark(m_sprite->nineSlice, false);
    return true;
}

void Sprite_GCProxy::GCFree(bool keepMemberMap) {
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void Sprite_GCProxy::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}

void Sprite_GCProxy::Drop() {
    m_sprite = nullptr;
    GC_RemoveRoot(this);
}
