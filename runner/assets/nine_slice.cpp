#include "runner/assets/nine_slice.h"

#include "runner/assets/sprite.h"
#include "runner/core/gc.h"

CNineSliceData::CNineSliceData() : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET) {
    GC_RegisterNew(this);
    kind = OBJECT_KIND_NINESLICE;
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

Sprite_GCProxy::Sprite_GCProxy(CSprite* sprite) : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET), m_sprite(sprite) {
    GC_RegisterNew(this);
    kind = OBJECT_KIND_CONTAINER;
    GC_AddRoot(this);
}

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
