// The attachments of the skeleton text: one per slot and key of a skin, by type.
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/attachment_loader.h"
#include "platform/skeleton/json_attachments.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skin.h"

#include <memory>

namespace {
namespace attachment_text {

// Mesh indices are 16-bit.
constexpr int kMaxVertices = 65535;

// Lets a unique_ptr release any kind of attachment through spAttachment_dispose instead of delete.
// ReadAttachment can then return at any point without cleaning up by hand.
struct AttachmentDeleter {
    void operator()(spAttachment* a) const { spAttachment_dispose(a); }
};
using AttachmentHold = std::unique_ptr<spAttachment, AttachmentDeleter>;

// Counts and indices arrive as floats, so this checks them before they are cast. The range is
// tested first because casting a float that does not fit an int is undefined; NaN fails the range
// test too. For example, 2.5 becomes 2 in the cast and is refused.
bool WholeNumber(float f, float low, float high) { return f >= low && f <= high && f == static_cast<float>(static_cast<int>(f)); }

// "vertices" for count vertices: x, y pairs in the slot bone's space when it holds exactly 2 numbers
// a vertex; otherwise per vertex a bone count, then that many bone index, x, y, weight entries.
bool ReadVertices(JsonReadContext& ctx, json_object* a, int count, spVertexAttachment* out, const std::string& where) {
    std::vector<float> list;
    if (!JsonFloats(ctx, a, "vertices", true, &list, where)) return false;
    // Counts x and y for each vertex in both forms, so 4 weighted vertices still give 8. ReadPath
    // derives its point count from this.
    out->worldVerticesLength = count * 2;
    // The length alone tells the two forms apart. A weighted vertex takes at least 1 + 4 = 5
    // numbers, so a complete weighted list can never be this short unless count is 0. out->bones
    // stays empty for this form.
    if (list.size() == static_cast<size_t>(count) * 2) {
        out->vertices = std::move(list);
        return true;
    }
    const float boneCount = static_cast<float>(ctx.data->bones.size());
    size_t i = 0;
    for (int v = 0; v < count; ++v) {
        // i is the read position in the list; this check keeps the read of the bone count in
        // range.
        if (i >= list.size()) return ctx.Fail(where, "'vertices' ends before vertex " + std::to_string(v));
        const float bones = list[i++];
        if (!WholeNumber(bones, 1, boneCount))
            return ctx.Fail(where, "'vertices' has a bone count that is not from 1 to the number of bones at vertex " +
                                       std::to_string(v));
        // Counts the whole four-number entries that are left. With 2 bones and 7 numbers left, 7 /
        // 4 = 1 is less than 2 and the read fails. This keeps list[i] to list[i + 3] in range in
        // the loop below.
        if ((list.size() - i) / 4 < static_cast<size_t>(bones))
            return ctx.Fail(where, "'vertices' ends inside vertex " + std::to_string(v));
        // The weighted form is split in two: bones gets each vertex's count followed by its
        // indices, vertices gets only x, y, weight. The list 2, 0, 5, 6, 0.5, 3, 1, 2, 0.5 gives
        // bones 2, 0, 3 and vertices 5, 6, 0.5, 1, 2, 0.5.
        out->bones.push_back(static_cast<int>(bones));
        for (int b = 0; b < static_cast<int>(bones); ++b, i += 4) {
            if (!WholeNumber(list[i], 0, boneCount - 1))
                return ctx.Fail(where, "'vertices' names a bone index that does not exist at vertex " + std::to_string(v));
            out->bones.push_back(static_cast<int>(list[i]));
            out->vertices.insert(out->vertices.end(), {list[i + 1], list[i + 2], list[i + 3]});
        }
    }
    // Numbers left over mean the list does not fit the vertex count, so it is refused instead of
    // being cut short.
    if (i != list.size())
        return ctx.Fail(where, "'vertices' holds neither 2 numbers a vertex nor exactly the weighted vertices");
    return true;
}

// A polygon's "vertexCount" and its vertices.
bool ReadPolygon(JsonReadContext& ctx, json_object* a, spVertexAttachment* out, int least, const std::string& where) {
    int count = 0;
    // Tested separately because JsonInt is given 0 as its fallback, which would pass for paths,
    // where least is 0.
    if (!JsonMember(a, "vertexCount")) return ctx.Fail(where, "'vertexCount' is missing");
    if (!JsonInt(ctx, a, "vertexCount", 0, least, kMaxVertices, &count, where)) return false;
    return ReadVertices(ctx, a, count, out, where);
}

// The text gives no vertex count for a mesh, so it is taken from "uvs", one pair a vertex. The
// vertices, triangles, edges and hull are all checked against that count, so "uvs" has to be read
// first.
bool ReadMesh(JsonReadContext& ctx, json_object* a, spMeshAttachment* mesh, const std::string& where) {
    std::vector<float> triangles, edges;
    if (!JsonFloats(ctx, a, "uvs", true, &mesh->regionUVs, where) ||
        !JsonFloats(ctx, a, "triangles", true, &triangles, where) || !JsonFloats(ctx, a, "edges", false, &edges, where))
        return false;
    if (mesh->regionUVs.size() % 2 != 0) return ctx.Fail(where, "'uvs' has an odd count");
    // Checked before the cast to int. The limit also keeps the highest index at 65534, which fits
    // the unsigned short used for triangles.
    if (mesh->regionUVs.size() / 2 > static_cast<size_t>(kMaxVertices)) return ctx.Fail(where, "'uvs' has too many vertices");
    const int count = static_cast<int>(mesh->regionUVs.size() / 2);
    if (!ReadVertices(ctx, a, count, mesh, where)) return false;
    if (triangles.size() % 3 != 0) return ctx.Fail(where, "'triangles' is not a list of triples");
    for (float f : triangles) {
        // With 4 vertices the valid indices are 0 to 3. With none the upper bound is -1, so any
        // index fails.
        if (!WholeNumber(f, 0, static_cast<float>(count - 1)))
            return ctx.Fail(where, "'triangles' names a vertex that does not exist");
        mesh->triangles.push_back(static_cast<unsigned short>(f));
    }
    // Edges are only checked; nothing of them is stored on the mesh.
    for (float f : edges)
        if (!WholeNumber(f, 0, static_cast<float>(count) * 2)) return ctx.Fail(where, "'edges' holds a bad index");
    if (!JsonInt(ctx, a, "hull", 0, 0, count, &mesh->hullLength, where) ||
        !JsonFloat(ctx, a, "width", 0, &mesh->width, where) || !JsonFloat(ctx, a, "height", 0, &mesh->height, where) ||
        !JsonColour(ctx, a, "color", true, false, &mesh->color, where))
        return false;
    // Needs regionUVs, so it must come after they have been read.
    spMeshAttachment_updateUVs(mesh);
    return true;
}

// Reads no geometry. It notes the parent, skin and slot in a queue entry that ResolveLinkedMeshes
// works through later.
bool ReadLinkedMesh(JsonReadContext& ctx, json_object* a, int slotIndex, spMeshAttachment* mesh,
                    const std::string& where) {
    PendingLinkedMesh pending;
    // "timelines" takes the value just read for "deform" as its fallback, so the order matters:
    // "deform" false on its own gives false, and when both are present "timelines" wins.
    if (!JsonString(ctx, a, "parent", true, &pending.parent, where) ||
        !JsonString(ctx, a, "skin", false, &pending.skin, where) ||
        !JsonBool(ctx, a, "deform", true, &pending.deform, where) ||
        !JsonBool(ctx, a, "timelines", pending.deform, &pending.deform, where) ||  // the later name of "deform"
        !JsonFloat(ctx, a, "width", 0, &mesh->width, where) || !JsonFloat(ctx, a, "height", 0, &mesh->height, where) ||
        !JsonColour(ctx, a, "color", true, false, &mesh->color, where))
        return false;
    pending.mesh = mesh;
    pending.slotIndex = slotIndex;
    pending.where = where;
    // Queued as the last step, once nothing more can fail. The entry holds a plain pointer to the
    // mesh, and a failed read would make ReadAttachment dispose of that mesh.
    ctx.linkedMeshes.push_back(std::move(pending));
    return true;
}

bool ReadRegion(JsonReadContext& ctx, json_object* a, spRegionAttachment* r, const std::string& where) {
    // Both sizes must be present, because the fallback of 0 below would otherwise turn a missing
    // size into an empty region.
    if (!JsonMember(a, "width")) return ctx.Fail(where, "'width' is missing");
    if (!JsonMember(a, "height")) return ctx.Fail(where, "'height' is missing");
    if (!JsonFloat(ctx, a, "x", 0, &r->x, where) || !JsonFloat(ctx, a, "y", 0, &r->y, where) ||
        !JsonFloat(ctx, a, "scaleX", 1, &r->scaleX, where) || !JsonFloat(ctx, a, "scaleY", 1, &r->scaleY, where) ||
        !JsonFloat(ctx, a, "rotation", 0, &r->rotation, where) || !JsonFloat(ctx, a, "width", 0, &r->width, where) ||
        !JsonFloat(ctx, a, "height", 0, &r->height, where) || !JsonColour(ctx, a, "color", true, false, &r->color, where))
        return false;
    if (r->width < 0 || r->height < 0) return ctx.Fail(where, "'width' and 'height' must not be negative");
    // The offsets are worked out from the position, scale, rotation and size read above, so this
    // must follow them.
    spRegionAttachment_updateOffset(r);
    return true;
}

// A path: its vertices in triples per point, one exported length per point.
bool ReadPath(JsonReadContext& ctx, json_object* a, spPathAttachment* path, const std::string& where) {
    // The polygon goes first because the check on "lengths" needs its vertex count.
    if (!ReadPolygon(ctx, a, path, 0, where) || !JsonFloats(ctx, a, "lengths", false, &path->lengths, where) ||
        !JsonBool(ctx, a, "closed", false, &path->closed, where) ||
        !JsonBool(ctx, a, "constantSpeed", true, &path->constantSpeed, where) ||
        !JsonColour(ctx, a, "color", true, false, &path->color, where))
        return false;
    // Dividing by 2 turns floats into vertices and by 3 turns vertices into points: 12 vertices
    // are 24 floats, which asks for 4 lengths.
    if (path->lengths.size() != static_cast<size_t>(path->worldVerticesLength / 2 / 3))
        return ctx.Fail(where, "'lengths' does not hold one length per 3 vertices");
    return true;
}

// Points mark places for effects the runtime does not have: checked, not kept.
bool ReadPoint(JsonReadContext& ctx, json_object* a, const std::string& where) {
    spColor colour;
    float x = 0, y = 0, rotation = 0;
    return JsonColour(ctx, a, "color", true, false, &colour, where) && JsonFloat(ctx, a, "x", 0, &x, where) &&
           JsonFloat(ctx, a, "y", 0, &y, where) && JsonFloat(ctx, a, "rotation", 0, &rotation, where);
}

}  // namespace attachment_text
}  // namespace

