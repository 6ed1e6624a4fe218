/*
 * Prints to the console where two saved states differ. Run compares the raw bytes, then decodes
 * both states in the order SaveState writes them: frame, room, instances. Instances are paired by
 * position and compared field by field, and their variables are followed recursively through
 * arrays, structs, methods and animation curves. The set m_visited is shared by the whole walk, so
 * shared values are compared once and cycles end. The first state is reported as base or orig and
 * the second as rollback, and values found equal print nothing.
 */
#include "runner/rollback/state_diff.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/instance.h"
#include "runner/core/method.h"
#include "runner/core/object_table.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_names.h"
#include "runner/rollback/frame_state.h"
#include "runner/rollback/state_bytes.h"
#include "runner/sequences/anim_curve.h"

namespace {

// A NaN on either side is reported, even when both sides hold one. Zero and negative zero count as
// equal although their bytes differ. The line shows six decimals, so two close but unequal floats
// can print alike.
void Float(int index, const char* name, const std::string& path, float a, float b) {
    if (a != b || std::isnan(a) || std::isnan(b))
        Console_Printf("Instance %d (%s) diff in %s: %f %f\n", index, name, path.c_str(), double(a), double(b));
}
void Int(int index, const char* name, const std::string& path, int32_t a, int32_t b) {
    if (a != b) Console_Printf("Instance %d (%s) diff in %s: %d %d\n", index, name, path.c_str(), a, b);
}
void Unsigned(int index, const char* name, const std::string& path, uint32_t a, uint32_t b) {
    if (a != b) Console_Printf("Instance %d (%s) diff in %s: %u %u\n", index, name, path.c_str(), a, b);
}
// Null is treated as the empty text, so null against "" is no difference and strcmp is not handed
// a null pointer.
void Text(int index, const char* name, const std::string& path, const char* a, const char* b) {
    a = a ? a : "";
    b = b ? b : "";
    if (std::strcmp(a, b) != 0) Console_Printf("Instance %d (%s) diff in %s: %s %s\n", index, name, path.c_str(), a, b);
}

// A struct or array is one node however many cells hold it, so sharing shows as graph structure.
const void* Identity(const RValue* v) {
    if (RValue_Kind(v) == KIND_OBJECT && v->obj) return v->obj;
    if (RValue_Kind(v) == KIND_ARRAY && v->arr) return v->arr;
    // Other kinds, and null structs or arrays, are known by the address of their cell.
    return v;
}

// Gives the reader a buffer of its own, rewound to the start. A negative size makes an empty
// buffer, from which the reads in Run then fail.
std::unique_ptr<IBuffer> Copy(const uint8_t* bytes, int32_t size) {
    auto b = std::make_unique<IBuffer>(std::max(size, 0), eBuffer_Fixed, 1);
    if (size > 0) b->WriteBytes(bytes, size, 1);
    b->Rewind();
    return b;
}

}  // namespace

