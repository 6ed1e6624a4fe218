#pragma once
// A skin game code builds from several of a skeleton's skins (skeleton_skin_create). Skeletons that
// show it hold references; while any does, the collector keeps it.
#include "runner/core/object.h"

struct spSkin;

class CSkeletonSkin : public QBObjectBase {
public:
    CSkeletonSkin(spSkin* skin, bool ownsSkin);
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;
    void ClearWeakRefs() override;

    // The first reference roots the object, dropping the last one lets it go.
    void AddUse();
    void DropUse();

    spSkin* skin = nullptr;  // the kit's skin
    bool ownsSkin = false;   // a skin made at run time, disposed with the object (not the data's)

private:
    int uses_ = 0;  // animations using the object: rooted for the collector while above 0
};
