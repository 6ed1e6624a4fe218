// The phy_* built-in variables: the body of the instance (and, during a Collision event, the
// contact) in room units. Getters give undefined for an instance without a body.
#include "runner/core/builtin_variable_rows.h"
#include "runner/core/instance.h"
#include "runner/core/instance_variable_rows.h"
#include "runner/core/object_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/physics/physics_check.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_register.h"
#include "runner/physics/physics_world.h"
#include "runner/shell/game_clock.h"
#include "runner/shell/room.h"

namespace {

// Reads and writes the Box2D body behind an instance for the phy_* rows. Small functions each
// convert one value, and the templates wrap them in the row signature, adding the lookup of the
// instance, its physics object and, where lengths are involved, the current world's scale in
// metres per room pixel. Scaled getters divide by that scale and scaled setters multiply by it,
// while angles are read from radians into degrees. The contact rows ask the world instead of the
// body. The table at the end ties each name to its getter and setter.
constexpr float kDegrees = 180.0f / kPhysicsPi;

// The kind is tested before the cast, so a null self or another kind of object becomes null, which
// the accessors below check for.
CInstance* InstanceOf(QBObjectBase* self) {
    return self && self->kind == OBJECT_KIND_INSTANCE ? Instance_From(self) : nullptr;
}
// Null stands for a self that is no instance as well as for an instance without physics.
b2Body* BodyOf(QBObjectBase* self) {
    CInstance* i = InstanceOf(self);
    return i && i->physicsObject ? i->physicsObject->body : nullptr;
}
// Asked again at each access, so per-frame speeds follow the rate reported at that moment.
float Fps() { return float(GameClock_GetFPS()); }

// Rows reading the body alone.
template <double (*Read)(b2Body*)>
bool GetBody(QBObjectBase* self, int32_t, RValue* out) {
    b2Body* b = BodyOf(self);
    // No world is needed here, because none of these values depends on the room scale.
    return b ? BuiltinVar_OutNumber(out, Read(b)) : BuiltinVar_OutUndefined(out);
}
// Rows in room units: they also need the world.
template <double (*Read)(CPhysicsObject*, float scale)>
bool GetScaled(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* i = InstanceOf(self);
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!i || !i->physicsObject || !w) return BuiltinVar_OutUndefined(out);
    return BuiltinVar_OutNumber(out, Read(i->physicsObject, w->scale));
}

// Degrees in the body's sense: the instance's image_angle is the negative of it.
double Rotation(b2Body* b) { return b->GetAngle() * kDegrees; }
// Not negated either: a body turning at pi radians per second reads 180.
double AngularVelocity(b2Body* b) { return b->GetAngularVelocity() * kDegrees; }
double AngularDamping(b2Body* b) { return b->GetAngularDamping(); }
double LinearDamping(b2Body* b) { return b->GetLinearDamping(); }
// The yes/no readers give 1 or 0 through the conversion to double.
double Bullet(b2Body* b) { return b->IsBullet(); }
double FixedRotation(b2Body* b) { return b->IsFixedRotation(); }
double Active(b2Body* b) { return b->IsEnabled(); }
// Mass stays in the library's kilograms; the room scale is not applied.
double Mass(b2Body* b) { return b->GetMass(); }
// Taken about the body's origin, not its centre of mass, and in kilogram square metres whatever
// the room scale.
double Inertia(b2Body* b) { return b->GetInertia(); }
// A static body reads 0 here and 0 for Kinematic too.
double Dynamic(b2Body* b) { return b->GetType() == b2_dynamicBody; }
double Kinematic(b2Body* b) { return b->GetType() == b2_kinematicBody; }
double Sleeping(b2Body* b) { return !b->IsAwake(); }

// With a scale of 0.1, a body at 3.2 metres reads 32 pixels.
double PositionX(CPhysicsObject* o, float s) { return o->body->GetPosition().x / s; }
double PositionY(CPhysicsObject* o, float s) { return o->body->GetPosition().y / s; }
// The centre of mass in the world, which differs from the position when the fixtures are not
// balanced around the body's origin.
double ComX(CPhysicsObject* o, float s) { return o->body->GetWorldCenter().x / s; }
double ComY(CPhysicsObject* o, float s) { return o->body->GetWorldCenter().y / s; }
// Velocities are pixels per second; the speeds below the same per game frame.
double VelocityX(CPhysicsObject* o, float s) { return o->body->GetLinearVelocity().x / s; }
double VelocityY(CPhysicsObject* o, float s) { return o->body->GetLinearVelocity().y / s; }
// At scale 0.1 and 60 frames per second, 6 metres per second is 60 pixels per second, so this
// reads 1.
double SpeedX(CPhysicsObject* o, float s) { return o->body->GetLinearVelocity().x / s / Fps(); }
double SpeedY(CPhysicsObject* o, float s) { return o->body->GetLinearVelocity().y / s / Fps(); }
// The length of the per-frame velocity: components of 3 and 4 pixels give 5. It has no direction
// and is never negative.
double Speed(CPhysicsObject* o, float s) {
    const float vx = o->body->GetLinearVelocity().x / s / Fps(), vy = o->body->GetLinearVelocity().y / s / Fps();
    return std::sqrt(vx * vx + vy * vy);
}
// The stored previous position is in metres like the body's own, hence the same division.
double PreviousX(CPhysicsObject* o, float s) { return o->previous.x / s; }
double PreviousY(CPhysicsObject* o, float s) { return o->previous.y / s; }