void StateDiff::Run(const uint8_t* first, int32_t firstSize, const uint8_t* second, int32_t secondSize) {
    Console_Printf("============= Diff =============\n");
    const int32_t smaller = std::max(std::min(firstSize, secondSize), 0);
    // Stops at the first unequal byte, or at the shorter length if one state begins with the
    // other: 100 and 120 bytes that agree throughout the first 100 give 100. The frame takes bytes
    // 0 to 7 and the room 8 to 11, so a position of 12 or more lies in the instances or in the
    // previous inputs and generator behind them.
    int32_t position = 0;
    while (position < smaller && first[position] == second[position]) ++position;
    Console_Printf("Diff at byte position %d\n", position);
    std::unique_ptr<IBuffer> a = Copy(first, firstSize), b = Copy(second, secondSize);
    uint64_t frameA = 0, frameB = 0;
    int32_t roomA = 0, roomB = 0;
    // The results are not tested: State_Get sets a value it cannot read to zero, so a state that
    // is too short still gets as far as the report.
    State_Get(a.get(), &frameA);
    State_Get(a.get(), &roomA);
    State_Get(b.get(), &frameB);
    State_Get(b.get(), &roomB);
    if (frameA != frameB)
        Console_Printf("Diff in current frame: base: %llu rollback: %llu\n", (unsigned long long)frameA,
                       (unsigned long long)frameB);
    if (firstSize != secondSize) Console_Printf("Diff in state len: base: %d rollback: %d\n", firstSize, secondSize);
    std::vector<CInstance*> listA, listB;
    // Read into detached instances (no room, no lists, no events), so comparing changes nothing in the game.
    if (!State_ReadDetachedInstances(a.get(), &listA)) Console_Printf("Couldn't deserialize orig instances\n");
    if (!State_ReadDetachedInstances(b.get(), &listB)) Console_Printf("Couldn't deserialize rollback instances\n");
    // Pairing is by position alone. With unequal counts an instance could be set against an
    // unrelated one, so only the counts are printed then.
    if (listA.size() != listB.size())
        Console_Printf("Diff in number of instances: %d != %d\n", int(listA.size()), int(listB.size()));
    else
        for (size_t i = 0; i < listA.size(); ++i) CompareInstances(int(i), listA[i], listB[i]);
    // The addresses in m_visited point into these instances and are not cleared here. Use a new
    // StateDiff for each run, as CompareStates does, or reused memory could pass for values
    // already met.
    State_FreeDetachedInstances(&listA);
    State_FreeDetachedInstances(&listB);
    Console_Printf("=========== End Diff ===========\n");
}

