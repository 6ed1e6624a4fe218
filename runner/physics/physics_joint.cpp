/*
 * Keeps one record for each library joint in a table keyed by id, and converts between the units
 * game code uses and the library's own. PhysicsJoint_Add enters a record once the world has made
 * the joint, and the Find functions lead back to it. A single removal runs through Destroy, which
 * takes gears first, then the record, then the library joint; a world or run that ends drops its
 * records alone. GetValue and SetValue share one numbering of joint properties, and changes to a
 * spring or to a distance joint's length pass through ApplySpring.
 */
#include "runner/physics/physics_joint.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "runner/physics/physics_check.h"
#include "runner/physics/physics_world.h"

namespace {
constexpr float kOpenLength = 100000.0f;  // metres

// The records sit behind unique_ptr, so a pointer from Find or Add survives a rehash and stays
// good until its own record is erased.
struct Table {
    // By id; buckets for a busy room made up front.
    std::unordered_map<int32_t, std::unique_ptr<CPhysicsJoint>> records{512};
    int32_t lastId = 0;  // the id last handed out; back to 0 only when every joint goes
};
Table& T() {
    static Table table;
    return table;
}

// Metres per room unit. The current room's world comes first and the joint's own world is the
// fallback. With a scale of 0.1, an anchor at 5 metres reads as 50, and a length given as 50
// becomes 5 metres.
float ScaleOf(const CPhysicsJoint& j) {
    const CPhysicsWorld* w = Physics_CurrentWorld();
    return w ? w->scale : j.world->scale;
}
float InvDt(const CPhysicsJoint& j) {
    const int32_t speed = j.world->updateSpeed;
    return speed > 0 ? 1.0f / float(speed) : 0.0f;
}
void Wake(b2Joint* j) {
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
}
// The table is keyed by id, so finding a library joint means walking it. The return right after
// erase matters, because the iterator is no longer valid. A joint without a record is passed over
// quietly.
void DropRecord(const b2Joint* joint) {
    Table& t = T();
    for (auto it = t.records.begin(); it != t.records.end(); ++it)
        if (it->second->joint == joint) {
            t.records.erase(it);
            return;
        }
}
// Gear joints over joint, which must go before it does.
std::vector<b2Joint*> GearsOver(const b2Joint* joint) {
    // Gathered into a list instead of being destroyed on the spot, since Destroy erases from the
    // very table this loop walks.
    std::vector<b2Joint*> gears;
    for (const auto& [id, r] : T().records) {
        if (r->kind != kJointGear) continue;
        auto* g = static_cast<b2GearJoint*>(r->joint);
        if (g->GetJoint1() == joint || g->GetJoint2() == joint) gears.push_back(g);
    }
    return gears;
}
// A library gear joint keeps pointers to the two joints it ties together, so it cannot outlive
// either. With joints 1 and 2 tied by gear 3, destroying 1 removes 3 first, then 1, and leaves 2
// in place.
void Destroy(b2World* world, b2Joint* joint) {
    for (b2Joint* g : GearsOver(joint)) Destroy(world, g);
    DropRecord(joint);
    world->DestroyJoint(joint);
}
}  // namespace

CPhysicsJoint* PhysicsJoint_Find(int32_t id) {
    auto it = T().records.find(id);
    return it == T().records.end() ? nullptr : it->second.get();
}

CPhysicsJoint* PhysicsJoint_FindByLibraryJoint(const b2Joint* joint) {
    for (const auto& [id, r] : T().records)
        if (r->joint == joint) return r.get();
    return nullptr;
}

CPhysicsJoint* PhysicsJoint_Add(CPhysicsWorld* world, b2Joint* joint, int32_t kind) {
    auto r = std::make_unique<CPhysicsJoint>();
    r->world = world;
    r->joint = joint;
    r->kind = kind;
    r->id = ++T().lastId;
    // Taken before the move, which leaves r empty.
    CPhysicsJoint* made = r.get();
    T().records[made->id] = std::move(r);
    return made;
}

