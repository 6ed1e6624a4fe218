// The constraints of the skeleton text (ik, transform, path): checked and their names kept, never
// applied.
#include "platform/skeleton/json_fields.h"
#include "platform/skeleton/skeleton_data.h"

#include <algorithm>
#include <limits>

namespace {
namespace constraint_text {

// The fields every kind shares: order, skin, the constrained bones and the target (a bone, or for
// path constraints a slot).
bool ReadCommon(JsonReadContext& ctx, json_object* c, bool slotTarget, const std::string& where) {
    int order = 0;
    bool skinOnly = false;
    std::vector<std::string> bones;
    std::string target;
    if (!JsonInt(ctx, c, "order", 0, 0, std::numeric_limits<int>::max(), &order, where) ||
        !JsonBool(ctx, c, "skin", false, &skinOnly, where) || !JsonNames(ctx, c, "bones", &bones, where) ||
        !JsonString(ctx, c, "target", true, &target, where))
        return false;
    if (!JsonMember(c, "bones")) return ctx.Fail(where, "'bones' is missing");
    for (const std::string& bone : bones)
        if (!spSkeletonData_findBone(ctx.data, bone.c_str())) return ctx.Fail(where, "bone " + Quoted(bone) + " not found");
    const bool found = slotTarget ? spSkeletonData_findSlot(ctx.data, target.c_str()) != nullptr
                                  : spSkeletonData_findBone(ctx.data, target.c_str()) != nullptr;
    if (!found) return ctx.Fail(where, std::string(slotTarget ? "target slot " : "target bone ") + Quoted(target) + " not found");
    return true;
}

bool ReadFloats(JsonReadContext& ctx, json_object* c, std::initializer_list<std::pair<const char*, float>> fields,
                const std::string& where) {
    for (const auto& [key, fallback] : fields) {
        float value = 0;
        if (!JsonFloat(ctx, c, key, fallback, &value, where)) return false;
    }
    return true;
}

bool ReadBools(JsonReadContext& ctx, json_object* c, std::initializer_list<const char*> keys, const std::string& where) {
    for (const char* key : keys) {
        bool value = false;
        if (!JsonBool(ctx, c, key, false, &value, where)) return false;
    }
    return true;
}

bool ReadKind(JsonReadContext& ctx, json_object* root, const char* key, const char* kind,
              std::vector<std::string>* names,
              const std::function<bool(json_object*, const std::string& where)>& fields) {
    return JsonEachNamed(
        ctx, root, key, kind,
        [&](const std::string& name) { return std::find(names->begin(), names->end(), name) != names->end(); },
        [&](json_object* c, const std::string& name, const std::string& where) {
            names->push_back(name);
            return fields(c, where);
        });
}

}  // namespace constraint_text
}  // namespace

bool ReadConstraints(JsonReadContext& ctx, json_object* root) {
    using namespace constraint_text;
    spSkeletonData* d = ctx.data;
    return ReadKind(ctx, root, "ik", "ik constraint", &d->ikConstraints,
                    [&](json_object* c, const std::string& where) {
                        json_object* bones = JsonMember(c, "bones");
                        const size_t count = bones && json_object_get_type(bones) == json_type_array
                                                 ? json_object_array_length(bones) : 0;
                        if (!ReadCommon(ctx, c, false, where)) return false;
                        if (count < 1 || count > 2) return ctx.Fail(where, "'bones' must name 1 or 2 bones");
                        return ReadFloats(ctx, c, {{"mix", 1}, {"softness", 0}}, where) &&
                               ReadBools(ctx, c, {"bendPositive", "compress", "stretch", "uniform"}, where);
                    }) &&
           ReadKind(ctx, root, "transform", "transform constraint", &d->transformConstraints,
                    [&](json_object* c, const std::string& where) {
                        return ReadCommon(ctx, c, false, where) &&
                               ReadFloats(ctx, c,
                                          {{"rotation", 0}, {"x", 0}, {"y", 0}, {"scaleX", 0}, {"scaleY", 0},
                                           {"shearY", 0}, {"mixRotate", 1}, {"mixX", 1}, {"mixY", 1},
                                           {"mixScaleX", 1}, {"mixScaleY", 1}, {"mixShearY", 1}},
                                          where) &&
                               ReadBools(ctx, c, {"local", "relative"}, where);
                    }) &&
           ReadKind(ctx, root, "path", "path constraint", &d->pathConstraints,
                    [&](json_object* c, const std::string& where) {
                        int mode = 0;
                        return ReadCommon(ctx, c, true, where) &&
                               JsonChoice(ctx, c, "positionMode", "percent", {"fixed", "percent"}, &mode, where) &&
                               JsonChoice(ctx, c, "spacingMode", "length",
                                          {"length", "fixed", "percent", "proportional"}, &mode, where) &&
                               JsonChoice(ctx, c, "rotateMode", "tangent", {"tangent", "chain", "chainScale"}, &mode,
                                          where) &&
                               ReadFloats(ctx, c,
                                          {{"rotation", 0}, {"position", 0}, {"spacing", 0}, {"mixRotate", 1},
                                           {"mixX", 1}, {"mixY", 1}},
                                          where);
                    });
}