// Compares one pair of instances. Lines are labelled with the pair's position and the object name
// of the first instance, even when the two belong to different objects.
void StateDiff::CompareInstances(int n, CInstance* a, CInstance* b) {
    const char* name = Object_GetName(a->objectIndex);
    name = name ? name : "";
    // The whole flag word is compared, so a difference in the persistent bit prints twice: 64
    // against 0 here, and 1 against 0 in the persistent line below.
    Unsigned(n, name, "m_Instflags", a->instanceFlags, b->instanceFlags);
    Int(n, name, "i_objectindex", a->objectIndex, b->objectIndex);
    Int(n, name, "i_spriteindex", a->spriteIndex, b->spriteIndex);
    // Each entry ties a printed label to a float member, and the label can differ from the
    // member's name: i_sequenceDir shows sequenceHeadScale. A new float field needs only a new
    // entry; the integer fields are compared by separate calls.
    const struct {
        const char* path;
        float CInstance::*field;
    } images[] = {{"i_sequencePos", &CInstance::sequenceHead},   {"i_lastSequencePos", &CInstance::sequenceHeadPrevious},
                  {"i_sequenceDir", &CInstance::sequenceHeadScale}, {"i_imageindex", &CInstance::imageIndex},
                  {"i_imagespeed", &CInstance::imageSpeed},       {"i_imagescalex", &CInstance::imageXScale},
                  {"i_imagescaley", &CInstance::imageYScale},     {"i_imageangle", &CInstance::imageAngle},
                  {"i_imagealpha", &CInstance::imageAlpha}},
      motion[] = {{"i_depth", &CInstance::depth},       {"i_x", &CInstance::x},
                  {"i_y", &CInstance::y},               {"i_xstart", &CInstance::xstart},
                  {"i_ystart", &CInstance::ystart},     {"i_xprevious", &CInstance::xprevious},
                  {"i_yprevious", &CInstance::yprevious}, {"i_direction", &CInstance::direction},
                  {"i_speed", &CInstance::speed},       {"i_friction", &CInstance::friction},
                  {"i_gravitydir", &CInstance::gravityDirection}, {"i_gravity", &CInstance::gravity},
                  {"i_hspeed", &CInstance::hspeed},     {"i_vspeed", &CInstance::vspeed}};
    for (const auto& f : images) Float(n, name, f.path, a->*f.field, b->*f.field);
    Unsigned(n, name, "i_imageblend", a->imageBlend, b->imageBlend);
    Int(n, name, "i_maskindex", a->maskIndex, b->maskIndex);
    for (const auto& f : motion) Float(n, name, f.path, a->*f.field, b->*f.field);
    Float(n, name, "i_bbox.left", a->bbox.left, b->bbox.left);
    Float(n, name, "i_bbox.right", a->bbox.right, b->bbox.right);
    Float(n, name, "i_bbox.top", a->bbox.top, b->bbox.top);
    Float(n, name, "i_bbox.bottom", a->bbox.bottom, b->bbox.bottom);
    // Bit 6 is the persistent flag; printed apart as the state keeps it apart.
    Int(n, name, "persistent", (a->instanceFlags >> 6) & 1, (b->instanceFlags >> 6) & 1);
    // All alarms share one label without an index, so the line does not tell which alarm differs.
    for (int t = 0; t < kInstanceAlarmCount; ++t) Int(n, name, "timer[]", a->alarms[t], b->alarms[t]);
    // Path and timeline fields live in the same optional block. If only one instance has it, just
    // its presence is reported, as there is nothing to compare the fields with.
    if (a->pathState && b->pathState) {
        const InstancePathState &p = *a->pathState, &q = *b->pathState;
        Int(n, name, "pPath->i_pathindex", p.pathIndex, q.pathIndex);
        Float(n, name, "pPath->i_pathposition", p.position, q.position);
        Float(n, name, "pPath->i_pathpositionprevious", p.positionPrevious, q.positionPrevious);
        Float(n, name, "pPath->i_pathspeed", p.speed, q.speed);
        Float(n, name, "pPath->i_pathscale", p.scale, q.scale);
        Float(n, name, "pPath->i_pathorientation", p.orientation, q.orientation);
        Int(n, name, "pPath->i_pathend", p.endAction, q.endAction);
        Float(n, name, "pPath->i_pathxstart", p.originX, q.originX);
        Float(n, name, "pPath->i_pathystart", p.originY, q.originY);
        Int(n, name, "pPath->i_timelineindex", p.timelineIndex, q.timelineIndex);
        Float(n, name, "pPath->i_timelineprevposition", p.timelinePrevious, q.timelinePrevious);
        Float(n, name, "pPath->i_timelineposition", p.timelinePosition, q.timelinePosition);
        Float(n, name, "pPath->i_timelinespeed", p.timelineSpeed, q.timelineSpeed);
    } else if (a->pathState || b->pathState) {
        Console_Printf("Diff in paths %d: orig path exists: %d rollback path exists: %d\n", n, a->pathState ? 1 : 0,
                       b->pathState ? 1 : 0);
    }
    // Both sides are narrowed to signed 16 bits before the comparison, so a stored 65535 is shown
    // as -1.
    Int(n, name, "m_nMouseOver", int16_t(a->mouseOverState), int16_t(b->mouseOverState));
    Float(n, name, "i_lastImageNumber", a->lastFrameCount, b->lastFrameCount);
    if (a->members && b->members)
        CompareMemberMaps(n, name, "varMap", a, b);
    else if (a->members || b->members)
        Console_Printf("Diff in varMaps [%d]: orig varMap exists: %u rollback varMap exists: %u\n", n,
                       a->members ? 1u : 0u, b->members ? 1u : 0u);
}

