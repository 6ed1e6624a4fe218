// The skeleton built-ins over the calling instance's skins, attachments, slots, bones and bounds.
#include <string>
#include <vector>

#include "runner/assets/skeleton_animation.h"
#include "runner/assets/skeleton_builtin_args.h"
#include "runner/assets/skeleton_skin.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_draw_builtins.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/instance.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"

namespace {

// Full red, green and blue: the tint given to attachments whose caller supplies no colour, which
// leaves the image's own colours as they are.
constexpr uint32_t kWhite = 0xFFFFFF;

// The sprite an argument names (a reference or an index); null after the reader's report.
const CSprite* SpriteArg(const RValue* args, int argc, int i) {
    return Sprite_Get(Arg_GetRefIndex(args, argc, i, kRefTypeSprite, Sprite_Count(), nullptr));
}

// The skin by name, or a skin object (which the skeleton then uses); 1, or -1 without a skeleton.
// A skin object leaves -1 as the result.
BUILTIN_HANDLER(F_SkeletonSkinSet) {
    // SkeletonArg_Own gives the calling instance's skeleton, or null. The handlers below share
    // this pattern: fetch it, set the failure result, then return early or fill in the real
    // result.
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, -1);
    if (!k) return;
    // The count is checked before args[0] is touched, and the object's kind before the cast,
    // because the static_cast itself verifies nothing. Any other value falls through and is read
    // as a skin name.
    if (argc > 0 && RValue_Kind(&args[0]) == KIND_OBJECT && args[0].obj &&
        args[0].obj->kind == OBJECT_KIND_SKELETON_SKIN) {
        k->SetSkinObject(static_cast<CSkeletonSkin*>(args[0].obj));
        return;
    }
    k->SetSkin(Arg_GetString(args, argc, 0));
    RValue_AssignReal(result, 1);
}

// Without a skeleton the script gets an empty string rather than -1, so the result is a string in
// both cases.
BUILTIN_HANDLER(F_SkeletonSkinGet) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignString(result, k ? k->GetSkinName() : "");
}

// skeleton_skin_create(name, skins): a skin object combining the named skins; elements that are
// not strings are reported and skipped.
BUILTIN_HANDLER(F_SkeletonSkinCreate) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    // Undefined is set first, so each early return below leaves it as the result.
    SkeletonResult_Undefined(result);
    const RValue* names = argc > 1 ? &args[1] : nullptr;
    // The arguments are checked before the skeleton is, so a wrong type is reported even when the
    // calling instance has no skeleton.
    if (!names || RValue_Kind(names) != KIND_ARRAY) {
        Error_Raise("skeleton_skin_create argument 2 incorrect type (%s) expecting an Array",
                    names ? RValue_KindName(names) : "undefined");
        return;
    }
    std::vector<std::string> skins;
    const RValueArray* a = names->arr;
    // An array value with no storage counts as empty. With ["a", 5, "b"], element 1 is reported
    // and the skin is built from "a" and "b".
    for (int32_t i = 0; a && i < a->length; ++i) {
        const RValue* e = &a->elements[i];
        if (RValue_Kind(e) != KIND_STRING) {
            Error_Raise("skeleton_skin_create argument 2 [array element %d] incorrect type (%s) expecting a String", i,
                        RValue_KindName(e));
            continue;
        }
        skins.push_back(RValueString_Text(e->str));
    }
    if (!k) return;
    CSkeletonSkin* skin = k->CreateSkin(Arg_GetString(args, argc, 0), skins);
    // The result already holds undefined, so it is released before the object is initialised into
    // it.
    RValue_Release(result);
    RValue_InitObject(result, skin);
}

