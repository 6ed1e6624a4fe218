// The bodies particles touch during a step: a copy of each one's motion that every push of the step
// updates at once, so later pushes see the body already moving (a light body is not pushed by each
// particle as if the others had not pushed it too), and the total handed to the body at the end.
#include "platform/particle_solver/particle_step.h"
#include "platform/particle_solver/particle_system.h"

void ParticleStep::AddSlot(b2Body* body) {
    BodySlot s;
    s.body = body;
    s.centre = body->GetWorldCenter();
    s.velocity = body->GetLinearVelocity();
    s.angularVelocity = body->GetAngularVelocity();
    const bool dynamic = body->GetType() == b2_dynamicBody && body->GetMass() > 0;
    s.invMass = dynamic ? 1 / body->GetMass() : 0;
    // About the centre of mass: the library's inertia is about the body's origin.
    const float inertia = body->GetInertia() - body->GetMass() * b2Dot(body->GetLocalCenter(), body->GetLocalCenter());
    s.invInertia = dynamic && !body->IsFixedRotation() && inertia > 0 ? 1 / inertia : 0;
    // The body's area, as its mass at a density of one, over the fixtures particles touch (not
    // its sensors). Only a dynamic body can sink.
    float area = 0;
    for (const b2Fixture* f = dynamic ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        b2MassData unit;
        f->GetShape()->ComputeMass(&unit, 1);
        area += unit.mass;
    }
    s.denser = dynamic && area > 0 && body->GetMass() > system->GetDensity() * area;
    s.impulse = b2Vec2(0, 0);
    s.angularImpulse = 0;
    slots.push_back(s);
}

b2Vec2 ParticleStep::BodyVelocityAt(const BodySlot& s, const b2Vec2& p) const {
    return s.velocity + b2Cross(s.angularVelocity, p - s.centre);
}

void ParticleStep::ApplyToBody(BodySlot& s, const b2Vec2& impulse, const b2Vec2& p) {
    if (s.invMass == 0) return;
    const float angular = b2Cross(p - s.centre, impulse);
    s.impulse += impulse;
    s.angularImpulse += angular;
    s.velocity += s.invMass * impulse;
    s.angularVelocity += s.invInertia * angular;
}

float ParticleStep::BodyCompliance(const BodySlot& s, const b2Vec2& u, const b2Vec2& p) const {
    const float r = b2Cross(p - s.centre, u);
    return mass * (s.invMass + s.invInertia * r * r);
}

void ParticleStep::WriteBodies() {
    for (const BodySlot& s : slots) {
        if (s.invMass == 0 || (s.impulse.x == 0 && s.impulse.y == 0 && s.angularImpulse == 0)) continue;
        s.body->ApplyLinearImpulseToCenter(s.impulse, true);
        s.body->ApplyAngularImpulse(s.angularImpulse, true);
    }
}