// Compares two variable cells and recurses into what they hold. The path grows on the way down, so
// a line can name something like varMap.list[3], and n and name stay those of the instance the
// walk began from.
void StateDiff::CompareValues(int n, const char* name, const std::string& path, const RValue* a, const RValue* b) {
    if (a->kind != b->kind) {
        // Payloads of different kinds are not compared: the kind line is the whole report.
        Console_Printf("Instance %d (%s) diff in kind of rvalues of %s: %d %d\n", n, name, path.c_str(), int(a->kind),
                       int(b->kind));
        return;
    }
    // Both inserts must run, even when the first value was already met, or the second would go
    // unmarked. If orig holds one struct in elements 0 and 1 while rollback holds two equal
    // structs, element 1 is seen on the first side only and is reported as a graph difference.
    const bool seenA = !m_visited.insert(Identity(a)).second, seenB = !m_visited.insert(Identity(b)).second;
    // Both met before: compared already, and walking again would not end on a cycle.
    if (seenA && seenB) return;
    if (seenA || seenB) {
        Console_Printf("Instance %d (%s) diff in graph structure: orig instance seen: %u rollback instance seens: %u\n", n,
                       name, seenA ? 1u : 0u, seenB ? 1u : 0u);
        return;
    }
    switch (RValue_Kind(a)) {
        // Reals are narrowed to float first, so doubles that round to the same float count as
        // equal: 16777217.0 and 16777216.0 print nothing.
        case KIND_NUMBER: Float(n, name, path, float(a->real), float(b->real)); break;
        case KIND_STRING: Text(n, name, path, RValueString_Text(a->str), RValueString_Text(b->str)); break;
        case KIND_ARRAY: {
            const RValueArray *x = a->arr, *y = b->arr;
            if (!x && !y) break;
            if (!x || !y) {
                Console_Printf("Instance %d (%s) diff in %s arrays: %d %d\n", n, name, path.c_str(), x ? 1 : 0, y ? 1 : 0);
                break;
            }
            // Only the lengths are reported when they differ; the elements are left out. This also
            // keeps the loop below within both arrays.
            if (x->length != y->length) {
                Console_Printf("Instance %d (%s) diff in %s array lengths: %d %d\n", n, name, path.c_str(), x->length,
                               y->length);
                break;
            }
            for (int32_t e = 0; e < x->length; ++e)
                CompareValues(n, name, path + "[" + std::to_string(e) + "]", &x->elements[e], &y->elements[e]);
            break;
        }
        // These kinds are compared by their 64-bit payload alone; what a pointer or reference
        // leads to is not followed.
        case KIND_PTR:
        case KIND_INT64:
        case KIND_REF:
            if (a->i64 != b->i64)
                Console_Printf("Instance %d (%s) diff in %s: %lu %lu\n", n, name, path.c_str(), (unsigned long)a->i64,
                               (unsigned long)b->i64);
            break;
        case KIND_UNDEFINED:
        case KIND_NULL: break;
        case KIND_OBJECT: CompareObjects(n, name, path, a->obj, b->obj); break;
        case KIND_INT32: Int(n, name, path, a->i32, b->i32); break;
        // A boolean keeps its value in the real member, hence the conversion to an integer.
        case KIND_BOOL: Int(n, name, path, int32_t(a->real), int32_t(b->real)); break;
        default: Error_Raise("Type unknown\n"); break;
    }
}

void StateDiff::CompareObjects(int n, const char* name, const std::string& path, QBObjectBase* a, QBObjectBase* b) {
    if (!a && !b) return;
    if (!a || !b) {
        Console_Printf("Instance %d (%s) diff in %s ojbs: %d %d\n", n, name, path.c_str(), a ? 1 : 0, b ? 1 : 0);
        return;
    }
    // The casts in the switch below rely on both objects being of the same kind, so a mismatch
    // ends here.
    if (a->kind != b->kind) {
        Console_Printf("Instance %d (%s) diff in %s kind: %u %u\n", n, name, path.c_str(), unsigned(a->kind),
                       unsigned(b->kind));
        return;
    }
    switch (a->kind) {
        case OBJECT_KIND_METHOD:
            // Goes through CompareValues so that the bound self is marked as visited. A struct
            // holding a method bound to that same struct would otherwise be walked without end.
            CompareValues(n, name, path, &static_cast<CScriptRef*>(a)->boundSelf, &static_cast<CScriptRef*>(b)->boundSelf);
            break;
        case OBJECT_KIND_ANIMCURVE: CompareCurve(n, name, path, a, b); break;
        case OBJECT_KIND_ANIMCURVE_CHANNEL: CompareCurveChannel(n, name, path, a, b); break;
        case OBJECT_KIND_CURVE_POINT: CompareCurvePoint(n, name, path, a, b); break;
        // Other kinds have no fields of their own compared. What they hold is reached through the
        // member map below, which is also compared for the kinds handled above.
        default: break;
    }
    if (a->members && b->members)
        CompareMemberMaps(n, name, path + ".varMap", a, b);
    else if (a->members || b->members)
        Console_Printf("Instance %d (%s) diff in %s obj varmaps: 0x%x 0x%x\n", n, name, path.c_str(), a->members ? 1u : 0u,
                       b->members ? 1u : 0u);
}