// skeleton_attachment_set(slot, attachment): a name, -1 for none, or a sprite, which becomes an
// attachment of the sprite's name (made at its origin the first time).
BUILTIN_HANDLER(F_SkeletonAttachmentSet) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, -1);
    if (!k) return;
    const std::string slot = Arg_GetString(args, argc, 0);
    const RValue* v = argc > 1 ? &args[1] : nullptr;
    // A missing second argument counts as undefined, which is neither text nor number, and so ends
    // up in the sprite branch.
    const uint32_t kind = v ? RValue_Kind(v) : KIND_UNDEFINED;
    std::string name;
    bool none = false;
    // The kind decides the meaning: the string "-1" is an attachment name, the number -1 empties
    // the slot, and the number 5 is sprite index 5. The -1 test has to come before the sprite
    // branch, which would otherwise look it up as a sprite index.
    if (kind == KIND_STRING) {
        name = RValueString_Text(v->str);
    } else if ((kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64) && RValue_ToReal(v) == -1) {
        none = true;
    } else {
        const CSprite* s = SpriteArg(args, argc, 1);
        if (!s) return;
        // The sprite's name doubles as the attachment's name, which is how a later call with the
        // same sprite finds what this one made.
        name = s->name ? s->name : "";
        // Creation is skipped when the slot already finds an attachment of this name, so repeated
        // calls reuse it. A new one takes frame 0, the sprite's origin as its position, scale 1,
        // angle 0, white and full alpha.
        if (!k->FindAttachment(slot.c_str(), name.c_str(), false))
            k->CreateAttachment(name.c_str(), s, 0, float(s->xOrigin), float(s->yOrigin), 1, 1, 0, kWhite, 1, false);
    }
    // A null name stands for no attachment, which differs from an empty name. The outcome of
    // SetAttachment is not examined, so 1 means that the request was made.
    k->SetAttachment(slot.c_str(), none ? nullptr : name.c_str(), false);
    RValue_AssignReal(result, 1);
}

// An empty string is the answer when the calling instance has no skeleton.
BUILTIN_HANDLER(F_SkeletonAttachmentGet) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignString(result, k ? k->GetAttachmentName(Arg_GetString(args, argc, 0)) : "");
}

// Which member of the create and replace family is called.
struct AttachmentCall {
    bool coloured = false;  // takes colour and alpha as arguments 8 and 9
    bool replace = false;   // an attachment of the name may already exist and is replaced
};

// The create and replace family: (name, sprite, frame, x, y, xscale, yscale, angle[, colour, alpha]).
void CreateAttachment(RValue* result, QBObjectBase* self, int argc, RValue* args, AttachmentCall call) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, -1);
    if (!k) return;
    // A std::string copy keeps the name independent of the argument reads that follow.
    const std::string name = Arg_GetString(args, argc, 0);
    const CSprite* s = SpriteArg(args, argc, 1);
    const int frame = Arg_GetInt32(args, argc, 2);
    // An unknown sprite or a negative frame ends the call quietly with -1, while a sprite of the
    // wrong type also prints a console line below.
    if (!s || frame < 0) return;
    if (s->spriteType != SPRITE_TYPE_BITMAP) {
        Console_Printf("ERROR: Sprite '%s' is not valid for use as an attachment (must be a bitmap)\n",
                       s->name ? s->name : "");
        return;
    }
    // Arguments 8 and 9 are read just for the coloured forms. In the plain forms, extra arguments
    // there are ignored and the attachment is white and opaque.
    const uint32_t colour = call.coloured ? Arg_GetUInt32(args, argc, 8) : kWhite;
    const float alpha = call.coloured ? Arg_GetFloat(args, argc, 9) : 1.0f;
    // The script sees 1 only if the skeleton accepted the attachment; a refusal keeps the -1 set
    // at the start.
    if (k->CreateAttachment(name.c_str(), s, frame, Arg_GetFloat(args, argc, 3), Arg_GetFloat(args, argc, 4),
                            Arg_GetFloat(args, argc, 5), Arg_GetFloat(args, argc, 6), Arg_GetFloat(args, argc, 7),
                            colour, alpha, call.replace))
        RValue_AssignReal(result, 1);
}