bool GetCollisionPoints(QBObjectBase* self, int32_t, RValue* out) {
    CInstance* i = InstanceOf(self);
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) return BuiltinVar_OutUndefined(out);
    // A self that is no instance has 0 points, not undefined, so a loop up to this count simply
    // does not run.
    return BuiltinVar_OutNumber(out, i ? w->GetCollisionPointCount(i) : 0);
}

enum class ContactValue { PointX, PointY, NormalX, NormalY };
// Indexed by the value of ContactValue, so the order of both lists must stay the same.
constexpr const char* kContactNames[] = {"phy_collision_x", "phy_collision_y", "phy_col_normal_x", "phy_col_normal_y"};

template <ContactValue V>
bool GetContact(QBObjectBase* self, int32_t index, RValue* out) {
    // Only a negative index is reported here. Whether a larger one names a contact is left to the
    // world's lookup.
    if (index < 0) {
        Error_Raise("Invalid index passed to %s %d", kContactNames[int(V)], index);
        return false;
    }
    CInstance* i = InstanceOf(self);
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) return BuiltinVar_OutUndefined(out);
    float x = 0, y = 0;
    // Depends on the template argument alone, so each row is tied to either the point or the
    // normal lookup.
    const bool point = V == ContactValue::PointX || V == ContactValue::PointY;
    // When the lookup fails, the getter returns false and leaves out unwritten, unlike the missing
    // world above, which gives undefined.
    if (!i || !(point ? w->GetCollisionPoint(i, index, &x, &y) : w->GetCollisionNormal(i, index, &x, &y)))
        return false;
    // Each lookup fills both components; the row passes on just the one it is named for.
    return BuiltinVar_OutNumber(out, V == ContactValue::PointX || V == ContactValue::NormalX ? x : y);
}

// --- setters ---

// Self's physics object, after the not-enabled message.
CPhysicsObject* SetterObject(QBObjectBase* self) {
    CInstance* i = InstanceOf(self);
    if (i && i->physicsObject) return i->physicsObject;
    // The placeholder covers a self that is no instance as well as an object without a name, so
    // the message never formats a null string.
    const char* name = i && i->object && i->object->name ? i->object->name : "<undefined>";
    Error_Raise("Can not set the physics property for object \"%s\", as physics have not been enabled for this object.", name);
    return nullptr;
}

template <void (*Write)(CPhysicsObject*, float value)>
bool SetBody(QBObjectBase* self, int32_t, const RValue* value) {
    CPhysicsObject* o = SetterObject(self);
    // The error has already been raised by SetterObject; false only passes the failure on.
    if (!o) return false;
    Write(o, float(RValue_ToReal(value)));
    return true;
}
// Setters in room units: no room does nothing; a room without a world is reported.
template <void (*Write)(CPhysicsObject*, float value, float scale)>
bool SetScaled(QBObjectBase* self, int32_t, const RValue* value) {
    // The object is looked up before the room, so an instance without physics is reported even
    // when there is no current room.
    CPhysicsObject* o = SetterObject(self);
    if (!o) return false;
    // Returning true makes the write count as handled although nothing changed.
    if (!Room_Current()) return true;
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) {
        Error_RaiseText("Can not set any physics properties as physics has not been in this room.");
        return false;
    }
    Write(o, float(RValue_ToReal(value)), w->scale);
    return true;
}

