// The skins part of the skeleton text: skins, what they include, and their attachments.
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/attachment_loader.h"
#include "platform/skeleton/json_fields.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skin.h"

#include <memory>

namespace {

// Mesh indices are 16-bit.
constexpr int kMaxVertices = 65535;

struct AttachmentDeleter {
    void operator()(spAttachment* a) const { spAttachment_dispose(a); }
};
using AttachmentHold = std::unique_ptr<spAttachment, AttachmentDeleter>;

// "vertices": x, y pairs in the slot bone's space; or "weights": per vertex a bone count, then
// that many bone index, x, y, weight entries. The vertex count is set in *vertexCount.
bool ReadVertices(JsonReadContext& ctx, json_object* a, spVertexAttachment* out, int* vertexCount,
                  const std::string& where) {
    json_object* plain = nullptr;
    json_object* weights = nullptr;
    if (!JsonArray(ctx, a, "vertices", false, &plain, where) || !JsonArray(ctx, a, "weights", false, &weights, where))
        return false;
    if (!plain == !weights) return ctx.Fail(where, "needs either 'vertices' or 'weights'");
    if (plain) {
        const size_t n = json_object_array_length(plain);
        if (n % 2 != 0) return ctx.Fail(where, "'vertices' has an odd count");
        if (n / 2 > static_cast<size_t>(kMaxVertices)) return ctx.Fail(where, "too many vertices");
        out->vertices.resize(n);
        for (size_t i = 0; i < n; ++i)
            if (!JsonFloatAt(ctx, plain, i, &out->vertices[i], where + " 'vertices'")) return false;
        *vertexCount = static_cast<int>(n / 2);
    } else {
        const size_t n = json_object_array_length(weights);
        const size_t boneCount = ctx.data->bones.size();
        int count = 0;
        for (size_t i = 0; i < n;) {
            float f = 0;
            if (!JsonFloatAt(ctx, weights, i++, &f, where + " 'weights'")) return false;
            if (f < 1 || f > static_cast<float>(boneCount) || f != static_cast<float>(static_cast<int>(f)))
                return ctx.Fail(where, "'weights' has a bone count that is not from 1 to the number of bones");
            const int bones = static_cast<int>(f);
            if (n - i < static_cast<size_t>(bones) * 4) return ctx.Fail(where, "'weights' ends inside a vertex");
            out->bones.push_back(bones);
            for (int b = 0; b < bones; ++b) {
                float index = 0, x = 0, y = 0, w = 0;
                if (!JsonFloatAt(ctx, weights, i++, &index, where) || !JsonFloatAt(ctx, weights, i++, &x, where) ||
                    !JsonFloatAt(ctx, weights, i++, &y, where) || !JsonFloatAt(ctx, weights, i++, &w, where))
                    return false;
                if (index < 0 || index >= static_cast<float>(boneCount) ||
                    index != static_cast<float>(static_cast<int>(index)))
                    return ctx.Fail(where, "'weights' names a bone index that does not exist");
                out->bones.push_back(static_cast<int>(index));
                out->vertices.insert(out->vertices.end(), {x, y, w});
            }
            if (++count > kMaxVertices) return ctx.Fail(where, "too many vertices");
        }
        *vertexCount = count;
    }
    out->worldVerticesLength = *vertexCount * 2;
    return true;
}

bool ReadPolygon(JsonReadContext& ctx, json_object* a, spVertexAttachment* out, const std::string& where) {
    int count = 0;
    if (!ReadVertices(ctx, a, out, &count, where)) return false;
    if (count < 3) return ctx.Fail(where, "a polygon needs at least 3 vertices");
    return true;
}

bool ReadMesh(JsonReadContext& ctx, json_object* a, spMeshAttachment* mesh, const std::string& where) {
    int count = 0;
    json_object* uvs = nullptr;
    json_object* triangles = nullptr;
    if (!ReadVertices(ctx, a, mesh, &count, where) || !JsonArray(ctx, a, "uvs", true, &uvs, where) ||
        !JsonArray(ctx, a, "triangles", true, &triangles, where))
        return false;
    if (json_object_array_length(uvs) != static_cast<size_t>(count) * 2)
        return ctx.Fail(where, "'uvs' does not hold two numbers per vertex");
    mesh->regionUVs.resize(static_cast<size_t>(count) * 2);
    for (size_t i = 0; i < mesh->regionUVs.size(); ++i)
        if (!JsonFloatAt(ctx, uvs, i, &mesh->regionUVs[i], where + " 'uvs'")) return false;
    const size_t indices = json_object_array_length(triangles);
    if (indices == 0 || indices % 3 != 0) return ctx.Fail(where, "'triangles' is not a non-empty list of triples");
    for (size_t i = 0; i < indices; ++i) {
        float f = 0;
        if (!JsonFloatAt(ctx, triangles, i, &f, where + " 'triangles'")) return false;
        if (f < 0 || f >= static_cast<float>(count) || f != static_cast<float>(static_cast<int>(f)))
            return ctx.Fail(where, "'triangles' names a vertex that does not exist");
        mesh->triangles.push_back(static_cast<unsigned short>(f));
    }
    if (!JsonInt(ctx, a, "hull", count, 0, count, &mesh->hullLength, where) ||
        !JsonFloat(ctx, a, "width", 0, &mesh->width, where) || !JsonFloat(ctx, a, "height", 0, &mesh->height, where) ||
        !JsonColour(ctx, a, "colour", 4, &mesh->color, where))
        return false;
    spMeshAttachment_updateUVs(mesh);
    return true;
}

bool ReadRegion(JsonReadContext& ctx, json_object* a, spRegionAttachment* r, const std::string& where) {
    if (!JsonFloat(ctx, a, "x", 0, &r->x, where) || !JsonFloat(ctx, a, "y", 0, &r->y, where) ||
        !JsonFloat(ctx, a, "scaleX", 1, &r->scaleX, where) || !JsonFloat(ctx, a, "scaleY", 1, &r->scaleY, where) ||
        !JsonFloat(ctx, a, "rotation", 0, &r->rotation, where) || !JsonFloat(ctx, a, "width", 0, &r->width, where) ||
        !JsonFloat(ctx, a, "height", 0, &r->height, where) || !JsonColour(ctx, a, "colour", 4, &r->color, where))
        return false;
    if (r->width < 0 || r->height < 0) return ctx.Fail(where, "width and height must not be negative");
    spRegionAttachment_updateOffset(r);
    return true;
}

bool ReadAttachment(JsonReadContext& ctx, spSkin* skin, json_object* a, size_t i) {
    const std::string skinWhere = "skin " + Quoted(skin->name);
    std::string slotName, name, kind = "region", path;
    if (!JsonString(ctx, a, "name", true, &name, skinWhere + " attachment " + std::to_string(i))) return false;
    const std::string where = skinWhere + " attachment " + Quoted(name);
    if (!JsonString(ctx, a, "slot", true, &slotName, where) || !JsonString(ctx, a, "kind", false, &kind, where) ||
        !JsonString(ctx, a, "path", false, &path, where))
        return false;
    const spSlotData* slot = spSkeletonData_findSlot(ctx.data, slotName.c_str());
    if (!slot) return ctx.Fail(where, "slot " + Quoted(slotName) + " not found");
    spAttachmentType type;
    if (kind == "region")
        type = SP_ATTACHMENT_REGION;
    else if (kind == "mesh")
        type = SP_ATTACHMENT_MESH;
    else if (kind == "boundingbox")
        type = SP_ATTACHMENT_BOUNDING_BOX;
    else if (kind == "clipping")
        type = SP_ATTACHMENT_CLIPPING;
    else
        return ctx.Fail(where, "unknown kind " + Quoted(kind));
    AttachmentHold held(spAttachmentLoader_createAttachment(ctx.loader, skin, type, name.c_str(), path.c_str()));
    if (!held) return ctx.Fail(where, ctx.loader->error);
    bool ok = true;
    switch (type) {
        case SP_ATTACHMENT_REGION:
            ok = ReadRegion(ctx, a, static_cast<spRegionAttachment*>(held.get()), where);
            break;
        case SP_ATTACHMENT_MESH:
            ok = ReadMesh(ctx, a, static_cast<spMeshAttachment*>(held.get()), where);
            break;
        case SP_ATTACHMENT_BOUNDING_BOX: {
            auto* box = static_cast<spBoundingBoxAttachment*>(held.get());
            ok = ReadPolygon(ctx, a, box, where) && JsonColour(ctx, a, "colour", 4, &box->color, where);
            break;
        }
        case SP_ATTACHMENT_CLIPPING: {
            auto* clip = static_cast<spClippingAttachment*>(held.get());
            std::string end;
            ok = ReadPolygon(ctx, a, clip, where) && JsonString(ctx, a, "end", false, &end, where) &&
                 JsonColour(ctx, a, "colour", 4, &clip->color, where);
            if (ok && !end.empty()) {
                clip->endSlot = spSkeletonData_findSlot(ctx.data, end.c_str());
                if (!clip->endSlot) return ctx.Fail(where, "end slot " + Quoted(end) + " not found");
            }
            break;
        }
    }
    if (!ok) return false;
    spSkin_setAttachment(skin, slot->index, name.c_str(), held.get());
    return true;
}

}  // namespace

