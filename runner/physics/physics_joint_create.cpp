// The nine joint kinds made from the built-ins' arguments. The library only asserts its inputs, so
// they are checked here first and a failed check raises instead of making the joint.
#include "runner/physics/physics_check.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_world.h"

namespace {
bool On(float v) { return v != 0; }

// The shared finish: wake both bodies, let the world make the joint, enter its record.
CPhysicsJoint* Make(CPhysicsWorld* world, int32_t kind, b2JointDef& def, b2Body* a, b2Body* b) {
    a->SetAwake(true);
    b->SetAwake(true);
    def.bodyA = a;
    def.bodyB = b;
    return PhysicsJoint_Add(world, world->World()->CreateJoint(&def), kind);
}

// A kind with a spring: the record keeps frequency and ratio, the library gets stiffness and damping.
int32_t MakeSprung(CPhysicsWorld* world, int32_t kind, b2JointDef& def, b2Body* a, b2Body* b, float frequency,
                   float ratio) {
    CPhysicsJoint* r = Make(world, kind, def, a, b);
    r->frequency = frequency;
    r->dampingRatio = ratio;
    r->ApplySpring();
    return r->id;
}

bool AllFinite(const float* args, int from, int to) {
    for (int i = from; i < to; ++i)
        if (!Physics_Finite(args[i])) return Physics_Check(false, "b2IsValid(value)");
    return true;
}

bool ValidAxis(b2Vec2 axis) { return Physics_Check(axis.LengthSquared() > b2_epsilon * b2_epsilon, "axis != 0"); }

// Each kind's argument count, as the built-ins have them.
int32_t ArgCount(int32_t kind) {
    switch (kind) {
    case kJointDistance: return 7;
    case kJointRope: return 8;
    case kJointRevolute: return 11;
    case kJointPrismatic: return 13;
    case kJointPulley: return 12;
    case kJointWheel: return 12;
    case kJointGear: return 5;
    case kJointWeld: return 8;
    case kJointFriction: return 7;
    default: return 0;
    }
}

bool IsMotorKind(const b2Joint* j) { return j->GetType() == e_revoluteJoint || j->GetType() == e_prismaticJoint; }
}  // namespace