void SetRotation(CPhysicsObject* o, float v) { o->SetRotation(v); }
void SetAngularVelocity(CPhysicsObject* o, float v) { o->SetAngularVelocity(v); }
// The check takes the linear value first, then the angular one, so the body's current value fills
// the other place. A refused value leaves the body as it was.
void SetAngularDamping(CPhysicsObject* o, float v) {
    if (Physics_CheckDamping(o->body->GetLinearDamping(), v)) o->body->SetAngularDamping(v);
}
void SetLinearDamping(CPhysicsObject* o, float v) {
    if (Physics_CheckDamping(v, o->body->GetAngularDamping())) o->body->SetLinearDamping(v);
}
// Numbers become switches at one half: 0.5 is off, 0.6 is on, and NaN is off because the
// comparison fails.
void SetBullet(CPhysicsObject* o, float v) { o->body->SetBullet(v > 0.5f); }
void SetFixedRotation(CPhysicsObject* o, float v) { o->body->SetFixedRotation(v > 0.5f); }
void SetActive(CPhysicsObject* o, float v) {
    // The library cannot move a body in or out of its broad phase while it steps (a contact callback).
    if (Physics_CheckUnlocked(o->world->World())) o->body->SetEnabled(v > 0.5f);
}
// The object takes both coordinates at once, so the other one is passed back as read. It is
// already in metres and must not be scaled again.
void SetPositionX(CPhysicsObject* o, float v, float s) { o->SetPosition(v * s, o->body->GetPosition().y); }
void SetPositionY(CPhysicsObject* o, float v, float s) { o->SetPosition(o->body->GetPosition().x, v * s); }
// Pixels per second: only the scale is applied, and the other component is kept.
void SetVelocityX(CPhysicsObject* o, float v, float s) { o->SetLinearVelocity(v * s, o->body->GetLinearVelocity().y); }
void SetVelocityY(CPhysicsObject* o, float v, float s) { o->SetLinearVelocity(o->body->GetLinearVelocity().x, v * s); }
// The reverse of SpeedX: 1 pixel per frame at scale 0.1 and 60 frames per second becomes 6 metres
// per second.
void SetSpeedX(CPhysicsObject* o, float v, float s) { o->SetLinearVelocity(v * s * Fps(), o->body->GetLinearVelocity().y); }
void SetSpeedY(CPhysicsObject* o, float v, float s) { o->SetLinearVelocity(o->body->GetLinearVelocity().x, v * s * Fps()); }

// A null setter marks a row that has nothing to write with. GetBody and SetBody go with functions
// that take no scale, GetScaled and SetScaled with those that do; a mismatched pair does not
// compile.
const InstanceVariableRow kRows[] = {
    {"phy_rotation", GetBody<Rotation>, SetBody<SetRotation>},
    {"phy_position_x", GetScaled<PositionX>, SetScaled<SetPositionX>},
    {"phy_position_y", GetScaled<PositionY>, SetScaled<SetPositionY>},
    {"phy_angular_velocity", GetBody<AngularVelocity>, SetBody<SetAngularVelocity>},
    {"phy_linear_velocity_x", GetScaled<VelocityX>, SetScaled<SetVelocityX>},
    {"phy_linear_velocity_y", GetScaled<VelocityY>, SetScaled<SetVelocityY>},
    {"phy_speed_x", GetScaled<SpeedX>, SetScaled<SetSpeedX>},
    {"phy_speed_y", GetScaled<SpeedY>, SetScaled<SetSpeedY>},
    {"phy_angular_damping", GetBody<AngularDamping>, SetBody<SetAngularDamping>},
    {"phy_linear_damping", GetBody<LinearDamping>, SetBody<SetLinearDamping>},
    {"phy_bullet", GetBody<Bullet>, SetBody<SetBullet>},
    {"phy_fixed_rotation", GetBody<FixedRotation>, SetBody<SetFixedRotation>},
    {"phy_active", GetBody<Active>, SetBody<SetActive>},
    {"phy_mass", GetBody<Mass>, nullptr},
    {"phy_inertia", GetBody<Inertia>, nullptr},
    {"phy_com_x", GetScaled<ComX>, nullptr},
    {"phy_com_y", GetScaled<ComY>, nullptr},
    {"phy_speed", GetScaled<Speed>, nullptr},
    {"phy_dynamic", GetBody<Dynamic>, nullptr},
    {"phy_kinematic", GetBody<Kinematic>, nullptr},
    {"phy_sleeping", GetBody<Sleeping>, nullptr},
    {"phy_position_xprevious", GetScaled<PreviousX>, nullptr},
    {"phy_position_yprevious", GetScaled<PreviousY>, nullptr},
    {"phy_collision_points", GetCollisionPoints, nullptr},
    {"phy_collision_x", GetContact<ContactValue::PointX>, nullptr},
    {"phy_collision_y", GetContact<ContactValue::PointY>, nullptr},
    {"phy_col_normal_x", GetContact<ContactValue::NormalX>, nullptr},
    {"phy_col_normal_y", GetContact<ContactValue::NormalY>, nullptr},
};

}  // namespace

// The count comes from the array itself, so a new row needs no other change here.
bool Physics_AddVariableRows() { return InstanceVariableRows_Add(kRows, int(std::size(kRows))); }
