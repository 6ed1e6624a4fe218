// Instance rows read and write a real CInstance; on any other self (a struct, a bare object of
// kind 1) they fail, as variable access applies instance rows to instances only.
#include "runner/core/instance_variable_rows.h"

#include <cstring>
#include <vector>

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_variable_rows.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/ref_types.h"
#include "runner/core/room_layer_hooks.h"
#include "runner/core/sprite_facts.h"
#include "runner/core/object_table.h"

namespace {

// Maps variable names to pairs of functions that read and write an instance. A caller finds the
// row by name with InstanceVariableRow_Find and calls its getter or setter with the self object;
// each of these turns self into a CInstance and returns false if it is not one. Plain fields share
// templates that take the field as a parameter, while variables whose change affects other state
// go through a CInstance method or a function of their own. Rows registered from elsewhere are
// searched after the table here.
float Real(const RValue* v) { return static_cast<float>(RValue_ToReal(v)); }

// The field is a template parameter, so each one yields an ordinary function whose address fits in
// the table. The unnamed int32_t is the array index, which only the alarm functions use.
template <float CInstance::*F>
bool GetFloat(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    return BuiltinVar_OutNumber(out, inst->*F);
}
// Only for fields from which nothing else is derived: the value is stored and nothing is marked or
// recomputed.
template <float CInstance::*F>
bool SetFloat(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    inst->*F = Real(v);
    return true;
}
// For variables whose CInstance method must see the change; writing the field directly would
// bypass it.
template <void (CInstance::*Fn)(float)>
bool SetThrough(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    (inst->*Fn)(Real(v));
    return true;
}
template <uint32_t Bit>
bool GetFlag(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    return BuiltinVar_OutFlag(out, inst->instanceFlags & Bit);
}
// Set when the value, made a float and rounded, is non-zero.
template <uint32_t Bit>
bool SetFlagNonZero(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    // Small fractions count as zero: 0.4 rounds to 0 and clears the bit, 0.6 rounds to 1 and sets
    // it. A negative value such as -1 sets it too.
    bool on = std::nearbyint(Real(v)) != 0;
    inst->instanceFlags = on ? inst->instanceFlags | Bit : inst->instanceFlags & ~Bit;
    return true;
}
// Set as a flag: rounded, then compared with 0.5.
template <uint32_t Bit>
bool SetFlagRounded(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    bool on = BuiltinVar_AsFlag(v);
    inst->instanceFlags = on ? inst->instanceFlags | Bit : inst->instanceFlags & ~Bit;
    return true;
}

// SetPosition takes both coordinates, so the present y is passed along unchanged; SetY does the
// same with x.
bool SetX(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    inst->SetPosition(Real(v), inst->y);
    return true;
}
bool SetY(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    inst->SetPosition(inst->x, Real(v));
    return true;
}

// An index out of range falls back to alarm 0, so both functions below stay inside the array: -1
// and kInstanceAlarmCount both give 0.
int AlarmIndex(int32_t i) { return i >= 0 && i < kInstanceAlarmCount ? i : 0; }
bool GetAlarm(QBObjectBase* self, int32_t i, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    return BuiltinVar_OutNumber(out, inst->GetAlarm(AlarmIndex(i)));
}
bool SetAlarm(QBObjectBase* self, int32_t i, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    // The cast drops the fraction instead of rounding, so 2.9 sets the alarm to 2.
    inst->SetAlarm(AlarmIndex(i), static_cast<int32_t>(RValue_ToReal(v)));
    return true;
}

// Changes the instance's part in collision as well as the bit. Turning solid on marks the box and
// the collision state dirty; turning it off may take the instance out of the collision tree.
bool SetSolid(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    if (std::nearbyint(Real(v)) != 0) {
        inst->instanceFlags |= INSTANCE_FLAG_SOLID | INSTANCE_FLAG_BBOX_DIRTY;
        inst->MarkCollisionDirty();
        return true;
    }
    inst->instanceFlags &= ~INSTANCE_FLAG_SOLID;
    // An instance that is no longer solid must stay in the tree if all instances are kept there,
    // or if its object has collision events or is queried. An instance without an object has no
    // such reason and stays only in the first case.
    bool kept = CollisionTrees_AllInTrees() ||
                (inst->object && (inst->object->flags & (COBJECT_COLLISION_EVENTS | COBJECT_QUERIED)));
    if (!kept) inst->RemoveFromCollisionTree();
    return true;
}

// The new depth can be read back at once; the instance is also put on a list of depth changes.
bool SetDepth(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    float d = Real(v);
    // Writing the same depth again, as a script may do in every step, must not queue the instance.
    if (d == inst->depth) return true;
    inst->depth = d;
    // Added once only, so several changes before the list is handled leave a single entry, and the
    // last depth is the one found on the instance.
    Instance_AppendUnique(Instance_DepthChangeList(), inst);
    return true;
}

// Brings the box up to date before reading the edge, so a script that moves an instance and then
// asks for bbox_left gets the edge at the new place.
template <float InstanceBox::*Edge>
bool GetBBox(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    inst->UpdateBoundingBox(true);
    return BuiltinVar_OutNumber(out, inst->bbox.*Edge);
}

// A sprite reference or index, checked against the sprite table; -1 and noone (-4) both mean no
// sprite and are kept as given.
int32_t SpriteArg(const RValue* v) {
    const int32_t raw = static_cast<int32_t>(Arg_GetRefRaw(v, 1, 0, kRefTypeSprite, true));
    if (raw == -1 || raw == -4) return raw;
    return Arg_GetRefIndex(v, 1, 0, kRefTypeSprite, Sprite_Count(), nullptr);
}
// Given out as a typed sprite reference rather than a plain number; the mask, path and layer
// getters do likewise with their own types.
bool GetSpriteIndex(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    return BuiltinVar_OutRef(out, kRefTypeSprite, inst->spriteIndex);
}
// SpriteArg resolves the value first, and the change then goes through the CInstance method
// instead of a plain store to spriteIndex.
bool SetSpriteIndex(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    inst->SetSpriteIndex(SpriteArg(v));
    return true;
}
bool GetMaskIndex(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    return BuiltinVar_OutRef(out, kRefTypeSprite, inst->maskIndex);
}
bool SetMaskIndex(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    inst->SetMaskIndex(SpriteArg(v));
    return true;
}

bool SetImageIndex(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    inst->imageIndex = Real(v);
    // Drops any advance still waiting. With 0.5 pending, setting image_index to 3 would otherwise
    // make CollisionPose pose the sprite at 3.5.
    inst->pendingFrameAdvance = 0;
    return true;
}
// One number stands for two fields: -1 while the image is animating, otherwise the frame it stands
// on.
bool GetImageSingle(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    return BuiltinVar_OutNumber(out, inst->imageSpeed != 0 ? -1.0 : inst->imageIndex);
}
// The counterpart of the getter: writing 3 stops the animation on frame 3 and reads back as 3. A
// negative value starts it again at speed 1 from the present frame and reads back as -1.
bool SetImageSingle(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    float f = Real(v);
    if (f < 0) {
        inst->imageSpeed = 1;
    } else {
        inst->imageIndex = f;
        inst->imageSpeed = 0;
    }
    return true;
}
// Goes through the method because a skeleton sprite's count comes from its skeleton, which this
// call may create.
bool GetImageNumber(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    return BuiltinVar_OutNumber(out, inst->GetImageNumber());
}

// Sprite size and origin, scaled; 0 without a sprite.
template <int Which>
bool GetSpriteMeasure(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    const SpriteFacts* s = SpriteFacts_Get(inst->spriteIndex);
    if (!s) return BuiltinVar_OutNumber(out, 0);
    // Horizontal measures sit at even places and vertical ones at odd places; the choice of scale
    // below relies on that.
    const int32_t values[4] = {s->width, s->height, s->xOrigin, s->yOrigin};
    // A mirrored instance gives negative results: width 32 at an x scale of -2 reads as -64.
    const float scale = (Which % 2 == 0) ? inst->imageXScale : inst->imageYScale;
    return BuiltinVar_OutNumber(out, static_cast<float>(values[Which]) * scale);
}

// The simple-draw flag has to be worked out again after the store, or it would still reflect the
// old value. SetImageBlend does the same.
template <float CInstance::*F>
bool SetFloatSimpleDraw(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    inst->*F = Real(v);
    inst->UpdateSimpleDrawFlag();
    return true;
}
bool GetImageBlend(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    return BuiltinVar_OutNumber(out, inst->imageBlend);
}
bool SetImageBlend(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    // Going through 64 bits keeps the low 32 bits of a negative number, so -1 becomes 4294967295.
    // Converting a negative floating-point value straight to an unsigned type is undefined.
    inst->imageBlend = static_cast<uint32_t>(static_cast<int64_t>(RValue_ToReal(v)));
    inst->UpdateSimpleDrawFlag();
    return true;
}

// Path and timeline state: getters give defaults while the instance has none.
bool GetPathIndex(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    return BuiltinVar_OutRef(out, kRefTypePath, inst->pathState ? inst->pathState->pathIndex : -1);
}
// Default is what a script reads while pathState is null. It is given as an int and converted:
// path_scale reads 1, timeline_position -1 and path_position 0.
template <float InstancePathState::*F, int Default>
bool GetPathFloat(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    return BuiltinVar_OutNumber(out, inst->pathState ? inst->pathState->*F : static_cast<float>(Default));
}
// Writes through PathState() rather than the pathState pointer, which may still be null here.
template <float InstancePathState::*F>
bool SetPathFloat(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    inst->PathState().*F = Real(v);
    return true;
}
template <int32_t InstancePathState::*F, int Default>
bool GetPathInt(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    return BuiltinVar_OutNumber(out, inst->pathState ? inst->pathState->*F : Default);
}
template <int32_t InstancePathState::*F>
bool SetPathIntRounded(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    // Rounded before the cast, unlike an alarm value, whose fraction is cut off.
    inst->PathState().*F = static_cast<int32_t>(BuiltinVar_Rounded(v));
    return true;
}

// The stored layer is reported only while the instance is on a layer and that layer is visible to
// instances; otherwise the script gets -1, though the field may hold another id.
bool GetLayer(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    bool shown = (inst->instanceFlags & INSTANCE_FLAG_ON_LAYER) && Layer_IsVisibleToInstances(inst->layer);
    return BuiltinVar_OutRef(out, kRefTypeLayer, shown ? inst->layer : -1);
}
bool SetLayer(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    int32_t id = static_cast<int32_t>(Arg_GetRefRaw(v, 1, 0, kRefTypeLayer, false));
    // Comes first, while inst->layer still names the old layer, since the call is given only the
    // instance.
    Layer_RemoveInstance(inst);
    // The id is stored even when no such layer exists; in that case the instance is added to none.
    inst->layer = id;
    if (Layer_Exists(id)) Layer_AddInstance(inst, id);
    return true;
}

bool SetDrawnBySequence(QBObjectBase* self, int32_t, const RValue* v) {
    CInstance* inst = Instance_From(self);
    if (!inst) return false;
    bool on = Arg_GetBool(v, 1, 0);
    inst->instanceFlags = on ? inst->instanceFlags | INSTANCE_FLAG_DRAWN_BY_SEQUENCE
                             : inst->instanceFlags & ~INSTANCE_FLAG_DRAWN_BY_SEQUENCE;
    return true;
}

using C = CInstance;
using P = InstancePathState;
// Each row holds the name, the getter and the setter. A null setter stands for a variable that can
// only be read, so a caller must test it before writing. Names are compared exactly, case
// included. A new variable whose change affects other state needs a setter that does that work,
// not SetFloat.
const InstanceVariableRow kRows[] = {
    {"x", GetFloat<&C::x>, SetX},
    {"y", GetFloat<&C::y>, SetY},
    {"xprevious", GetFloat<&C::xprevious>, SetFloat<&C::xprevious>},
    {"yprevious", GetFloat<&C::yprevious>, SetFloat<&C::yprevious>},
    {"xstart", GetFloat<&C::xstart>, SetFloat<&C::xstart>},
    {"ystart", GetFloat<&C::ystart>, SetFloat<&C::ystart>},
    {"hspeed", GetFloat<&C::hspeed>, SetThrough<&C::SetHSpeed>},
    {"vspeed", GetFloat<&C::vspeed>, SetThrough<&C::SetVSpeed>},
    {"direction", GetFloat<&C::direction>, SetThrough<&C::SetDirection>},
    {"speed", GetFloat<&C::speed>, SetThrough<&C::SetSpeed>},
    {"friction", GetFloat<&C::friction>, SetFloat<&C::friction>},
    {"gravity", GetFloat<&C::gravity>, SetFloat<&C::gravity>},
    {"gravity_direction", GetFloat<&C::gravityDirection>, SetFloat<&C::gravityDirection>},
    {"alarm", GetAlarm, SetAlarm},
    {"solid", GetFlag<INSTANCE_FLAG_SOLID>, SetSolid},
    {"visible", GetFlag<INSTANCE_FLAG_VISIBLE>, SetFlagNonZero<INSTANCE_FLAG_VISIBLE>},
    {"persistent", GetFlag<INSTANCE_FLAG_PERSISTENT>, SetFlagNonZero<INSTANCE_FLAG_PERSISTENT>},
    {"depth", GetFloat<&C::depth>, SetDepth},
    {"bbox_left", GetBBox<&InstanceBox::left>, nullptr},
    {"bbox_right", GetBBox<&InstanceBox::right>, nullptr},
    {"bbox_top", GetBBox<&InstanceBox::top>, nullptr},
    {"bbox_bottom", GetBBox<&InstanceBox::bottom>, nullptr},
    {"sprite_index", GetSpriteIndex, SetSpriteIndex},
    {"image_index", GetFloat<&C::imageIndex>, SetImageIndex},
    {"image_single", GetImageSingle, SetImageSingle},
    {"image_number", GetImageNumber, nullptr},
    {"sprite_width", GetSpriteMeasure<0>, nullptr},
    {"sprite_height", GetSpriteMeasure<1>, nullptr},
    {"sprite_xoffset", GetSpriteMeasure<2>, nullptr},
    {"sprite_yoffset", GetSpriteMeasure<3>, nullptr},
    {"image_xscale", GetFloat<&C::imageXScale>, SetThrough<&C::SetImageXScale>},
    {"image_yscale", GetFloat<&C::imageYScale>, SetThrough<&C::SetImageYScale>},
    {"image_angle", GetFloat<&C::imageAngle>, SetThrough<&C::SetImageAngle>},
    {"image_alpha", GetFloat<&C::imageAlpha>, SetFloatSimpleDraw<&C::imageAlpha>},
    {"image_blend", GetImageBlend, SetImageBlend},
    {"image_speed", GetFloat<&C::imageSpeed>, SetFloat<&C::imageSpeed>},
    {"mask_index", GetMaskIndex, SetMaskIndex},
    {"path_index", GetPathIndex, nullptr},
    {"path_position", GetPathFloat<&P::position, 0>, SetThrough<&C::SetPathPosition>},
    {"path_positionprevious", GetPathFloat<&P::positionPrevious, 0>, SetThrough<&C::SetPathPositionPrevious>},
    {"path_speed", GetPathFloat<&P::speed, 0>, SetPathFloat<&P::speed>},
    {"path_scale", GetPathFloat<&P::scale, 1>, SetPathFloat<&P::scale>},
    {"path_orientation", GetPathFloat<&P::orientation, 0>, SetPathFloat<&P::orientation>},
    {"path_endaction", GetPathInt<&P::endAction, 0>, SetPathIntRounded<&P::endAction>},
    {"timeline_index", GetPathInt<&P::timelineIndex, -1>, SetPathIntRounded<&P::timelineIndex>},
    {"timeline_position", GetPathFloat<&P::timelinePosition, -1>, SetPathFloat<&P::timelinePosition>},
    {"timeline_speed", GetPathFloat<&P::timelineSpeed, -1>, SetPathFloat<&P::timelineSpeed>},
    {"timeline_running", GetFlag<INSTANCE_FLAG_TIMELINE_RUNNING>, SetFlagRounded<INSTANCE_FLAG_TIMELINE_RUNNING>},
    {"timeline_loop", GetFlag<INSTANCE_FLAG_TIMELINE_LOOP>, SetFlagRounded<INSTANCE_FLAG_TIMELINE_LOOP>},
    {"layer", GetLayer, SetLayer},
    {"drawn_by_sequence", GetFlag<INSTANCE_FLAG_DRAWN_BY_SEQUENCE>, SetDrawnBySequence},
};
}  // namespace

namespace {
// Refers to the registrant's array without copying it, so that array must stay in place for as
// long as names are looked up.
struct AddedRows {
    const InstanceVariableRow* rows;
    int count;
};
// Built on first use, so that rows can be added from a static initialiser in another source file,
// whatever order those run in.
std::vector<AddedRows>& Added() {
    static std::vector<AddedRows> added;
    return added;
}
}  // namespace

// The constant true lets the call initialise a static variable, which is how it can run before
// main.
bool InstanceVariableRows_Add(const InstanceVariableRow* rows, int count) {
    Added().push_back({rows, count});
    return true;
}

// The table here is searched first, then the added sets in the order they came, so an added row
// cannot replace a built-in name and the earlier of two equal names wins. The result points into
// the row arrays, not into the vector, and stays valid when more sets are added. An unknown name
// gives null.
const InstanceVariableRow* InstanceVariableRow_Find(const char* name) {
    for (const InstanceVariableRow& row : kRows)
        if (std::strcmp(row.name, name) == 0) return &row;
    for (const AddedRows& a : Added())
        for (int i = 0; i < a.count; ++i)
            if (std::strcmp(a.rows[i].name, name) == 0) return &a.rows[i];
    return nullptr;
}