int32_t PhysicsJoint_Create(CPhysicsWorld* world, int32_t kind, b2Body* a, b2Body* b, const float* args) {
    if (kind == kJointGear) {
        // Refused before anything else: nothing made, no body woken.
        const CPhysicsJoint* j1 = PhysicsJoint_Find(int32_t(args[2]));
        const CPhysicsJoint* j2 = PhysicsJoint_Find(int32_t(args[3]));
        if (!j1 || !j2 || !IsMotorKind(j1->joint) || !IsMotorKind(j2->joint)) return -1;
    }
    if (!AllFinite(args, 2, ArgCount(kind)) || !Physics_CheckUnlocked(world->World()) ||
        !Physics_Check(a != b, "bodyA != bodyB"))
        return -1;
    const float s = world->scale;
    auto at = [&](int i) { return b2Vec2(args[i] * s, args[i + 1] * s); };
    auto vec = [&](int i) { return b2Vec2(args[i], args[i + 1]); };
    switch (kind) {
    case kJointDistance: {
        b2DistanceJointDef def;
        def.Initialize(a, b, at(2), at(4));
        def.collideConnected = On(args[6]);
        return Make(world, kind, def, a, b)->id;
    }
    case kJointRope: {
        b2DistanceJointDef def;
        def.localAnchorA = a->GetLocalPoint(at(2));
        def.localAnchorB = b->GetLocalPoint(at(4));
        // No spring and no lower limit: the rope is slack up to its length and holds there.
        def.minLength = 0;
        def.maxLength = args[6] * s;
        def.length = def.maxLength;
        def.stiffness = 0;
        def.damping = 0;
        def.collideConnected = On(args[7]);
        if (!Physics_Check(def.maxLength >= 0, "maxLength >= 0")) return -1;
        return Make(world, kind, def, a, b)->id;
    }
    case kJointRevolute: {
        b2RevoluteJointDef def;
        def.Initialize(a, b, at(2));
        def.lowerAngle = args[4] * kPhysicsPi / 180.0f;
        def.upperAngle = args[5] * kPhysicsPi / 180.0f;
        def.enableLimit = On(args[6]);
        def.maxMotorTorque = args[7];
        def.motorSpeed = args[8];
        def.enableMotor = On(args[9]);
        def.collideConnected = On(args[10]);
        if (!Physics_Check(def.lowerAngle <= def.upperAngle, "lower <= upper")) return -1;
        return Make(world, kind, def, a, b)->id;
    }
    case kJointPrismatic: {
        if (!ValidAxis(vec(4))) return -1;
        b2PrismaticJointDef def;
        def.Initialize(a, b, at(2), vec(4));
        def.lowerTranslation = args[6] * s;
        def.upperTranslation = args[7] * s;
        def.enableLimit = On(args[8]);
        def.maxMotorForce = args[9];
        def.motorSpeed = args[10];
        def.enableMotor = On(args[11]);
        def.collideConnected = On(args[12]);
        if (!Physics_Check(def.lowerTranslation <= def.upperTranslation, "lower <= upper")) return -1;
        return Make(world, kind, def, a, b)->id;
    }
    case kJointPulley: {
        // The body anchors come in each body's own frame; the library's definition wants world points.
        const b2Vec2 anchorA = b2Mul(a->GetTransform(), vec(6));
        const b2Vec2 anchorB = b2Mul(b->GetTransform(), vec(8));
        const float ratio = args[10];
        if (!Physics_Check(ratio > b2_epsilon, "ratio > b2_epsilon")) return -1;
        b2PulleyJointDef def;
        def.Initialize(a, b, at(2), at(4), anchorA, anchorB, ratio);
        def.collideConnected = On(args[11]);
        return Make(world, kind, def, a, b)->id;
    }
    case kJointWheel: {
        if (!ValidAxis(vec(4)) || !Physics_Check(args[9] >= 0 && args[10] >= 0, "stiffness >= 0")) return -1;
        b2WheelJointDef def;
        def.Initialize(a, b, at(2), vec(4));
        def.enableMotor = On(args[6]);
        def.maxMotorTorque = args[7];
        def.motorSpeed = args[8];
        def.collideConnected = On(args[11]);
        return MakeSprung(world, kind, def, a, b, args[9], args[10]);
    }
    case kJointWeld: {
        if (!Physics_Check(args[5] >= 0 && args[6] >= 0, "stiffness >= 0")) return -1;
        b2WeldJointDef def;
        def.Initialize(a, b, at(2));
        // Game angles turn the other way from the library's (phy_rotation is -image_angle).
        def.referenceAngle = -args[4] * kPhysicsPi / 180.0f;
        def.collideConnected = On(args[7]);
        return MakeSprung(world, kind, def, a, b, args[5], args[6]);
    }
    case kJointFriction: {
        if (!Physics_Check(args[4] >= 0 && args[5] >= 0, "force >= 0.0f && torque >= 0.0f")) return -1;
        b2FrictionJointDef def;
        def.Initialize(a, b, at(2));
        def.maxForce = args[4];
        def.maxTorque = args[5];
        def.collideConnected = On(args[6]);
        return Make(world, kind, def, a, b)->id;
    }
    case kJointGear: {
        b2GearJointDef def;
        def.joint1 = PhysicsJoint_Find(int32_t(args[2]))->joint;
        def.joint2 = PhysicsJoint_Find(int32_t(args[3]))->joint;
        def.ratio = args[4];
        def.collideConnected = false;
        return Make(world, kind, def, a, b)->id;
    }
    default: return -1;
    }
}