// The four handlers differ in nothing but the two flags; an empty initialiser means uncoloured and
// not replacing.
BUILTIN_HANDLER(F_SkeletonAttachmentCreate) { CreateAttachment(result, self, argc, args, {}); }
BUILTIN_HANDLER(F_SkeletonAttachmentCreateColour) { CreateAttachment(result, self, argc, args, {.coloured = true}); }
BUILTIN_HANDLER(F_SkeletonAttachmentReplace) { CreateAttachment(result, self, argc, args, {.replace = true}); }
BUILTIN_HANDLER(F_SkeletonAttachmentReplaceColour) {
    CreateAttachment(result, self, argc, args, {.coloured = true, .replace = true});
}

// The result is undefined whether or not something was destroyed. An unknown name shows up as a
// debug console line, and a missing skeleton is passed over in silence.
BUILTIN_HANDLER(F_SkeletonAttachmentDestroy) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    SkeletonResult_Undefined(result);
    const char* name = Arg_GetString(args, argc, 0);
    if (k && !k->DestroyAttachment(name))
        Console_PrintfDebug("skeleton_attachment_destroy: Attempted to destroy non-existant attachment '%s'\n", name);
}

// There are three outcomes: true, false, or undefined when there is no skeleton to ask. The null
// slot means that the search is not tied to a slot, unlike the lookup in skeleton_attachment_set.
BUILTIN_HANDLER(F_SkeletonAttachmentExists) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    SkeletonResult_Undefined(result);
    if (k) SkeletonResult_Bool(result, k->FindAttachment(nullptr, Arg_GetString(args, argc, 0), true) != nullptr);
}

// Whether drawing the instance also outlines its bounding polygons.
BUILTIN_HANDLER(F_SkeletonCollisionDrawSet) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, -1);
    if (!k) return;
    // The flag is stored on the skeleton, so it holds for later draws until it is set again.
    k->drawCollision = Arg_GetBool(args, argc, 0);
    RValue_AssignReal(result, 1);
}

// The bone built-ins: (bone, ds_map) -> 1 or 0, -1 without skeleton.
template <bool (*Op)(CSkeletonAnimation*, const CInstance*, const char*, int32_t)>
void Bone(RValue* result, QBObjectBase* self, int argc, RValue* args) {
    // Op is a template argument, so each bone built-in is its own instantiation of this body. The
    // instance is fetched along with the skeleton because the state operations need both.
    CInstance* instance = nullptr;
    CSkeletonAnimation* k = SkeletonArg_Own(self, &instance);
    RValue_AssignReal(result, -1);
    // Keeping -1 for a missing skeleton lets a script tell it from 0, which means that the
    // operation itself returned false, for example for a bone it could not serve.
    if (k) RValue_AssignReal(result, Op(k, instance, Arg_GetString(args, argc, 0), Arg_GetInt32(args, argc, 1)) ? 1 : 0);
}
// These adapters give four member functions the one signature that Bone's parameter demands. The
// data pair drops the instance, while the state pair passes it on.
bool DataGet(CSkeletonAnimation* k, const CInstance*, const char* b, int32_t m) { return k->GetBoneData(b, m); }
bool DataSet(CSkeletonAnimation* k, const CInstance*, const char* b, int32_t m) { return k->SetBoneData(b, m); }
bool StateGet(CSkeletonAnimation* k, const CInstance* i, const char* b, int32_t m) { return k->GetBoneState(i, b, m); }
bool StateSet(CSkeletonAnimation* k, const CInstance* i, const char* b, int32_t m) { return k->SetBoneState(i, b, m); }

BUILTIN_HANDLER(F_SkeletonBoneDataGet) { Bone<DataGet>(result, self, argc, args); }
BUILTIN_HANDLER(F_SkeletonBoneDataSet) { Bone<DataSet>(result, self, argc, args); }
BUILTIN_HANDLER(F_SkeletonBoneStateGet) { Bone<StateGet>(result, self, argc, args); }
BUILTIN_HANDLER(F_SkeletonBoneStateSet) { Bone<StateSet>(result, self, argc, args); }