// Pairs members by their place in the iteration, not by looking ids up. The same variables met in
// another order are therefore reported as id differences, and their values are not compared.
void StateDiff::CompareMemberMaps(int n, const char* name, const std::string& path, const QBObjectBase* a,
                                  const QBObjectBase* b) {
    std::vector<std::pair<int, const RValue*>> x, y;
    a->ForEachMember([&](int id, const RValue* cell) { x.emplace_back(id, cell); });
    b->ForEachMember([&](int id, const RValue* cell) { y.emplace_back(id, cell); });
    const size_t common = std::min(x.size(), y.size());
    for (size_t i = 0; i < common; ++i) {
        // The name comes from the first side's id, also in the line for unequal ids, which prints
        // both numbers.
        const std::string member = path + "." + Variable_NameOf(x[i].first);
        if (x[i].first == y[i].first)
            CompareValues(n, name, member, x[i].second, y[i].second);
        else
            Console_Printf("Instance %d (%s) diff in variable ids %s: %d %d\n", n, name, member.c_str(), x[i].first,
                           y[i].first);
    }
    // Prints which side has members left over, not the counts: 5 members against 3 compares three
    // pairs and then prints 1 and 0.
    if (x.size() != y.size())
        Console_Printf("Diff in number of hashmap elements [%d]: orig iter state: %u rollback iter state: %u\n", n,
                       x.size() > common ? 1u : 0u, y.size() > common ? 1u : 0u);
}

// The name, channel count and origin flag are printed under the same path, so only their order and
// format tell them apart. Channels are compared directly, without m_visited: the nesting is fixed
// at curve, channel and point, so this descent cannot loop.
void StateDiff::CompareCurve(int n, const char* name, const std::string& path, QBObjectBase* a, QBObjectBase* b) {
    auto *x = static_cast<CAnimCurve*>(a), *y = static_cast<CAnimCurve*>(b);
    Text(n, name, path, x->name.Get(), y->name.Get());
    Int(n, name, path, int32_t(x->channels.size()), int32_t(y->channels.size()));
    Int(n, name, path, x->fromGameData, y->fromGameData);
    // The loop indexes both lists with one counter, so it may run only when their sizes match.
    if (x->channels.size() != y->channels.size()) return;
    for (size_t c = 0; c < x->channels.size(); ++c)
        if (x->channels[c] && y->channels[c])
            CompareCurveChannel(n, name, path + ".channels[" + std::to_string(c) + "]", x->channels[c], y->channels[c]);
}

void StateDiff::CompareCurveChannel(int n, const char* name, const std::string& path, QBObjectBase* a,
                                    QBObjectBase* b) {
    auto *x = static_cast<CAnimCurveChannel*>(a), *y = static_cast<CAnimCurveChannel*>(b);
    Text(n, name, path, x->name.Get(), y->name.Get());
    Int(n, name, path, x->type, y->type);
    Int(n, name, path, x->iterations, y->iterations);
    // As with channels, unequal counts are reported and the points left out, because points are
    // matched by index.
    if (x->points.size() != y->points.size()) {
        Int(n, name, path, int32_t(x->points.size()), int32_t(y->points.size()));
        return;
    }
    for (size_t p = 0; p < x->points.size(); ++p)
        if (x->points[p] && y->points[p])
            CompareCurvePoint(n, name, path + ".points[" + std::to_string(p) + "]", x->points[p], y->points[p]);
}

void StateDiff::CompareCurvePoint(int n, const char* name, const std::string& path, QBObjectBase* a, QBObjectBase* b) {
    auto *x = static_cast<CCurvePoint*>(a), *y = static_cast<CCurvePoint*>(b);
    // All six values are printed under the point's path without a field name, in this order.
    const float CCurvePoint::*fields[] = {&CCurvePoint::posx, &CCurvePoint::value, &CCurvePoint::inDx,
                                          &CCurvePoint::inDy, &CCurvePoint::outDx, &CCurvePoint::outDy};
    for (auto f : fields) Float(n, name, path, x->*f, y->*f);
}
