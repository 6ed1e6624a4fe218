#pragma once
// The world polygons of the bounding-box attachments a skeleton shows, with their box, for point and
// segment tests.
#include <vector>

struct spSkeleton;
struct spBoundingBoxAttachment;

struct spPolygon {
    std::vector<float> vertices;  // x, y pairs
    int count = 0;                // floats in use
};

struct spSkeletonBounds {
    int count = 0;  // polygons in use
    std::vector<spBoundingBoxAttachment*> boundingBoxes;  // the attachment of each polygon in use
    std::vector<spPolygon*> polygons;  // owned; kept for reuse beyond count
    float minX = 0, minY = 0, maxX = 0, maxY = 0;  // all 0 with no polygons
};

spSkeletonBounds* spSkeletonBounds_create();
void spSkeletonBounds_dispose(spSkeletonBounds* bounds);
// Polygons of the bounding boxes on slots whose bone is active, from the current world transform;
// updateAabb: the box as well.
void spSkeletonBounds_update(spSkeletonBounds* bounds, spSkeleton* skeleton, int updateAabb);
int spSkeletonBounds_aabbContainsPoint(const spSkeletonBounds* bounds, float x, float y);
int spSkeletonBounds_aabbIntersectsSegment(const spSkeletonBounds* bounds, float x1, float y1, float x2, float y2);
// The first bounding box whose polygon holds the point, or null.
spBoundingBoxAttachment* spSkeletonBounds_containsPoint(const spSkeletonBounds* bounds, float x, float y);
// The first bounding box whose polygon's edges the segment crosses, or null (a segment wholly
// inside crosses none).
spBoundingBoxAttachment* spSkeletonBounds_intersectsSegment(const spSkeletonBounds* bounds, float x1, float y1,
                                                            float x2, float y2);
spPolygon* spSkeletonBounds_getPolygon(const spSkeletonBounds* bounds, const spBoundingBoxAttachment* box);
int spPolygon_containsPoint(const spPolygon* polygon, float x, float y);
int spPolygon_intersectsSegment(const spPolygon* polygon, float x1, float y1, float x2, float y2);
