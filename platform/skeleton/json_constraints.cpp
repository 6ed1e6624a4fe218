// The constraints of the skeleton text: ik, transform and path, each read into its data with the
// fields every kind shares.
#include "platform/skeleton/ik_constraint.h"
#include "platform/skeleton/json_fields.h"
#include "platform/skeleton/path_constraint.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/transform_constraint.h"

#include <limits>

namespace {
namespace constraint_text {

// The fields every kind shares: order, skin, the constrained bones and the target's name (a bone,
// or for path constraints a slot).
bool ReadCommon(JsonReadContext& ctx, json_object* c, spConstraintData* out, std::string* target,
                const std::string& where) {
    // Names are collected first and resolved in text order. ReadIk depends on that order to tell
    // the parent from the child.
    std::vector<std::string> bones;
    if (!JsonInt(ctx, c, "order", 0, 0, std::numeric_limits<int>::max(), &out->order, where) ||
        !JsonBool(ctx, c, "skin", false, &out->skinRequired, where) || !JsonNames(ctx, c, "bones", &bones, where) ||
        !JsonString(ctx, c, "target", true, target, where))
        return false;
    // JsonNames is not told that the list is required, so a missing one is caught here. A list
    // that is present but empty passes; ReadIk refuses it, while transform and path constraints
    // accept it.
    if (!JsonMember(c, "bones")) return ctx.Fail(where, "'bones' is missing");
    for (const std::string& name : bones) {
        // The constraints point straight at the bone data, so the bones must be loaded first.
        spBoneData* bone = spSkeletonData_findBone(ctx.data, name.c_str());
        if (!bone) return ctx.Fail(where, "bone " + Quoted(name) + " not found");
        out->bones.push_back(bone);
    }
    return true;
}

// Used by ik and transform constraints, whose target is a bone. On failure *out is left null.
bool TargetBone(JsonReadContext& ctx, const std::string& name, spBoneData** out, const std::string& where) {
    *out = spSkeletonData_findBone(ctx.data, name.c_str());
    return *out ? true : ctx.Fail(where, "target bone " + Quoted(name) + " not found");
}

// A template because the three constraint lists hold different types that share only a name field.
// Each kind is checked against its own list, so an ik and a transform constraint may have the same
// name.
template <typename T>
bool NameTaken(const std::vector<T*>& list, const std::string& name) {
    for (const T* item : list)
        if (item->name == name) return true;
    return false;
}

// ReadCommon comes first because the checks on the number of bones and their parentage need the
// resolved bones.
bool ReadIk(JsonReadContext& ctx, json_object* c, spIkConstraintData* k, const std::string& where) {
    std::string target;
    bool bendPositive = true;
    if (!ReadCommon(ctx, c, k, &target, where)) return false;
    if (k->bones.empty() || k->bones.size() > 2) return ctx.Fail(where, "'bones' must name 1 or 2 bones");
    // The two-bone solution bends a parent and its own child.
    if (k->bones.size() == 2 && k->bones[1]->parent != k->bones[0])
        return ctx.Fail(where, "'bones' must name a bone and then its child");
    if (!TargetBone(ctx, target, &k->target, where) || !JsonFloat(ctx, c, "mix", 1, &k->mix, where) ||
        !JsonFloat(ctx, c, "softness", 0, &k->softness, where) ||
        !JsonBool(ctx, c, "bendPositive", true, &bendPositive, where) ||
        !JsonBool(ctx, c, "compress", false, &k->compress, where) ||
        !JsonBool(ctx, c, "stretch", false, &k->stretch, where) || !JsonBool(ctx, c, "uniform", false, &k->uniform, where))
        return false;
    // The data stores the direction as a sign, so the flag becomes 1 or -1 and never 0.
    k->bendDirection = bendPositive ? 1 : -1;
    return true;
}

// One chain read from left to right that stops at the first failure. Its order matters: mixX has
// to be read before it serves as the fallback for mixY, and mixScaleX before mixScaleY. With mixX
// 0.5 and no mixY, both end up at 0.5.
bool ReadTransform(JsonReadContext& ctx, json_object* c, spTransformConstraintData* k, const std::string& where) {
    std::string target;
    // A missing mixY takes mixX, and a missing mixScaleY takes mixScaleX.
    return ReadCommon(ctx, c, k, &target, where) && TargetBone(ctx, target, &k->target, where) &&
           JsonFloat(ctx, c, "rotation", 0, &k->offsetRotation, where) &&
           JsonFloat(ctx, c, "x", 0, &k->offsetX, where) && JsonFloat(ctx, c, "y", 0, &k->offsetY, where) &&
           JsonFloat(ctx, c, "scaleX", 0, &k->offsetScaleX, where) &&
           JsonFloat(ctx, c, "scaleY", 0, &k->offsetScaleY, where) &&
           JsonFloat(ctx, c, "shearY", 0, &k->offsetShearY, where) &&
           JsonFloat(ctx, c, "mixRotate", 1, &k->mixRotate, where) && JsonFloat(ctx, c, "mixX", 1, &k->mixX, where) &&
           JsonFloat(ctx, c, "mixY", k->mixX, &k->mixY, where) &&
           JsonFloat(ctx, c, "mixScaleX", 1, &k->mixScaleX, where) &&
           JsonFloat(ctx, c, "mixScaleY", k->mixScaleX, &k->mixScaleY, where) &&
           JsonFloat(ctx, c, "mixShearY", 1, &k->mixShearY, where) && JsonBool(ctx, c, "local", false, &k->local, where) &&
           JsonBool(ctx, c, "relative", false, &k->relative, where);
}

bool ReadPath(JsonReadContext& ctx, json_object* c, spPathConstraintData* k, const std::string& where) {
    std::string target;
    int position = 0, spacing = 0, rotate = 0;
    if (!ReadCommon(ctx, c, k, &target, where)) return false;
    // A path constraint follows a slot and not a bone, so it cannot use TargetBone.
    k->target = spSkeletonData_findSlot(ctx.data, target.c_str());
    if (!k->target) return ctx.Fail(where, "target slot " + Quoted(target) + " not found");
    // Each choice comes back as its position in the list, such as 1 for "percent" in
    // "positionMode", and is cast to the enum below. The lists must therefore keep the order of
    // the enum values.
    if (!JsonChoice(ctx, c, "positionMode", "percent", {"fixed", "percent"}, &position, where) ||
        !JsonChoice(ctx, c, "spacingMode", "length", {"length", "fixed", "percent", "proportional"}, &spacing, where) ||
        !JsonChoice(ctx, c, "rotateMode", "tangent", {"tangent", "chain", "chainScale"}, &rotate, where) ||
        !JsonFloat(ctx, c, "rotation", 0, &k->offsetRotation, where) ||
        !JsonFloat(ctx, c, "position", 0, &k->position, where) ||
        !JsonFloat(ctx, c, "spacing", 0, &k->spacing, where) ||
        !JsonFloat(ctx, c, "mixRotate", 1, &k->mixRotate, where) || !JsonFloat(ctx, c, "mixX", 1, &k->mixX, where) ||
        !JsonFloat(ctx, c, "mixY", k->mixX, &k->mixY, where))
        return false;
    k->positionMode = static_cast<spPositionMode>(position);
    k->spacingMode = static_cast<spSpacingMode>(spacing);
    k->rotateMode = static_cast<spRotateMode>(rotate);
    return true;
}

// Each constraint of the kind's list, kept in the data as soon as it is made so a fault frees it.
template <typename T>
bool ReadKind(JsonReadContext& ctx, json_object* root, const char* key, const char* kind, std::vector<T*>* list,
              bool (*read)(JsonReadContext&, json_object*, T*, const std::string&)) {
    // The name test looks at the list as it grows, so it covers the constraints of this kind that
    // have already been read.
    return JsonEachNamed(
        ctx, root, key, kind, [&](const std::string& name) { return NameTaken(*list, name); },
        [&](json_object* c, const std::string& name, const std::string& where) {
            T* k = new T();
            // Set before the fields are read, so a constraint in the list has its name even if its
            // read fails.
            k->name = name;
            list->push_back(k);
            return read(ctx, c, k, where);
        });
}

}  // namespace constraint_text
}  // namespace

// Reads the three kinds in turn and stops at the first failure; what was read until then stays in
// ctx.data. Bones and slots must be there beforehand, since every constraint looks up its bones
// and target by name.
bool ReadConstraints(JsonReadContext& ctx, json_object* root) {
    using namespace constraint_text;
    spSkeletonData* d = ctx.data;
    // The element type is deduced from both the list and the reader, so pairing a list with the
    // wrong reader does not compile.
    return ReadKind(ctx, root, "ik", "ik constraint", &d->ikConstraints, ReadIk) &&
           ReadKind(ctx, root, "transform", "transform constraint", &d->transformConstraints, ReadTransform) &&
           ReadKind(ctx, root, "path", "path constraint", &d->pathConstraints, ReadPath);
}
