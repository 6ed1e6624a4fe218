#pragma once
// Bones: setup data, the current local pose and the world transform computed from the parent chain.
#include <string>
#include <vector>

struct spSkeleton;

// A bone as the skeleton text sets it up.
struct spBoneData {
    int index = 0;                  // place in the skeleton's bone list; parents come first
    std::string name;               // unique in the skeleton
    spBoneData* parent = nullptr;   // null for the root
    float length = 0;               // along the bone's x axis, in skeleton units; drawing only
    float x = 0, y = 0;             // setup position in the parent's frame
    float rotation = 0;             // setup rotation in degrees, anticlockwise
    float scaleX = 1, scaleY = 1;   // setup scale along the bone's own axes
};

// A bone of one posed skeleton.
struct spBone {
    spBoneData* data = nullptr;      // shared, not owned
    spSkeleton* skeleton = nullptr;  // the owner, whose position and scale place the root
    spBone* parent = nullptr;        // null for the root
    std::vector<spBone*> children;   // in data order
    // Local pose (rotation in degrees), set from the data and by animations.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // The local pose the last world transform used.
    float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1;
    // World matrix: world = (a b; c d) * local + (worldX, worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    int active = 1;  // always 1: skins here switch no bones off (bounding boxes still check it)
};

// Process-wide: with y down the world's y axis is mirrored (screen coordinates).
void spBone_setYDown(int yDown);
int spBone_isYDown();

void spBone_setToSetupPose(spBone* bone);
// This bone's world transform from its parent's (which must be current) or the skeleton's.
void spBone_updateWorldTransform(spBone* bone);

float spBone_getWorldRotationX(const spBone* bone);  // degrees
float spBone_getWorldRotationY(const spBone* bone);
float spBone_getWorldScaleX(const spBone* bone);
float spBone_getWorldScaleY(const spBone* bone);
// A world point in this bone's local space (a singular matrix gives the offset from the bone).
void spBone_worldToLocal(const spBone* bone, float worldX, float worldY, float* localX, float* localY);
void spBone_localToWorld(const spBone* bone, float localX, float localY, float* worldX, float* worldY);
