#pragma once
// What the three constraint kinds (ik, transform, path) share in the skeleton text.
#include <string>
#include <vector>

struct spBoneData;

struct spConstraintData {
    std::string name;         // unique within its kind
    int order = 0;            // place in the update order shared by all three kinds
    bool skinRequired = false;  // active only while the skeleton's skin lists it
    std::vector<spBoneData*> bones;  // the constrained bones, in the text's order
};
