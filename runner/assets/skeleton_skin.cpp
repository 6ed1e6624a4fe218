#include "runner/assets/skeleton_skin.h"

#include "platform/skeleton/skin.h"
#include "runner/core/gc.h"

// A collected script object over a kit skin (the data's, or one made by skeleton_skin_create).
CSkeletonSkin::CSkeletonSkin(spSkin* s, bool owns) : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET), skin(s), ownsSkin(owns) {
    GC_RegisterNew(this);
    kind = OBJECT_KIND_SKELETON_SKIN;
}

void CSkeletonSkin::GCFree(bool keepMemberMap) {
    QBObjectBase::GCFree(keepMemberMap);
    delete this;
}

void CSkeletonSkin::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    QBObjectBase::GCFreeOnThread(keepMemberMap, deferred);
    delete this;
}

// A skin made at run time dies with its object; the data's skins live with the data.
void CSkeletonSkin::ClearWeakRefs() {
    QBObjectBase::ClearWeakRefs();
    if (ownsSkin && skin) spSkin_dispose(skin);
    skin = nullptr;
}

// While a skeleton uses the object it stays rooted, even when no script holds it.
void CSkeletonSkin::AddUse() {
    if (uses_++ == 0) GC_AddRoot(this);
}

void CSkeletonSkin::DropUse() {
    if (uses_ > 0 && --uses_ == 0) GC_RemoveRoot(this);
}
