// The joint built-ins: the nine constructors share their checks (instances, bodies, the gear's
// joints, the world) and answer -1 until a joint is made.
#include "runner/physics/physics_joint_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/instance.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"
#include "runner/shell/instance_iterator.h"

namespace physics_joints {
namespace {
constexpr const char* kNoWorld = "The current room does not have a physics world representation";
constexpr const char* kNoJoint = "A joint does not exist";
// Counts the two instance slots, so an index in the array passed to PhysicsJoint_Create equals the
// argument's position in the call. Arguments beyond it are not read.
constexpr int kMaxArgs = 13;

// -1 self, -2 other, an object's first instance, or an instance by id.
CInstance* FindInstance(int32_t target, QBObjectBase* self, QBObjectBase* other) {
    // The kind is tested before the conversion because the iterator works in base objects, which
    // need not be instances. Null when the target yields no instance.
    CInstanceIterator it;
    it.Init(target, self, other, false);
    for (QBObjectBase* o; (o = it.Get()); it.Next())
        if (o->kind == OBJECT_KIND_INSTANCE) return Instance_From(o);
    return nullptr;
}

// Shared body of the constructors. Checks run in a fixed order, which decides the error shown when
// several things are wrong: instances, bodies, a gear's joints, then the world. The name is used
// only in the missing body message.
void Create(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, const RValue* args, int32_t kind,
            const char* name) {
    // Set before any check, so each early return below already carries the failure answer.
    RValue_AssignReal(result, -1);
    CInstance* inst[2] = {};
    for (int k = 0; k < 2; ++k) {
        const int32_t target = Arg_GetInt32(args, argc, k);
        inst[k] = FindInstance(target, self, other);
        if (!inst[k]) return Error_Raise("Unable to find instance: %d", target);
    }
    CPhysicsWorld* world = Physics_CurrentWorld();
    // A missing world is reported ahead of a missing body, since it is the broader cause.
    if (!inst[0]->physicsObject || !inst[1]->physicsObject) {
        if (!world) return Error_RaiseText(kNoWorld);
        return Error_Raise("%s: An instance does not have an associated physics representation", name);
    }
    // Arguments 2 and 3 of a gear are the ids of existing joints, looked up here so that an
    // unknown one raises an error before anything is made.
    if (kind == kJointGear &&
        (!PhysicsJoint_Find(Arg_GetInt32(args, argc, 2)) || !PhysicsJoint_Find(Arg_GetInt32(args, argc, 3))))
        return Error_RaiseText(kNoJoint);
    // Still needed after the test above, which looks at the world only when a body is missing.
    if (!world) return Error_RaiseText(kNoWorld);
    // Zero-filled, so arguments the caller left out arrive as 0.
    float values[kMaxArgs] = {};
    // Slots 0 and 1 are the instances; the rest are read as numbers by position, whatever the kind.
    for (int i = 2; i < kMaxArgs && i < argc; ++i) values[i] = Arg_GetFloat(args, argc, i);
    // The first instance supplies body a and the second body b. The call can itself answer -1,
    // which then goes to the game as the result.
    const int32_t id =
        PhysicsJoint_Create(world, kind, inst[0]->physicsObject->body, inst[1]->physicsObject->body, values);
    RValue_AssignReal(result, id);
}

// Raises the error itself, so callers only have to skip their work on null.
CPhysicsJoint* JointOrRaise(const RValue* args, int argc) {
    CPhysicsJoint* j = PhysicsJoint_Find(Arg_GetInt32(args, argc, 0));
    if (!j) Error_RaiseText(kNoJoint);
    return j;
}
}  // namespace

// The constructors differ only in the kind and the name they pass on; how the arguments after the
// two instances are understood is left to PhysicsJoint_Create.
BUILTIN_HANDLER(DistanceCreate) {
    Create(result, self, other, argc, args, kJointDistance, "physics_joint_distance_create");
}
BUILTIN_HANDLER(RopeCreate) { Create(result, self, other, argc, args, kJointRope, "physics_rope_distance_create"); }
BUILTIN_HANDLER(RevoluteCreate) {
    Create(result, self, other, argc, args, kJointRevolute, "physics_joint_revolute_create");
}
BUILTIN_HANDLER(PrismaticCreate) {
    Create(result, self, other, argc, args, kJointPrismatic, "physics_joint_prismatic_create");
}
BUILTIN_HANDLER(PulleyCreate) { Create(result, self, other, argc, args, kJointPulley, "physics_joint_pulley_create"); }
BUILTIN_HANDLER(WheelCreate) { Create(result, self, other, argc, args, kJointWheel, "physics_joint_wheel_create"); }
BUILTIN_HANDLER(GearCreate) { Create(result, self, other, argc, args, kJointGear, "physics_joint_gear_create"); }
BUILTIN_HANDLER(WeldCreate) { Create(result, self, other, argc, args, kJointWeld, "physics_joint_weld_create"); }
BUILTIN_HANDLER(FrictionCreate) {
    Create(result, self, other, argc, args, kJointFriction, "physics_joint_friction_create");
}

BUILTIN_HANDLER(EnableMotor) {
    if (CPhysicsJoint* j = JointOrRaise(args, argc)) j->EnableMotor(Arg_GetBool(args, argc, 1));
}
// The property numbers are those of CPhysicsJoint::GetValue, and a number it does not know reads
// as 0.
BUILTIN_HANDLER(GetValue) {
    if (CPhysicsJoint* j = JointOrRaise(args, argc)) RValue_AssignReal(result, j->GetValue(Arg_GetInt32(args, argc, 1)));
}
// Takes the same numbers, but those CPhysicsJoint::SetValue has no case for, such as the anchors
// at 0 to 3, are ignored without an error.
BUILTIN_HANDLER(SetValue) {
    if (CPhysicsJoint* j = JointOrRaise(args, argc)) j->SetValue(Arg_GetInt32(args, argc, 1), Arg_GetFloat(args, argc, 2));
}
BUILTIN_HANDLER(Delete) {
    // Only the presence of a current world is tested; the joint is removed from the world in its
    // own record. The answer of PhysicsJoint_Remove is dropped, so deleting an id twice raises no
    // missing joint error.
    if (!Physics_CurrentWorld()) return Error_RaiseText(kNoWorld);
    PhysicsJoint_Remove(Arg_GetInt32(args, argc, 0));
}

}  // namespace physics_joints