// skeleton_slot_colour_set(slot, colour, alpha).
BUILTIN_HANDLER(F_SkeletonSlotColourSet) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, -1);
    if (!k) return;
    const char* slot = Arg_GetString(args, argc, 0);
    // Colour and alpha are stored by separate calls on the same slot. Neither outcome is examined,
    // so 1 says that a skeleton was present, not that the slot name matched.
    k->SetSlotColour(slot, Arg_GetUInt32(args, argc, 1));
    k->SetSlotAlpha(slot, Arg_GetFloat(args, argc, 2));
    RValue_AssignReal(result, 1);
}

// The colour is widened to a real, the type scripts receive; -1 marks a missing skeleton.
BUILTIN_HANDLER(F_SkeletonSlotColourGet) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, k ? double(k->GetSlotColour(Arg_GetString(args, argc, 0))) : -1.0);
}

BUILTIN_HANDLER(F_SkeletonSlotAlphaGet) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, k ? double(k->GetSlotAlpha(Arg_GetString(args, argc, 0))) : -1.0);
}

// The instance's slots as maps appended to the list; -1 without a skeleton or a list.
BUILTIN_HANDLER(F_SkeletonSlotDataInstance) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, -1);
    const int32_t list = Arg_GetInt32(args, argc, 0);
    // The lookup serves as an existence check alone: GetSlotStates takes the list's index, not the
    // pointer.
    if (!k || !DsList_Lookup(list)) return;
    k->GetSlotStates(list);
    RValue_AssignReal(result, 1);
}

// [left, top, right, bottom] of the last pose; zeros without polygons.
BUILTIN_HANDLER(F_SkeletonGetMinmax) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    float box[4] = {0, 0, 0, 0};
    // When GetBounds returns false the box is cleared again, so nothing it may have written before
    // failing reaches the script. With no skeleton the initial zeros stand, and the result has
    // four elements in each case.
    if (k && !k->GetBounds(&box[0], &box[1], &box[2], &box[3])) box[0] = box[1] = box[2] = box[3] = 0;
    SkeletonResult_Array(result, {{box[0], nullptr}, {box[1], nullptr}, {box[2], nullptr}, {box[3], nullptr}});
}

// No skeleton and a skeleton without polygons both give 0, so a loop counting up to this result
// needs no separate test.
BUILTIN_HANDLER(F_SkeletonGetNumBounds) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, k ? k->GetNumBounds() : 0);
}

// [vertex count, name, x0, y0, x1, y1, ...] of polygon n; [0, ""] when there is none.
BUILTIN_HANDLER(F_SkeletonGetBounds) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    std::string name;
    std::vector<float> vertices;
    // The requested index goes to GetBoundsPolygon unchecked, and its false return covers an index
    // with no polygon. The fallback array keeps the count and name positions, so a script can read
    // element 0 without testing the length.
    if (!k || !k->GetBoundsPolygon(Arg_GetInt32(args, argc, 0), &name, &vertices)) {
        SkeletonResult_Array(result, {{0, nullptr}, {0, ""}});
        return;
    }
    // Vertices arrive as a flat run of x, y pairs, hence the halving: a triangle has 6 floats,
    // gives a count of 3 and makes an array of 8 elements. An item with a null text is a number.
    // `name` must outlive `items`, which holds a pointer into its text.
    std::vector<SkeletonItem> items{{double(vertices.size() / 2), nullptr}, {0, name.c_str()}};
    for (float v : vertices) items.push_back({v, nullptr});
    SkeletonResult_Array(result, items);
}