bool PhysicsJoint_Remove(int32_t id) {
    CPhysicsJoint* r = PhysicsJoint_Find(id);
    // True tells that the id was known, not that the joint is gone: if the unlocked check fails,
    // the joint and its record both stay and the answer is still true.
    if (!r || !Physics_CheckUnlocked(r->world->World())) return r != nullptr;
    Destroy(r->world->World(), r->joint);
    return true;
}

// Must run while the body still exists. The library destroys a body's joints along with the body,
// which would leave records here pointing at freed joints.
void PhysicsJoint_RemoveForBody(b2Body* body) {
    b2World* world = body->GetWorld();
    // Destroy unlinks the joint (and gears over it) from the list: always take the head again.
    while (b2JointEdge* e = body->GetJointList()) Destroy(world, e->joint);
}

void PhysicsJoint_ForgetWorld(const CPhysicsWorld* world) {
    auto& records = T().records;
    // erase hands back the iterator after the removed record, so the loop header advances nothing
    // itself.
    for (auto it = records.begin(); it != records.end();)
        // The world destroys the library joints with itself; only the records are dropped here.
        it = it->second->world == world ? records.erase(it) : std::next(it);
}

// Frees records only, as library joints belong to their worlds. The counter can restart because no
// record is left for a new id to clash with.
void PhysicsJoint_FreeAll() {
    T().records.clear();
    T().lastId = 0;
}

void CPhysicsJoint::EnableMotor(bool enable) {
    switch (kind) {
    // Woken first: a sleeping body would not notice the motor until something touched it.
    case kJointRevolute: Wake(joint), static_cast<b2RevoluteJoint*>(joint)->EnableMotor(enable); break;
    case kJointPrismatic: Wake(joint), static_cast<b2PrismaticJoint*>(joint)->EnableMotor(enable); break;
    case kJointWheel: Wake(joint), static_cast<b2WheelJoint*>(joint)->EnableMotor(enable); break;
    default: break;
    }
}

// Stiffness and damping depend on the masses of both bodies as well as on the frequency and ratio,
// so they hold only for the masses at the time of the call. Two 2 kg bodies act as 1 kg: at 1 Hz
// and ratio 0.5 the stiffness is about 39.5 and the damping about 6.28. A frequency of 0 leaves
// both at 0.
void CPhysicsJoint::ApplySpring() {
    float stiffness = 0, damping = 0;
    b2Body* a = joint->GetBodyA();
    b2Body* b = joint->GetBodyB();
    if (kind == kJointDistance) {
        auto* d = static_cast<b2DistanceJoint*>(joint);
        if (frequency > 0) b2LinearStiffness(stiffness, damping, frequency, dampingRatio, a, b);
        d->SetStiffness(stiffness);
        d->SetDamping(damping);
        // The library ignores the spring between equal limits: a spring gets open ones (finite: the
        // solver multiplies the gap by the inverse step), a rigid joint keeps both at its length.
        const float length = d->GetLength();
        // The library keeps the minimum at or below the maximum, so the order counts. Shortening a
        // rigid joint from 5 to 3 with the old minimum still at 5 would hold the maximum at 5;
        // dropping the minimum first lets the maximum reach 3, and the minimum then follows.
        d->SetMinLength(0);
        d->SetMaxLength(frequency > 0 ? kOpenLength : length);
        d->SetMinLength(frequency > 0 ? 0 : length);
    } else if (kind == kJointWheel) {
        if (frequency > 0) b2LinearStiffness(stiffness, damping, frequency, dampingRatio, a, b);
        static_cast<b2WheelJoint*>(joint)->SetStiffness(stiffness);
        static_cast<b2WheelJoint*>(joint)->SetDamping(damping);
    } else if (kind == kJointWeld) {
        // A weld's spring works on the angle between the bodies, so it is derived from their
        // rotational inertia instead of their mass.
        if (frequency > 0) b2AngularStiffness(stiffness, damping, frequency, dampingRatio, a, b);
        static_cast<b2WeldJoint*>(joint)->SetStiffness(stiffness);
        static_cast<b2WeldJoint*>(joint)->SetDamping(damping);
    }
}