// Reads the shared fields, has the loader create an attachment of the right type, lets that type's
// reader fill it, and puts it in the skin only once everything has succeeded.
bool ReadAttachment(JsonReadContext& ctx, spSkin* skin, int slotIndex, const std::string& key, json_object* a,
                    const std::string& where) {
    using namespace attachment_text;
    // The name starts as the key, so an attachment without "name" is created under its key. The
    // skin entry uses the key in either case.
    std::string name = key, path;
    int typeIndex = 0;
    if (!JsonString(ctx, a, "name", false, &name, where) || !JsonString(ctx, a, "path", false, &path, where) ||
        !JsonChoice(ctx, a, "type", "region",
                    {"region", "mesh", "linkedmesh", "boundingbox", "clipping", "path", "point"}, &typeIndex, where))
        return false;
    // Must come before the table below, which has six entries and nothing at index 6. No
    // attachment is created for a point.
    if (typeIndex == 6) return ReadPoint(ctx, a, where);
    // Indexed by the position in the list of type names above, so both must keep the same order.
    // "mesh" and "linkedmesh" share a type, which is why the switch below uses typeIndex and not
    // type.
    const spAttachmentType types[] = {SP_ATTACHMENT_REGION,   SP_ATTACHMENT_MESH,     SP_ATTACHMENT_MESH,
                                      SP_ATTACHMENT_BOUNDING_BOX, SP_ATTACHMENT_CLIPPING, SP_ATTACHMENT_PATH};
    const spAttachmentType type = types[typeIndex];
    AttachmentHold held(spAttachmentLoader_createAttachment(ctx.loader, skin, type, name.c_str(), path.c_str()));
    if (!held) return ctx.Fail(where, ctx.loader->error);
    bool ok = true;
    // Each cast relies on the table having created that very type for the index, so a new type
    // name must be added to the list, the table and the switch together.
    switch (typeIndex) {
        case 0:
            ok = ReadRegion(ctx, a, static_cast<spRegionAttachment*>(held.get()), where);
            break;
        case 1:
            ok = ReadMesh(ctx, a, static_cast<spMeshAttachment*>(held.get()), where);
            break;
        case 2:
            ok = ReadLinkedMesh(ctx, a, slotIndex, static_cast<spMeshAttachment*>(held.get()), where);
            break;
        case 3: {
            auto* box = static_cast<spBoundingBoxAttachment*>(held.get());
            ok = ReadPolygon(ctx, a, box, 3, where) && JsonColour(ctx, a, "color", true, false, &box->color, where);
            break;
        }
        case 5:
            ok = ReadPath(ctx, a, static_cast<spPathAttachment*>(held.get()), where);
            break;
        // Only index 4, clipping, gets here: the other indices have a case and points have already
        // returned.
        default: {
            auto* clip = static_cast<spClippingAttachment*>(held.get());
            std::string end;
            ok = ReadPolygon(ctx, a, clip, 3, where) && JsonString(ctx, a, "end", false, &end, where) &&
                 JsonColour(ctx, a, "color", true, false, &clip->color, where);
            // The slot is looked up only when the text names one; a name that matches no slot is
            // an error. Returning from here is fine because held disposes of the attachment.
            if (ok && JsonMember(a, "end")) {
                clip->endSlot = spSkeletonData_findSlot(ctx.data, end.c_str());
                if (!clip->endSlot) return ctx.Fail(where, "end slot " + Quoted(end) + " not found");
            }
            break;
        }
    }
    if (!ok) return false;
    // held keeps its pointer and disposes of it on return, so the skin has to take a hold of its
    // own on the attachment.
    spSkin_setAttachment(skin, slotIndex, key.c_str(), held.get());
    return true;
}
