// The skeleton sprite built-ins that list names into a ds_list: skeleton_animation_list,
// skeleton_skin_list, skeleton_bone_list, skeleton_slot_list and skeleton_slot_data.
#include <string>
#include <vector>

#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite_draw_builtins.h"

#include "platform/skeleton/animation.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skin.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/core/runtime_errors.h"

namespace {

// The skeleton data of the first argument's sprite, with the list of the second; a sprite that is not
// a skeleton raises its error before the list is looked at. False: nothing to do.
bool Arguments(const RValue* args, int argc, const char* notSkeleton, const spSkeletonData** data, CDS_List** list) {
    // An argument that resolves to no sprite leaves `s` null and takes the same path as a bitmap
    // sprite: the caller's text is raised and neither output is written.
    const CSprite* s = Sprite_Get(Arg_GetRefIndex(args, argc, 0, kRefTypeSprite, Sprite_Count(), nullptr));
    if (!s || s->spriteType != SPRITE_TYPE_SKELETON) {
        Error_RaiseText(notSkeleton);
        return false;
    }
    *list = DsList_Lookup(Arg_GetInt32(args, argc, 1));
    *data = s->skeletonData ? s->skeletonData->data : nullptr;
    // True promises a list but not data: a sprite of the skeleton type can have no skeletonData,
    // and then `*data` is null. Callers have to test it themselves, and the two kinds of caller
    // treat that case differently.
    return *list != nullptr;
}

// The text is wrapped in a temporary value because the list stores RValues. The temporary owns its
// string, so it is destroyed here, and not before Add has read it.
void AppendText(CDS_List* list, const std::string& text) {
    RValue v{};
    RValue_InitString(&v, text.c_str());
    list->Add(&v);
    RValue_Destroy(&v);
}

// `items` is a pointer to member that picks which vector of the skeleton data is walked, and T is
// deduced from it, so one body serves animations, skins, bones and slots. An element type needs no
// more than a `name` string.
template <typename T>
void ListNames(RValue* result, const RValue* args, int argc, const char* notSkeleton,
               const std::vector<T*> spSkeletonData::*items) {
    // The result stays -1 on success as well; the names in the list are the real output.
    RValue_AssignReal(result, -1);
    const spSkeletonData* data = nullptr;
    CDS_List* list = nullptr;
    // The list is tested before the data, and either one missing ends the call with the list
    // untouched.
    if (!Arguments(args, argc, notSkeleton, &data, &list) || !data) return;
    // Names go in after whatever the list already holds, since nothing here clears it: listing 3
    // skins twice into one list adds 6 entries.
    for (const T* item : data->*items) AppendText(list, item->name);
}

BUILTIN_HANDLER(F_SkeletonAnimationList) {
    ListNames(result, args, argc, "skeleton_animation_list: Sprite is not a Skeleton", &spSkeletonData::animations);
}
BUILTIN_HANDLER(F_SkeletonSkinList) {
    ListNames(result, args, argc, "skeleton_skin_list: Sprite is not a Skeleton", &spSkeletonData::skins);
}
BUILTIN_HANDLER(F_SkeletonBoneList) {
    ListNames(result, args, argc, "skeleton_bone_list: Sprite is not a Skeleton", &spSkeletonData::bones);
}
BUILTIN_HANDLER(F_SkeletonSlotList) {
    ListNames(result, args, argc, "skeleton_slot_list: Sprite is not a Skeleton", &spSkeletonData::slots);
}

// One map per slot, in slot order: its name, its bone's and its setup attachment's (or "(none)").
BUILTIN_HANDLER(F_SkeletonSlotData) {
    RValue_AssignReal(result, -1);
    const spSkeletonData* data = nullptr;
    CDS_List* list = nullptr;
    if (!Arguments(args, argc, "skeleton_slot_map: Sprite is not a Skeleton", &data, &list)) return;
    // Without data the loop runs over an empty vector, so the call still ends with 1, where
    // ListNames would leave -1. The conditional yields a temporary vector of pointers that lives
    // until the loop ends; the slots themselves are not copied.
    for (const spSlotData* slot : data ? data->slots : std::vector<spSlotData*>{}) {
        const std::string& attachment = slot->attachmentName;
        // Each entry is a key, a number and a text; with a text given, the number is a filler 0.
        const int32_t map = DsMap_CreateFromList({{"name", 0, slot->name.c_str()},
                                                  {"bone", 0, slot->boneData->name.c_str()},
                                                  {"attachment", 0, attachment.empty() ? "(none)" : attachment.c_str()}});
        RValue v{};
        // The list receives the map's index as a plain number, and nothing here destroys the map
        // afterwards. A real owns no storage, so `v` needs no RValue_Destroy, unlike the string in
        // AppendText.
        RValue_AssignReal(&v, map);
        list->Add(&v);
    }
    RValue_AssignReal(result, 1);
}

}  // namespace

// Each name given here has to match that of a row in the built-in table, since the call replaces a
// handler.
void SkeletonLists_FillRows() {
    Builtin_ReplaceHandler("skeleton_animation_list", F_SkeletonAnimationList);
    Builtin_ReplaceHandler("skeleton_skin_list", F_SkeletonSkinList);
    Builtin_ReplaceHandler("skeleton_bone_list", F_SkeletonBoneList);
    Builtin_ReplaceHandler("skeleton_slot_list", F_SkeletonSlotList);
    Builtin_ReplaceHandler("skeleton_slot_data", F_SkeletonSlotData);
}