// A property the joint's kind does not have reads as 0. Positions and lengths come back in room
// units, forces and speeds as the library gives them. The joint angle is in radians, while the
// limits at 19 and 20 are in degrees.
float CPhysicsJoint::GetValue(int32_t value) const {
    const float scale = ScaleOf(*this);
    const float invDt = InvDt(*this);
    // Each typed pointer is null unless the kind matches. static_cast checks nothing, so kind has
    // to agree with the real type of the library joint.
    auto* revolute = kind == kJointRevolute ? static_cast<b2RevoluteJoint*>(joint) : nullptr;
    auto* prismatic = kind == kJointPrismatic ? static_cast<b2PrismaticJoint*>(joint) : nullptr;
    auto* wheel = kind == kJointWheel ? static_cast<b2WheelJoint*>(joint) : nullptr;
    // Set for ropes too, which is why cases 15 and 22 test the kind and not this pointer.
    auto* distance = kind == kJointDistance || kind == kJointRope ? static_cast<b2DistanceJoint*>(joint) : nullptr;
    auto* pulley = kind == kJointPulley ? static_cast<b2PulleyJoint*>(joint) : nullptr;
    auto* friction = kind == kJointFriction ? static_cast<b2FrictionJoint*>(joint) : nullptr;
    const bool sprung = kind == kJointDistance || kind == kJointWheel || kind == kJointWeld;
    switch (value) {
    case 0: return joint->GetAnchorA().x / scale;
    case 1: return joint->GetAnchorA().y / scale;
    case 2: return joint->GetAnchorB().x / scale;
    case 3: return joint->GetAnchorB().y / scale;
    case 4: return joint->GetReactionForce(invDt).x;
    case 5: return joint->GetReactionForce(invDt).y;
    case 6: return joint->GetReactionTorque(invDt);
    case 7:
        if (revolute) return revolute->GetMotorSpeed();
        return prismatic ? prismatic->GetMotorSpeed() : wheel ? wheel->GetMotorSpeed() : 0;
    case 8:
        if (revolute) return revolute->GetJointAngle();
        return kind == kJointWeld ? static_cast<b2WeldJoint*>(joint)->GetReferenceAngle() : 0;
    case 9: return revolute ? revolute->GetMotorTorque(invDt) : wheel ? wheel->GetMotorTorque(invDt) : 0;
    case 10: return revolute ? revolute->GetMaxMotorTorque() : wheel ? wheel->GetMaxMotorTorque() : 0;
    case 11:
        return prismatic ? prismatic->GetJointTranslation() / scale : wheel ? wheel->GetJointTranslation() / scale : 0;
    case 12: return prismatic ? prismatic->GetJointSpeed() : wheel ? wheel->GetJointLinearSpeed() : 0;
    case 13: return prismatic ? prismatic->GetMotorForce(invDt) : 0;
    case 14: return prismatic ? prismatic->GetMaxMotorForce() : 0;
    case 15:
        // The rest length, not the present distance between the anchors.
        if (kind == kJointDistance) return distance->GetLength() / scale;
        return pulley ? pulley->GetLengthA() / scale : 0;
    case 16: return pulley ? pulley->GetLengthB() / scale : 0;
    case 17: return sprung ? dampingRatio : 0;
    case 18: return sprung ? frequency : 0;
    case 19: return revolute ? revolute->GetLowerLimit() * 180.0f / kPhysicsPi : 0;
    case 20: return revolute ? revolute->GetUpperLimit() * 180.0f / kPhysicsPi : 0;
    case 21: return revolute && revolute->IsLimitEnabled() ? 1 : 0;
    case 22: return kind == kJointRope ? distance->GetMaxLength() / scale : 0;
    case 23: return friction ? friction->GetMaxTorque() : 0;
    case 24: return friction ? friction->GetMaxForce() : 0;
    default: return 0;
    }
}

