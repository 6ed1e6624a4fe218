// The skins of the skeleton text (4.0 layout: a list of skins, each with its attachments by slot and
// key) and the linked meshes that wait for every skin.
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/json_attachments.h"
#include "platform/skeleton/json_fields.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skin.h"

#include <algorithm>
#include <unordered_set>

namespace {
namespace skin_text {

// The names under key, each found by find, into out.
template <typename T>
bool Resolve(JsonReadContext& ctx, json_object* s, const char* key, const char* kind,
             T* (*find)(const spSkeletonData*, const char*), std::vector<T*>* out, const std::string& where) {
    // An absent key gives an empty list, so a skin without it adds nothing and succeeds.
    std::vector<std::string> names;
    if (!JsonNames(ctx, s, key, &names, where)) return false;
    for (const std::string& name : names) {
        T* item = find(ctx.data, name.c_str());
        if (!item) return ctx.Fail(where, std::string(kind) + " " + Quoted(name) + " not found");
        // The skin gets pointers to items that ctx.data holds, in the order of the text.
        out->push_back(item);
    }
    return true;
}

}  // namespace skin_text
}  // namespace

// Runs after bones, slots and constraints, because a skin refers to all of them by name. Linked
// meshes are still without geometry when it returns; ResolveLinkedMeshes has to follow.
bool ReadSkins(JsonReadContext& ctx, json_object* root) {
    using namespace skin_text;
    // Looked at ahead of JsonEachNamed, which would reject an object too but could say no more
    // than that it is not a list. Absent skins pass through and give none.
    json_object* skins = JsonMember(root, "skins");
    if (skins && json_object_get_type(skins) == json_type_object)
        return ctx.Fail("", "'skins' is an object of skins, the layout of editor versions before 3.8; 4.0 writes a list");
    return JsonEachNamed(
        ctx, root, "skins", "skin",
        [&](const std::string& name) { return spSkeletonData_findSkin(ctx.data, name.c_str()) != nullptr; },
        [&](json_object* s, const std::string& name, const std::string& where) {
            // In ctx.data before anything else is read: the caller's disposal then covers it on a
            // fault, and the duplicate check finds it for later skins.
            spSkin* skin = spSkin_create(name.c_str());
            ctx.data->skins.push_back(skin);
            // The skin-only bones and constraints this skin switches on.
            if (!Resolve(ctx, s, "bones", "bone", spSkeletonData_findBone, &skin->bones, where) ||
                !Resolve(ctx, s, "ik", "ik constraint", spSkeletonData_findIkConstraint, &skin->ikConstraints, where) ||
                !Resolve(ctx, s, "transform", "transform constraint", spSkeletonData_findTransformConstraint,
                         &skin->transformConstraints, where) ||
                !Resolve(ctx, s, "path", "path constraint", spSkeletonData_findPathConstraint, &skin->pathConstraints,
                         where))
                return false;
            // Attachments nest two deep, slot name and then key. JsonEachMember takes the slot
            // level and makes sure each value is an object before it is walked below.
            return JsonEachMember(
                ctx, s, "attachments", where, false,
                [&](json_object* bySlot, const std::string& slotName, const std::string& slotWhere) {
                    const spSlotData* slot = spSkeletonData_findSlot(ctx.data, slotName.c_str());
                    if (!slot) return ctx.Fail(slotWhere, "slot " + Quoted(slotName) + " not found");
                    // The key level is walked directly so that a fault is placed as "skin 'a'
                    // attachment 'head'/'hat'".
                    json_object_object_foreach(bySlot, key, a) {
                        const std::string at = where + " attachment " + Quoted(slotName) + "/" + Quoted(key);
                        if (json_object_get_type(a) != json_type_object) return ctx.Fail(at, "is not an object");
                        // The attachment is filed under slot index and key, the same pair that
                        // spSkin_getAttachment takes when linked meshes and deform timelines look
                        // it up.
                        if (!ReadAttachment(ctx, skin, slot->index, key, a, at)) return false;
                    }
                    return true;
                });
        });
}

// Must run after the last skin and before the animations, whose deform timelines take the length
// of their target's vertices. The pending list is moved out of ctx, so a second call finds nothing
// to do.
bool ResolveLinkedMeshes(JsonReadContext& ctx) {
    // A parent may itself be a linked mesh: each pass resolves those whose parent has its geometry.
    std::vector<PendingLinkedMesh> pending = std::move(ctx.linkedMeshes);
    // The meshes that have no geometry yet, by pointer. With A complete, B linked to A and C
    // linked to B, a list of C, B takes two passes: the first puts C off and fills B, the second
    // fills C. In the order B, C one pass is enough.
    std::unordered_set<const spAttachment*> waiting;
    for (const PendingLinkedMesh& p : pending) waiting.insert(p.mesh);
    while (!pending.empty()) {
        bool progress = false;
        std::vector<PendingLinkedMesh> later;
        for (size_t i = 0; i < pending.size(); ++i) {
            const PendingLinkedMesh& p = pending[i];
            // An empty skin name stands for the skin called "default", in the lookup and in the
            // error alike.
            const spSkin* skin = spSkeletonData_findSkin(ctx.data, p.skin.empty() ? "default" : p.skin.c_str());
            if (!skin) return ctx.Fail(p.where, "skin " + Quoted(p.skin.empty() ? "default" : p.skin) + " not found");
            spAttachment* parent = spSkin_getAttachment(skin, p.slotIndex, p.parent.c_str());
            // The type test is what makes the cast to spMeshAttachment below valid.
            if (!parent || parent->type != SP_ATTACHMENT_MESH)
                return ctx.Fail(p.where, "parent mesh " + Quoted(p.parent) + " not found in skin " + Quoted(skin->name));
            // Tested before waiting, where a mesh that is its own parent would be found and put
            // off until the pass without progress reported it as a loop.
            if (parent == p.mesh) return ctx.Fail(p.where, "a linked mesh cannot be its own parent");
            if (waiting.count(parent)) {
                later.push_back(p);
                continue;
            }
            const auto* source = static_cast<const spMeshAttachment*>(parent);
            spMeshAttachment* mesh = p.mesh;
            // The geometry is copied, so the parent must be complete by now; copying from a
            // waiting parent would leave this mesh empty.
            mesh->bones = source->bones;
            mesh->vertices = source->vertices;
            mesh->worldVerticesLength = source->worldVerticesLength;
            mesh->regionUVs = source->regionUVs;
            mesh->triangles = source->triangles;
            mesh->hullLength = source->hullLength;
            // Inheriting deform keys means taking the parent's (and, through it, its parent's).
            if (p.deform) mesh->timelineAttachment = source->timelineAttachment;
            // Has to follow the copy of regionUVs, from which the mesh's UVs are worked out for
            // its own region.
            spMeshAttachment_updateUVs(mesh);
            // Taken out at once, so that a mesh later in this same pass can already use this one
            // as its parent.
            waiting.erase(mesh);
            progress = true;
        }
        // If nothing was resolved, each mesh left has a parent that is also left, which means a
        // loop. Every other pass shortens the list, so the loop ends.
        if (!progress) return ctx.Fail(pending.front().where, "its parent mesh links back to it");
        pending = std::move(later);
    }
    return true;
}
