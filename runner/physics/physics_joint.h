#pragma once
// Joints between two bodies, by id. Ids count up from 1 for the run and are never reused; a record
// leaves the table before its library joint is destroyed, so no id names a destroyed joint. Springs
// are kept as the frequency and damping ratio game code gave; the library's stiffness and damping
// follow from them. Main thread only.
#include <cstdint>

#include <box2d/box2d.h>

class CPhysicsWorld;

// The kinds by the numbers game code's values use; a rope is a library distance joint.
enum PhysicsJointKind : int32_t {
    kJointRevolute = 1,
    kJointPrismatic = 2,
    kJointDistance = 3,
    kJointPulley = 4,
    kJointGear = 6,
    kJointWheel = 7,
    kJointWeld = 8,
    kJointFriction = 9,
    kJointRope = 10,
};

class CPhysicsJoint {
public:
    void EnableMotor(bool enable);
    float GetValue(int32_t value) const;
    void SetValue(int32_t value, float v);
    // Distance, wheel and weld joints: the library's stiffness and damping from frequency and ratio.
    void ApplySpring();

    CPhysicsWorld* world;    // not owned; the joint's bodies live in it
    b2Joint* joint;          // the library joint; destroyed only after this record leaves the table
    int32_t id;              // the handle game code holds; from 1, never reused
    int32_t kind;            // a PhysicsJointKind
    float frequency = 0;     // spring frequency in Hz as game code set it; 0: rigid
    float dampingRatio = 0;  // 0 none .. 1 critical damping
};

CPhysicsJoint* PhysicsJoint_Find(int32_t id);
CPhysicsJoint* PhysicsJoint_FindByLibraryJoint(const b2Joint* joint);
// A new record with the next id for a joint the world made.
CPhysicsJoint* PhysicsJoint_Add(CPhysicsWorld* world, b2Joint* joint, int32_t kind);
// Removes the record and destroys its joint, gear joints over it first; false when no record has id.
bool PhysicsJoint_Remove(int32_t id);
// The body is about to be destroyed: its joints (and gears over them) leave the table and the library.
void PhysicsJoint_RemoveForBody(b2Body* body);
// The world is going with all its joints: their records are dropped.
void PhysicsJoint_ForgetWorld(const CPhysicsWorld* world);
// Run end: the table empties and ids start again from 1.
void PhysicsJoint_FreeAll();

// The constructors: a and b are the two bodies; args as the built-ins number them (pixels already
// in metres where marked). The new id, or -1 when a check failed (raised) or a gear was refused.
int32_t PhysicsJoint_Create(CPhysicsWorld* world, int32_t kind, b2Body* a, b2Body* b, const float* args);