void CPhysicsJoint::SetValue(int32_t value, float v) {
    // Infinity and NaN stop here, before any of them can reach the solver.
    if (!Physics_Check(Physics_Finite(v), "b2IsValid(value)")) return;
    const float scale = ScaleOf(*this);
    auto* revolute = kind == kJointRevolute ? static_cast<b2RevoluteJoint*>(joint) : nullptr;
    auto* prismatic = kind == kJointPrismatic ? static_cast<b2PrismaticJoint*>(joint) : nullptr;
    auto* wheel = kind == kJointWheel ? static_cast<b2WheelJoint*>(joint) : nullptr;
    auto* friction = kind == kJointFriction ? static_cast<b2FrictionJoint*>(joint) : nullptr;
    const bool sprung = kind == kJointDistance || kind == kJointWheel || kind == kJointWeld;
    switch (value) {
    case 7:
        // Leaves before Wake, so a joint without a motor does not disturb sleeping bodies.
        if (!revolute && !prismatic && !wheel) return;
        Wake(joint);
        if (revolute) revolute->SetMotorSpeed(v);
        if (prismatic) prismatic->SetMotorSpeed(v);
        if (wheel) wheel->SetMotorSpeed(v);
        return;
    case 10:
        if (revolute) revolute->SetMaxMotorTorque(v);
        if (wheel) wheel->SetMaxMotorTorque(v);
        return;
    case 14:
        if (prismatic) prismatic->SetMaxMotorForce(v);
        return;
    case 15:
        if (kind == kJointDistance) {
            static_cast<b2DistanceJoint*>(joint)->SetLength(v * scale);
            ApplySpring();  // a rigid joint's limits follow its length
        }
        return;
    case 17:
    case 18:
        if (!sprung) return;
        // A refused negative value leaves the stored setting and the library's spring as they
        // were.
        if (!Physics_Check(v >= 0, value == 17 ? "damping >= 0" : "stiffness >= 0")) return;
        (value == 17 ? dampingRatio : frequency) = v;
        ApplySpring();
        return;
    case 19:
    case 20:
        if (revolute) {
            // One limit changes and the other is read back in radians. With limits of 0 and 90
            // degrees, a lower limit of 120 is refused and nothing changes; moving the range to
            // 120 and 180 therefore needs the upper limit set first.
            const float lower = value == 19 ? v * kPhysicsPi / 180.0f : revolute->GetLowerLimit();
            const float upper = value == 20 ? v * kPhysicsPi / 180.0f : revolute->GetUpperLimit();
            if (Physics_Check(lower <= upper, "lower <= upper")) revolute->SetLimits(lower, upper);
        }
        return;
    case 21:
        // Game code's true is 1; anything above 0.5 counts.
        if (revolute) revolute->EnableLimit(v > 0.5f);
        return;
    case 22:
        if (kind == kJointRope) {
            auto* rope = static_cast<b2DistanceJoint*>(joint);
            // The library may raise this to the joint's minimum length, so the rest length is
            // taken from what it kept, not from v.
            rope->SetMaxLength(v * scale);
            // A rope is a distance joint with its rest length at the maximum: it stops stretching, never pushes.
            rope->SetLength(rope->GetMaxLength());
        }
        return;
    case 23:
        // The kind is tested first, so a negative value for another kind of joint is ignored
        // without an error.
        if (friction && Physics_Check(v >= 0, "torque >= 0.0f")) friction->SetMaxTorque(v);
        return;
    case 24:
        if (friction && Physics_Check(v >= 0, "force >= 0.0f")) friction->SetMaxForce(v);
        return;
    default: return;
    }
}