// Its result is the number of slots found (the slots are in the list).
BUILTIN_HANDLER(F_SkeletonFindSlot) {
    CInstance* instance = nullptr;
    CSkeletonAnimation* k = SkeletonArg_Own(self, &instance);
    // The failure value is 0 rather than -1, so a missing skeleton, a missing list and a point
    // that hits no slot look alike to the script.
    RValue_AssignReal(result, 0);
    if (!k) return;
    const int32_t list = Arg_GetInt32(args, argc, 2);
    if (!DsList_Lookup(list)) return;
    // The search runs on the skeleton data of the instance's current sprite, and `k` merely gates
    // the call. `instance` is used without a test of its own, so this relies on SkeletonArg_Own
    // filling it whenever it returns a skeleton.
    const CSprite* s = Sprite_Get(instance->spriteIndex);
    if (!s || !s->skeletonData) return;
    // The pose is given by the instance's own frame, position, scale and angle. The script's
    // arguments 0 and 1 are the point to test, and the slots found there go into the list.
    const int found = s->skeletonData->FindSlotsAt(
        instance, nullptr, nullptr, instance->GetImageIndex(), instance->x, instance->y, instance->imageXScale,
        instance->imageYScale, instance->imageAngle, Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1), list);
    RValue_AssignReal(result, found);
}

}  // namespace

// The rows exist already (the skeleton family's table); their handlers are put in here.
void SkeletonParts_FillRows() {
    Builtin_ReplaceHandler("skeleton_skin_set", F_SkeletonSkinSet);
    Builtin_ReplaceHandler("skeleton_skin_get", F_SkeletonSkinGet);
    Builtin_ReplaceHandler("skeleton_skin_create", F_SkeletonSkinCreate);
    Builtin_ReplaceHandler("skeleton_attachment_set", F_SkeletonAttachmentSet);
    Builtin_ReplaceHandler("skeleton_attachment_get", F_SkeletonAttachmentGet);
    Builtin_ReplaceHandler("skeleton_attachment_create", F_SkeletonAttachmentCreate);
    Builtin_ReplaceHandler("skeleton_attachment_create_colour", F_SkeletonAttachmentCreateColour);
    // Where a name contains "colour", the "color" spelling is a row of its own with the same
    // handler; a handler changed for one spelling has to be changed for the other.
    Builtin_ReplaceHandler("skeleton_attachment_create_color", F_SkeletonAttachmentCreateColour);
    Builtin_ReplaceHandler("skeleton_attachment_replace", F_SkeletonAttachmentReplace);
    Builtin_ReplaceHandler("skeleton_attachment_replace_colour", F_SkeletonAttachmentReplaceColour);
    Builtin_ReplaceHandler("skeleton_attachment_replace_color", F_SkeletonAttachmentReplaceColour);
    Builtin_ReplaceHandler("skeleton_attachment_destroy", F_SkeletonAttachmentDestroy);
    Builtin_ReplaceHandler("skeleton_attachment_exists", F_SkeletonAttachmentExists);
    Builtin_ReplaceHandler("skeleton_collision_draw_set", F_SkeletonCollisionDrawSet);
    Builtin_ReplaceHandler("skeleton_bone_data_get", F_SkeletonBoneDataGet);
    Builtin_ReplaceHandler("skeleton_bone_data_set", F_SkeletonBoneDataSet);
    Builtin_ReplaceHandler("skeleton_bone_state_get", F_SkeletonBoneStateGet);
    Builtin_ReplaceHandler("skeleton_bone_state_set", F_SkeletonBoneStateSet);
    Builtin_ReplaceHandler("skeleton_slot_colour_set", F_SkeletonSlotColourSet);
    Builtin_ReplaceHandler("skeleton_slot_color_set", F_SkeletonSlotColourSet);
    Builtin_ReplaceHandler("skeleton_slot_colour_get", F_SkeletonSlotColourGet);
    Builtin_ReplaceHandler("skeleton_slot_color_get", F_SkeletonSlotColourGet);
    Builtin_ReplaceHandler("skeleton_slot_alpha_get", F_SkeletonSlotAlphaGet);
    Builtin_ReplaceHandler("skeleton_slot_data_instance", F_SkeletonSlotDataInstance);
    Builtin_ReplaceHandler("skeleton_get_minmax", F_SkeletonGetMinmax);
    Builtin_ReplaceHandler("skeleton_get_num_bounds", F_SkeletonGetNumBounds);
    Builtin_ReplaceHandler("skeleton_get_bounds", F_SkeletonGetBounds);
    Builtin_ReplaceHandler("skeleton_find_slot", F_SkeletonFindSlot);
}