bool ReadSkins(JsonReadContext& ctx, json_object* root) {
    return JsonEachNamed(
        ctx, root, "skins", "skin",
        [&](const std::string& name) { return spSkeletonData_findSkin(ctx.data, name.c_str()) != nullptr; },
        [&](json_object* s, const std::string& name, const std::string& where) {
            spSkin* skin = spSkin_create(name.c_str());
            ctx.data->skins.push_back(skin);
            // Included skins must come before: a skin can never include itself, directly or round a loop.
            json_object* include = nullptr;
            if (!JsonArray(ctx, s, "include", false, &include, where)) return false;
            for (size_t k = 0; include && k < json_object_array_length(include); ++k) {
                json_object* n = json_object_array_get_idx(include, k);
                if (json_object_get_type(n) != json_type_string) return ctx.Fail(where, "'include' holds a non-text");
                const std::string other = json_object_get_string(n);
                spSkin* found = spSkeletonData_findSkin(ctx.data, other.c_str());
                if (!found || found == skin)
                    return ctx.Fail(where, "included skin " + Quoted(other) + " not found before it");
                spSkin_addSkin(skin, found);
            }
            json_object* attachments = nullptr;
            if (!JsonArray(ctx, s, "attachments", false, &attachments, where)) return false;
            for (size_t k = 0; attachments && k < json_object_array_length(attachments); ++k) {
                json_object* a = nullptr;
                if (!JsonObjectAt(ctx, attachments, k, &a, where + " attachments")) return false;
                if (!ReadAttachment(ctx, skin, a, k)) return false;
            }
            return true;
        });
}
