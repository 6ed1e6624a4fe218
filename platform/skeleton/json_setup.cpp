// The setup part of the skeleton text: bones, slots and events.
#include "platform/skeleton/event.h"
#include "platform/skeleton/json_fields.h"
#include "platform/skeleton/skeleton_data.h"

#include <limits>

// Bones come first because slots and skins look them up by name. A bone's index is its position in
// data->bones.
bool ReadBones(JsonReadContext& ctx, json_object* root) {
    return JsonEachNamed(
        ctx, root, "bones", "bone",
        [&](const std::string& name) { return spSkeletonData_findBone(ctx.data, name.c_str()) != nullptr; },
        [&](json_object* b, const std::string& name, const std::string& where) {
            // The bone joins ctx.data before its fields are read, so on a fault it goes away with
            // the data that the caller disposes. It also means the parent lookup below can find
            // the bone itself, hence the test against bone.
            auto* bone = new spBoneData();
            bone->index = static_cast<int>(ctx.data->bones.size());
            bone->name = name;
            ctx.data->bones.push_back(bone);
            std::string parent;
            if (!JsonString(ctx, b, "parent", false, &parent, where)) return false;
            // Asked separately to tell an absent parent from an empty one. Without the member the
            // bone keeps the parent it was constructed with; a present "" goes to the lookup and
            // fails, since JsonEachNamed admits no empty names.
            if (JsonMember(b, "parent")) {
                bone->parent = spSkeletonData_findBone(ctx.data, parent.c_str());
                // Only bones listed before can be parents: no chain can loop back on itself.
                if (!bone->parent || bone->parent == bone)
                    return ctx.Fail(where, "parent bone " + Quoted(parent) + " not found before it");
            }
            // The editor's display colour is checked and dropped.
            int transform = 0;
            spColor colour;
            // Absent fields give a neutral transform: scale 1 and everything else 0. The chain
            // stops at the first fault, so ctx.error names the earliest bad field in this order,
            // not in text order.
            if (!JsonFloat(ctx, b, "length", 0, &bone->length, where) || !JsonFloat(ctx, b, "x", 0, &bone->x, where) ||
                !JsonFloat(ctx, b, "y", 0, &bone->y, where) ||
                !JsonFloat(ctx, b, "rotation", 0, &bone->rotation, where) ||
                !JsonFloat(ctx, b, "scaleX", 1, &bone->scaleX, where) ||
                !JsonFloat(ctx, b, "scaleY", 1, &bone->scaleY, where) ||
                !JsonFloat(ctx, b, "shearX", 0, &bone->shearX, where) ||
                !JsonFloat(ctx, b, "shearY", 0, &bone->shearY, where) ||
                !JsonChoice(ctx, b, "transform", "normal",
                            {"normal", "onlyTranslation", "noRotationOrReflection", "noScale", "noScaleOrReflection"},
                            &transform, where) ||
                !JsonBool(ctx, b, "skin", false, &bone->skinRequired, where) ||
                !JsonColour(ctx, b, "color", true, false, &colour, where))
                return false;
            // The choice's index becomes the enum value directly, so the names above must stay in
            // the order of spTransformMode: "noScale" gives 3.
            bone->transformMode = static_cast<spTransformMode>(transform);
            return true;
        });
}

// Needs the bones, since each slot must name one. The position in the list becomes the slot's
// index, and that is also the setup draw order which draw order keys are measured against.
bool ReadSlots(JsonReadContext& ctx, json_object* root) {
    return JsonEachNamed(
        ctx, root, "slots", "slot",
        [&](const std::string& name) { return spSkeletonData_findSlot(ctx.data, name.c_str()) != nullptr; },
        [&](json_object* s, const std::string& name, const std::string& where) {
            // Handed to ctx.data at once, as with bones, so that a fault further down leaves
            // nothing without an owner.
            auto* slot = new spSlotData();
            slot->index = static_cast<int>(ctx.data->slots.size());
            slot->name = name;
            ctx.data->slots.push_back(slot);
            std::string bone;
            int blend = 0;
            if (!JsonString(ctx, s, "bone", true, &bone, where)) return false;
            // The slot keeps a pointer to the bone that ctx.data holds, not a copy of it.
            slot->boneData = spSkeletonData_findBone(ctx.data, bone.c_str());
            if (!slot->boneData) return ctx.Fail(where, "bone " + Quoted(bone) + " not found");
            // The attachment is stored by name without a lookup, because the skins that hold
            // attachments are read after the slots. An absent colour leaves the slot's own default
            // in place.
            if (!JsonString(ctx, s, "attachment", false, &slot->attachmentName, where) ||
                !JsonColour(ctx, s, "color", true, false, &slot->color, where) ||
                !JsonChoice(ctx, s, "blend", "normal", {"normal", "additive", "multiply", "screen"}, &blend, where))
                return false;
            // As with the transform mode, the names must stay in the order of spBlendMode:
            // "additive" gives 1, "screen" 3.
            slot->blendMode = static_cast<spBlendMode>(blend);
            // The presence of "dark" is what turns on two-colour tinting for the slot. Its text
            // has six digits, so JsonColour sets the alpha to 1.
            if (JsonMember(s, "dark")) {
                slot->hasDarkColor = true;
                slot->darkColor = spColor{0, 0, 0, 1};
                if (!JsonColour(ctx, s, "dark", false, true, &slot->darkColor, where)) return false;
            }
            return true;
        });
}

// Events are an object keyed by name, not a list, hence JsonEachMember. They must be read before
// the animations: an event key looks its event up here and takes these values for the fields it
// leaves out.
bool ReadEvents(JsonReadContext& ctx, json_object* root) {
    return JsonEachMember(ctx, root, "events", "", false,
                          [&](json_object* e, const std::string& name, const std::string& where) {
                              auto* event = new spEventData();
                              event->name = name;
                              // Added before its fields are checked, so the data's disposal covers
                              // the event if one of them fails.
                              ctx.data->events.push_back(event);
                              // Sound is the game's own business: an event's audio is checked, not played.
                              std::string audio;
                              float volume = 1, balance = 0;
                              // The full range of int is allowed, so what this rejects is
                              // fractions and numbers that do not fit an int.
                              return JsonInt(ctx, e, "int", 0, std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max(), &event->intValue, where) &&
                                     JsonFloat(ctx, e, "float", 0, &event->floatValue, where) &&
                                     JsonString(ctx, e, "string", false, &event->stringValue, where) &&
                                     JsonString(ctx, e, "audio", false, &audio, where) &&
                                     JsonFloat(ctx, e, "volume", 1, &volume, where) &&
                                     JsonFloat(ctx, e, "balance", 0, &balance, where);
                          });
}
