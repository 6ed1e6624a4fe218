// A live skeleton's skin objects: skins game code combined from the data's skins.
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skin.h"
#include "runner/assets/skeleton_animation.h"
#include "runner/assets/skeleton_skin.h"
#include "runner/core/base/console.h"

void CSkeletonAnimation::DropSkinObject() {
    if (!skinObject) return;
    // The skin comes off the skeleton before the use is dropped: the last DropUse unroots the
    // object, and its collection disposes a skin it owns.
    if (skeleton) spSkeleton_setSkin(skeleton, nullptr);
    skinObject->DropUse();
    skinObject = nullptr;
}

void CSkeletonAnimation::SetSkinObject(CSkeletonSkin* object) {
    // A null object changes nothing, so it does not clear the skin; nor does a skin already shown,
    // which leaves the slots as they are.
    if (!skeleton || !object || (object->skin && object->skin == skeleton->skin)) return;
    DropSkinObject();
    object->AddUse();
    skinObject = object;
    spSkeleton_setSkin(skeleton, object->skin);
    SetSlotsToSetupPose();
}

CSkeletonSkin* CSkeletonAnimation::CreateSkin(const char* name, const std::vector<std::string>& skins) {
    spSkin* skin = spSkin_create(name ? name : "");
    for (const std::string& n : skins) {
        // Without data each name counts as not found, so the result can be an empty skin.
        if (const spSkin* found = data ? spSkeletonData_findSkin(data, n.c_str()) : nullptr)
            spSkin_addSkin(skin, found);
        else
            Console_PrintfDebug("Skin %s not found in skeleton\n", n.c_str());
    }
    // The object owns the new skin; no use roots it until SetSkinObject.
    return new CSkeletonSkin(skin, true);
}

const char* CSkeletonAnimation::GetSkinName() const {
    return skeleton && skeleton->skin ? skeleton->skin->name.c_str() : "";
}
