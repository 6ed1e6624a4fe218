// sprite_get_info: a new struct describing a sprite, its members in a fixed order scripts may list.
#include "platform/skeleton/bone.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/animation.h"
#include "platform/skeleton/skin.h"
#include "platform/skeleton/slot.h"
#include "runner/assets/nine_slice.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_draw_builtins.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gc.h"
#include "runner/core/object.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_real_array.h"
#include "runner/core/sprite_facts.h"
#include "runner/core/struct_members.h"
#include "runner/gfx/texture_table.h"

namespace {

// Struct members set without the struct's setter rules (the structs are new).
void SetReal(QBObjectBase* o, const char* name, double value) { o->SetMemberReal(name, value, 0); }
// Integers are stored as reals, since scripts keep numbers as doubles; an int fits a double
// exactly, so nothing is rounded.
void SetInt(QBObjectBase* o, const char* name, int value) { o->SetMemberReal(name, value, 0); }
void SetBool(QBObjectBase* o, const char* name, bool value) { o->SetMemberBool(name, value, 0); }
// The member is created with the value undefined rather than left out, so a script that lists the
// struct's members still finds it.
void SetUndefined(QBObjectBase* o, const char* name) {
    LocalValue v;
    v->kind = KIND_UNDEFINED;
    Struct_SetMember(o, name, v.get());
}

// One struct per frame with its entry's fields; an empty list is the number 0.
void SetFrames(QBObjectBase* info, const CSprite& s) {
    LocalValue frames;
    RValue_AssignReal(frames.get(), 0);
    // Counting down lets the first write set the array's length: with 3 frames, index 2 is written
    // first, then 1 and 0 fall inside it.
    for (int32_t f = s.numFrames - 1; f >= 0; --f) {
        // The entry list may be missing or shorter than the frame count, so both are tested before
        // indexing. With 4 frames and 2 entries, frames 3 and 2 are skipped and the array ends up
        // with 2 elements.
        const TexturePageEntry* e = s.tpes && f < s.numTPEs ? s.tpes[f] : nullptr;
        if (!e) continue;
        LocalValue frame;
        QBObjectBase* fo = Struct_NewInto(frame.get());
        {
            // The scope covers only the filling of this frame's struct and closes before the
            // struct is stored in the list below.
            GCContextScope scope(fo);
            const struct {
                const char* name;
                int value;
            } fields[] = {{"x", e->x}, {"y", e->y}, {"w", e->w}, {"h", e->h}, {"x_offset", e->x_offset},
                          {"y_offset", e->y_offset}, {"crop_width", e->crop_width}, {"crop_height", e->crop_height},
                          {"original_width", e->original_width}, {"original_height", e->original_height},
                          {"texture", e->texture}};
            // Members are set in table order, so reordering the table reorders what a script
            // lists.
            for (const auto& field : fields) SetInt(fo, field.name, field.value);
        }
        // The element's index is the frame number, not a running count, so a skipped frame does
        // not shift the others.
        RValue_SetArrayElement(frames.get(), frame.get(), nullptr, f);
    }
    Struct_SetMember(info, "frames", frames.get());
}

void SetText(QBObjectBase* o, const char* name, const std::string& text) {
    LocalValue v;
    RValue_AssignString(v.get(), text.c_str());
    Struct_SetMember(o, name, v.get());
}

// An array of count elements that fill writes (last first, so it is sized once); with none, the
// number 0 unless empty arrays are wanted.
template <typename Fill>
void SetList(QBObjectBase* o, const char* name, size_t count, bool emptyArray, Fill fill) {
    LocalValue list;
    // This starting value is what the member keeps when count is 0, because the loop then never
    // runs; otherwise the first element written turns it into a filled array.
    if (emptyArray) RValue_MakeRealArray(list.get(), nullptr, 0);
    else RValue_AssignReal(list.get(), 0);
    // The test comes before the decrement, so the unsigned index never wraps inside the body:
    // count 3 gives 2, 1, 0.
    for (size_t i = count; i-- > 0;) {
        // A fresh value each turn keeps one element's contents from reaching the next.
        LocalValue element;
        fill(i, element.get());
        RValue_SetArrayElement(list.get(), element.get(), nullptr, int32_t(i));
    }
    Struct_SetMember(o, name, list.get());
}

// Works for any list of pointers to things with a name; the pointers must not be null. An empty
// list gives the number 0, not an array.
template <typename T>
void SetNames(QBObjectBase* o, const char* name, const std::vector<T*>& items) {
    SetList(o, name, items.size(), false, [&](size_t i, RValue* v) { RValue_AssignString(v, items[i]->name.c_str()); });
}

// A struct element made by fill with its members.
template <typename Fill>
void MakeStruct(RValue* v, Fill fill) {
    // The struct is placed in v before fill runs, so v already holds it while its members, which
    // may allocate, are being made.
    QBObjectBase* o = Struct_NewInto(v);
    GCContextScope scope(o);
    fill(o);
}

// What a skeleton sprite adds: its atlas pages, and with skeleton data its animations, skins,
// bones and slots as the text sets them up.
void SetSkeleton(QBObjectBase* info, const CSkeletonSprite& k) {
    const int pages = k.GetAtlasPageCount();
    SetInt(info, "num_atlas", pages);
    SetList(info, "atlas_textures", size_t(pages), false,
            [&](size_t i, RValue* v) { RValue_AssignReal(v, k.GetAtlasPageTexture(int(i))); });
    SetBool(info, "premultiplied", k.IsPremultiplied());
    const spSkeletonData* d = k.data;
    // The atlas members above stay in the struct even without skeleton data; the animation, skin,
    // bone and slot members are then absent, not undefined.
    if (!d) return;
    SetNames(info, "animation_names", d->animations);
    SetNames(info, "skin_names", d->skins);
    SetList(info, "bones", d->bones.size(), false, [&](size_t i, RValue* v) {
        MakeStruct(v, [&](QBObjectBase* b) {
            const spBoneData* bone = d->bones[i];
            // A root bone has no parent but keeps the member, as undefined; other bones name their
            // parent by its text, not by its index.
            if (bone->parent) SetText(b, "parent", bone->parent->name);
            else SetUndefined(b, "parent");
            SetText(b, "name", bone->name);
            SetInt(b, "index", bone->index);
            const struct {
                const char* name;
                float value;
            } reals[] = {{"length", bone->length},   {"x", bone->x},           {"y", bone->y},
                         {"rotation", bone->rotation}, {"scale_x", bone->scaleX}, {"scale_y", bone->scaleY},
                         {"shear_x", bone->shearX},  {"shear_y", bone->shearY}};
            for (const auto& r : reals) SetReal(b, r.name, r.value);
            SetInt(b, "transform_mode", bone->transformMode);
        });
    });
    SetList(info, "slots", d->slots.size(), false, [&](size_t i, RValue* v) {
        MakeStruct(v, [&](QBObjectBase* s) {
            const spSlotData* slot = d->slots[i];
            SetText(s, "name", slot->name);
            SetInt(s, "index", slot->index);
            // The placeholder text keeps this member a string even for a slot without a bone.
            SetText(s, "bone", slot->boneData ? slot->boneData->name : "(none)");
            SetText(s, "attachment", slot->attachmentName);
            // Colour channels go out as the floats the slot data holds, with no scaling to 0..255.
            SetReal(s, "red", slot->color.r);
            SetReal(s, "green", slot->color.g);
            SetReal(s, "blue", slot->color.b);
            SetReal(s, "alpha", slot->color.a);
            SetInt(s, "blend_mode", slot->blendMode);
            // These four members exist only for a slot with a dark colour, so a script has to test
            // for them before reading.
            if (slot->hasDarkColor) {
                SetReal(s, "dark_red", slot->darkColor.r);
                SetReal(s, "dark_green", slot->darkColor.g);
                SetReal(s, "dark_blue", slot->darkColor.b);
                SetReal(s, "dark_alpha", slot->darkColor.a);
            }
            // The attachment names come from the skeleton sprite, looked up by slot name, not from
            // the slot data. The vector lives until SetList returns, which has run every fill by
            // then.
            const std::vector<std::string> names = k.GetSlotAttachmentNames(slot->name.c_str());
            // Unlike the other lists here, a slot with no attachments gives an empty array, so a
            // script can take its length without a type check.
            SetList(s, "attachments", names.size(), true,
                    [&](size_t n, RValue* name) { RValue_AssignString(name, names[n].c_str()); });
        });
    });
}

// sprite_get_info(sprite): a struct of the sprite's size, origin, box, playback and kind, with the
// frames, nine-slice and skeleton parts each kind has; undefined for a missing sprite.
BUILTIN_HANDLER(F_SpriteGetInfo) {
    const CSprite* s =
        Sprite_Get(Arg_GetRefIndex(args, argc, 0, kRefTypeSprite, Sprite_Count(), nullptr));
    // Returning here leaves result as it was on entry; nothing is raised for a missing sprite.
    if (!s) return;
    LocalValue info;
    // info holds the struct while it is built; o is only a plain pointer to it and must not be
    // used after info is gone.
    QBObjectBase* o = Struct_NewInto(info.get());
    {
        GCContextScope scope(o);
        SetInt(o, "width", s->width);
        SetInt(o, "height", s->height);
        SetInt(o, "xoffset", s->xOrigin);
        SetInt(o, "yoffset", s->yOrigin);
        SetBool(o, "transparent", s->transparent);
        SetBool(o, "smooth", s->smooth);
        SetBool(o, "preload", s->preload);
        SetInt(o, "type", s->spriteType);
        SetReal(o, "bbox_left", s->bbox.left);
        SetReal(o, "bbox_top", s->bbox.top);
        SetReal(o, "bbox_right", s->bbox.right);
        SetReal(o, "bbox_bottom", s->bbox.bottom);
        LocalValue name;
        RValue_AssignString(name.get(), s->name ? s->name : "");
        Struct_SetMember(o, "name", name.get());
        int frames = s->numFrames;
        // A bitmap sprite whose first frame has no texture page entry reports 0 frames, even if
        // numFrames is 4. Vector sprites keep their own count.
        if (s->spriteType == SPRITE_TYPE_BITMAP && !(s->tpes && s->numTPEs > 0 && s->tpes[0])) frames = 0;
        // The same number TakeSkeleton stores in numFrames, so a skeleton sprite reports it
        // however it was loaded.
        if (s->spriteType == SPRITE_TYPE_SKELETON) frames = 2147483647;
        SetInt(o, "num_subimages", frames);
        // No sprite plays its own sequence in this runner: the sprite's own playback values.
        SetReal(o, "frame_speed", s->playbackSpeed);
        SetInt(o, "frame_type", s->playbackSpeedType);
        // This flag and the next read one field, so at most one of them is true, and both are
        // false for any other collision kind.
        SetBool(o, "use_mask", s->collisionKind == 1);
        SetBool(o, "rotated_bounds", s->collisionKind == 2);
        SetInt(o, "num_masks", s->CollisionMaskCount());
        // Only bitmap sprites get a frames member; for the other kinds it is absent.
        if (s->spriteType == SPRITE_TYPE_BITMAP) SetFrames(o, *s);
        if (s->spriteType == SPRITE_TYPE_SKELETON && s->skeletonData) SetSkeleton(o, *s->skeletonData);
        if (s->nineSlice) {
            LocalValue nine;
            // No new struct is built here, unlike for frames: the value is made from the sprite's
            // own nine-slice object.
            RValue_InitObject(nine.get(), s->nineSlice);
            Struct_SetMember(o, "nineslice", nine.get());
        } else {
            SetUndefined(o, "nineslice");
        }
        // This member and messages are undefined for every sprite that gets this far; they are set
        // so that the member list is complete.
        SetUndefined(o, "frame_info");
        SetUndefined(o, "messages");
    }
    // The result is assigned only once the struct is complete, and before info goes out of scope.
    RValue_Assign(result, info.get());
}

}  // namespace

void SpriteGetInfo_FillRow() { Builtin_ReplaceHandler("sprite_get_info", F_SpriteGetInfo); }
