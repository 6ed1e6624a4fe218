#pragma once
// Attachments: what a slot shows. Region (a textured quad), mesh (textured triangles), bounding box
// (a collision polygon), clipping (a polygon that clips the slots up to its end slot) and path (a
// spline that path constraints place bones along). Each is reference counted: skins and the engine
// hold references, spAttachment_dispose drops one.
#include "platform/skeleton/color.h"
#include <atomic>
#include <string>
#include <vector>

struct spBone;
struct spSlot;
struct spSlotData;

enum spAttachmentType {
    SP_ATTACHMENT_REGION = 0,
    SP_ATTACHMENT_BOUNDING_BOX = 1,
    SP_ATTACHMENT_MESH = 2,
    SP_ATTACHMENT_CLIPPING = 3,
    SP_ATTACHMENT_PATH = 4,
};

struct spAttachment {
    std::string name;       // its "name" in the text, else the skin key it was read under
    spAttachmentType type;  // which of the structs below this is
    // Atomic: skeletons on different threads may share the data's attachments in skins they build.
    std::atomic<int> refCount{1};
    explicit spAttachment(spAttachmentType t) : type(t) {}
    virtual ~spAttachment() = default;
};

struct spRegionAttachment : spAttachment {
    spRegionAttachment() : spAttachment(SP_ATTACHMENT_REGION) {}
    std::string path;  // the atlas region's name: the text's "path", else the attachment's name
    // Placement in the bone's space: centre, scale, rotation (degrees) and the image's size.
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, width = 0, height = 0;
    spColor color;  // tint, multiplied with the slot's
    void* rendererObject = nullptr;  // the atlas region, when there is one
    // The region's trim, copied from the atlas: where the packed pixels sit inside the original
    // image, so the quad covers only the pixels that were kept.
    float regionOffsetX = 0, regionOffsetY = 0, regionWidth = 0, regionHeight = 0;
    float regionOriginalWidth = 0, regionOriginalHeight = 0;
    // Corners in the bone's space and their texture coordinates, in the order bottom-left,
    // top-left, top-right, bottom-right of the unrotated image.
    float offset[8] = {};
    float uvs[8] = {};
};

// Vertices relative to one bone (bones empty: x, y pairs in the slot bone's space) or weighted over
// several (bones holds, per vertex, a count then that many bone indices; vertices holds x, y, weight
// per bone entry).
// Deform keys move the vertices of a slot's attachment by per-float offsets the slot holds: one per
// vertex float, or an x, y pair per weighted bone entry (moving the bind position in that bone's
// space). They apply to the attachment keyed, and to linked meshes that inherit its keys.
struct spVertexAttachment : spAttachment {
    explicit spVertexAttachment(spAttachmentType t) : spAttachment(t), timelineAttachment(this) {}
    std::vector<int> bones;       // empty, or per vertex: a count, then that many bone indices
    std::vector<float> vertices;  // x, y per vertex, or x, y, weight per bone entry
    int worldVerticesLength = 0;  // floats of world vertices: 2 per vertex
    // Whose deform keys drive this attachment: itself, or a linked mesh's parent. Not owned.
    spVertexAttachment* timelineAttachment;
};

struct spMeshAttachment : spVertexAttachment {
    spMeshAttachment() : spVertexAttachment(SP_ATTACHMENT_MESH) {}
    std::string path;  // the atlas region's name
    spColor color;     // tint, multiplied with the slot's
    void* rendererObject = nullptr;  // the atlas region, when there is one
    std::vector<float> regionUVs;  // texture coordinates within the region, 0..1
    std::vector<float> uvs;        // on the page, from spMeshAttachment_updateUVs
    std::vector<unsigned short> triangles;  // vertex indices, three per triangle
    int hullLength = 0;           // how many of the first vertices make the outline; not used to draw
    float width = 0, height = 0;  // the editor's image size; not used to draw
};

struct spBoundingBoxAttachment : spVertexAttachment {
    spBoundingBoxAttachment() : spVertexAttachment(SP_ATTACHMENT_BOUNDING_BOX) {}
    spColor color;  // the editor's display colour; never drawn
};

struct spClippingAttachment : spVertexAttachment {
    spClippingAttachment() : spVertexAttachment(SP_ATTACHMENT_CLIPPING) {}
    spSlotData* endSlot = nullptr;  // clipping ends after this slot; null: at the end of the draw order
    spColor color;                  // the editor's display colour; never drawn
};

// A cubic Bézier spline: vertices in triples (in-handle, point, out-handle) per point; open paths
// run from the first point to the last, closed ones back to the first.
struct spPathAttachment : spVertexAttachment {
    spPathAttachment() : spVertexAttachment(SP_ATTACHMENT_PATH) {}
    std::vector<float> lengths;  // the length up to the end of each curve, in the setup pose
    bool closed = false;
    bool constantSpeed = true;  // spacing measured along the posed curves, not by curve parameter
    spColor color;              // the editor's display colour; never drawn
};

void spAttachment_reference(spAttachment* attachment);
// Drops one reference; the last one frees the attachment.
void spAttachment_dispose(spAttachment* attachment);

// Corner offsets from x, y, scale, rotation, size and the region's trim.
void spRegionAttachment_updateOffset(spRegionAttachment* attachment);
// Texture coordinates of the corners for a region at u, v .. u2, v2 stored turned counter-clockwise
// by rotate degrees (0, 90, 180 or 270; other angles map as 0).
void spRegionAttachment_setUVs(spRegionAttachment* attachment, float u, float v, float u2, float v2, int rotate);
// The 4 corners in world space, x, y pairs stride floats apart from offset.
void spRegionAttachment_computeWorldVertices(const spRegionAttachment* attachment, const spBone* bone, float* out,
                                             int offset, int stride);

// The attachment as a vertex attachment (mesh, bounding box, clipping or path), else null.
const spVertexAttachment* spAttachment_vertices(const spAttachment* attachment);
// How many floats deform keys offset: one per vertex float, or an x, y pair per weighted bone entry.
int spVertexAttachment_deformLength(const spVertexAttachment* attachment);
// count floats of world vertices starting at float start of the attachment, into out; the slot's
// deform offsets move them when the slot shows this attachment.
void spVertexAttachment_computeWorldVertices(const spVertexAttachment* attachment, const spSlot* slot, int start,
                                             int count, float* out, int offset, int stride);

// Page texture coordinates from regionUVs (fractions of the original image, v down) and the region
// in rendererObject, with its stripped edges and turn (identity without one).
void spMeshAttachment_updateUVs(spMeshAttachment* attachment);
