#pragma once
// Clipping of slot triangles by a clipping attachment's world polygon, from its slot to its end slot.
#include <vector>

struct spSlot;
struct spClippingAttachment;

struct spSkeletonClipping {
    spClippingAttachment* clipAttachment = nullptr;  // the clip in force; null while not clipping
    std::vector<std::vector<float>> clippingPolygons;  // convex pieces of the polygon, counter-clockwise
    std::vector<float> clippedVertices;  // x, y pairs
    std::vector<float> clippedUVs;       // u, v pairs, one per clipped vertex
    std::vector<unsigned short> clippedTriangles;  // indices into the clipped vertices, three per triangle
};

spSkeletonClipping* spSkeletonClipping_create();
void spSkeletonClipping_dispose(spSkeletonClipping* clipping);
// Starts clipping with the attachment on the slot (its bones posed); the number of convex pieces, 0
// when already clipping or the polygon is degenerate.
int spSkeletonClipping_clipStart(spSkeletonClipping* clipping, spSlot* slot, spClippingAttachment* clip);
// Ends clipping when slot is the clipping attachment's end slot.
void spSkeletonClipping_clipEnd(spSkeletonClipping* clipping, spSlot* slot);
void spSkeletonClipping_clipEnd2(spSkeletonClipping* clipping);
int spSkeletonClipping_isClipping(const spSkeletonClipping* clipping);
// Clips the triangles (indices into x, y pairs stride floats apart) to the polygon; the results, with
// texture coordinates interpolated inside each triangle, are in the clipper's clipped arrays.
void spSkeletonClipping_clipTriangles(spSkeletonClipping* clipping, const float* vertices, int verticesLength,
                                      const unsigned short* triangles, int trianglesLength, const float* uvs,
                                      int stride);
