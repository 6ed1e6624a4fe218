#pragma once
// Bones: setup data, the current local pose and the world transform computed from the parent chain
// under the bone's transform mode.
#include <string>
#include <vector>

struct spSkeleton;

// What a bone takes from its parent: everything, its position only, or all but rotation and
// reflection, scale, or scale and reflection. The values are the ones sprite_get_info reports.
enum spTransformMode {
    SP_TRANSFORMMODE_NORMAL = 0,
    SP_TRANSFORMMODE_ONLYTRANSLATION = 1,
    SP_TRANSFORMMODE_NOROTATIONORREFLECTION = 2,
    SP_TRANSFORMMODE_NOSCALE = 3,
    SP_TRANSFORMMODE_NOSCALEORREFLECTION = 4,
};

// A bone as the skeleton text sets it up.
struct spBoneData {
    int index = 0;                  // place in the skeleton's bone list; parents come first
    std::string name;               // unique in the skeleton
    spBoneData* parent = nullptr;   // null for the root
    float length = 0;               // along the bone's x axis; read by IK stretch and path spacing
    float x = 0, y = 0;             // setup position in the parent's frame
    float rotation = 0;             // setup rotation in degrees, anticlockwise
    float scaleX = 1, scaleY = 1;   // setup scale along the bone's own axes
    float shearX = 0, shearY = 0;   // setup shear in degrees: each axis turned on its own
    spTransformMode transformMode = SP_TRANSFORMMODE_NORMAL;
    bool skinRequired = false;      // active only while the skeleton's skin lists it
};

// A bone of one posed skeleton.
struct spBone {
    spBoneData* data = nullptr;      // shared, not owned
    spSkeleton* skeleton = nullptr;  // the owner, whose position and scale place the root
    spBone* parent = nullptr;        // null for the root
    std::vector<spBone*> children;   // in data order
    // Local pose (angles in degrees), set from the data and by animations.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // The local pose the last world transform used; constraints change these rather than the
    // local pose, which animations own.
    float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
    // World matrix: world = (a b; c d) * local + (worldX, worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    int active = 1;      // 0 for a skin bone the skin does not list: not posed, its slots not drawn
    bool sorted = false;  // placed in the update list while it is built
};

// Process-wide: with y down the world's y axis is mirrored (screen coordinates).
void spBone_setYDown(int yDown);
int spBone_isYDown();

void spBone_setToSetupPose(spBone* bone);
// This bone's world transform from its local pose and its parent's world transform (which must be
// current) or the skeleton's placement.
void spBone_updateWorldTransform(spBone* bone);
// The same from the given applied values, which the bone keeps.
void spBone_updateWorldTransformWith(spBone* bone, float x, float y, float rotation, float scaleX, float scaleY,
                                     float shearX, float shearY);
// Applied values recomputed from the world transform after a constraint set it directly, so that
// children and later constraints see a consistent pose. Shear comes back as shearY alone.
void spBone_updateAppliedTransform(spBone* bone);

// Turns the bone's world axes by degrees about its origin (constraints that work on world matrices).
void spBone_rotateWorld(spBone* bone, float degrees);

float spBone_getWorldRotationX(const spBone* bone);  // degrees
float spBone_getWorldRotationY(const spBone* bone);
float spBone_getWorldScaleX(const spBone* bone);
float spBone_getWorldScaleY(const spBone* bone);
// A world point in this bone's local space (a singular matrix gives the offset from the bone).
void spBone_worldToLocal(const spBone* bone, float worldX, float worldY, float* localX, float* localY);
void spBone_localToWorld(const spBone* bone, float localX, float localY, float* worldX, float* worldY);

// The frame a bone hangs in: its parent's world transform, or for the root the skeleton's
// placement (scale, y-down mirror and position) as a matrix.
struct spBoneFrame {
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};
spBoneFrame spBone_parentFrame(const spBone* bone);
// What noRotationOrReflection keeps of a parent matrix: its x axis and a perpendicular y axis of the
// parent's area scale, without the skeleton scale (sx, sy); *rotation is the parent rotation it
// carries, which the bone is turned back by.
spBoneFrame spBone_reflectionFreeParent(const spBoneFrame& parent, float sx, float sy, float* rotation);
// The skeleton's scale with the y-down mirror folded in.
void spSkeleton_worldScale(const spSkeleton* skeleton, float* scaleX, float* scaleY);
