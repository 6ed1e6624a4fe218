// The world's particles and particle groups in room units: creation, deletion, flags, the group
// definition that game code fills over several calls, and the group table that turns groups into
// integer indices (entries reused lowest first; the table only grows).
#include <cmath>

#include "runner/core/runtime_errors.h"
#include "runner/physics/physics_check.h"
#include "runner/physics/physics_world.h"

namespace {

// What the particle solver is given stays where its single-precision arithmetic holds: positions
// within a thousand kilometres of the origin (a diameter still resolves there), speeds under a
// thousand kilometres a second (the step limits them to a diameter per step anyway, but squared
// a larger one overflows), radii from a tenth of a millimetre to ten kilometres, densities from a
// millionth to a million (a particle's mass times a speed stays finite), and the shares of a step
// (damping, gravity scale, strength) within a thousand. NaN and the infinities are refused.
constexpr double kMaxCoordinate = 1e6;  // metres
constexpr double kMaxSpeed = 1e6;       // metres per second
constexpr double kMinRadius = 1e-4, kMaxRadius = 1e4;  // metres
constexpr double kMinDensity = 1e-6, kMaxDensity = 1e6;
constexpr double kMaxShare = 1e3;       // damping, gravity scale, strength
constexpr double kMaxAngle = 1e9;       // degrees: any finite turn
constexpr double kMaxSpin = 1e8;        // degrees per second, about kMaxSpeed radians

// Colour bytes from an engine colour (red lowest) and an alpha of 0..1 (the low byte of alpha x 255).
ParticleColour ColourOf(int32_t colour, float alpha) {
    ParticleColour c;
    c.r = uint8_t(colour & 0xFF);
    c.g = uint8_t((colour >> 8) & 0xFF);
    c.b = uint8_t((colour >> 16) & 0xFF);
    const float a = alpha * 255.0f;
    // Converting a NaN or out-of-range float to int is undefined: such an alpha gives 0.
    c.a = std::isfinite(a) && std::fabs(a) < 2147483647.0f ? uint8_t(int32_t(a) & 0xFF) : 0;
    return c;
}

}  // namespace

void CPhysicsWorld::InitParticles() {
    particles = std::make_unique<ParticleSystem>(world.get());
    particles->SetGroupListener(
        [](void* context, ParticleGroup* group) {
            for (ParticleGroup*& entry : static_cast<CPhysicsWorld*>(context)->groupTable)
                if (entry == group) entry = nullptr;
        },
        this);
    groupTable.clear();
}

bool CPhysicsWorld::CheckParticlePlace(const char* builtin, float x, float y) const {
    const double reach = kMaxCoordinate / scale;
    return Physics_CheckParticleValue(builtin, "x", x, -reach, reach) &&
           Physics_CheckParticleValue(builtin, "y", y, -reach, reach);
}

bool CPhysicsWorld::CheckParticleSpeed(const char* builtin, float xVelocity, float yVelocity) const {
    const double fastest = kMaxSpeed / scale;
    return Physics_CheckParticleValue(builtin, "x velocity", xVelocity, -fastest, fastest) &&
           Physics_CheckParticleValue(builtin, "y velocity", yVelocity, -fastest, fastest);
}

int32_t CPhysicsWorld::CreateParticle(uint32_t flags, float x, float y, float xVelocity, float yVelocity, int32_t colour,
                                      float alpha, int32_t category) {
    const char* builtin = "physics_particle_create";
    if (!CheckParticlePlace(builtin, x, y) || !CheckParticleSpeed(builtin, xVelocity, yVelocity)) return -1;
    ParticleDef def;
    def.flags = flags;
    def.position = b2Vec2(x * scale, y * scale);
    def.velocity = b2Vec2(xVelocity * scale, yVelocity * scale);
    def.colour = ColourOf(colour, alpha);
    def.userData = category;
    return particles->CreateParticle(def);
}

void CPhysicsWorld::DeleteParticle(int32_t index) { particles->DestroyParticle(index); }

int32_t CPhysicsWorld::DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight) {
    b2PolygonShape box;
    // A negative half size would turn the box inside out, and it would hold nothing.
    box.SetAsBox(std::fabs(halfWidth * scale), std::fabs(halfHeight * scale));
    return particles->DestroyParticlesInShape(box, b2Transform(b2Vec2(x * scale, y * scale), b2Rot(0)));
}

int32_t CPhysicsWorld::DeleteParticlesInCircle(float x, float y, float radius) {
    b2CircleShape circle;
    circle.m_radius = radius * scale;
    return particles->DestroyParticlesInShape(circle, b2Transform(b2Vec2(x * scale, y * scale), b2Rot(0)));
}

int32_t CPhysicsWorld::DeleteParticlesInPolygon(const float* xy, int32_t count) {
    b2Vec2 points[b2_maxPolygonVertices];
    // Points past the library's eight are ignored rather than written past the array.
    const int32_t n = count < b2_maxPolygonVertices ? count : b2_maxPolygonVertices;
    for (int32_t i = 0; i < n; ++i) points[i] = b2Vec2(xy[2 * i] * scale, xy[2 * i + 1] * scale);
    if (!Physics_CheckPolygon(points, n)) return 0;
    b2PolygonShape polygon;
    polygon.Set(points, n);
    return particles->DestroyParticlesInShape(polygon, b2Transform(b2Vec2(0, 0), b2Rot(0)));
}

void CPhysicsWorld::SetParticleFlags(int32_t index, uint32_t flags) {
    if (index >= 0 && index < particles->GetParticleCount()) particles->SetFlags(index, flags);
}

void CPhysicsWorld::SetParticleFlagsByCategory(int32_t category, uint32_t flags) {
    for (int32_t i = 0; i < particles->GetParticleCount(); ++i)
        if (category == 0 || particles->UserData(i) == category) particles->SetFlags(i, flags);
}

ParticleGroup* CPhysicsWorld::Group(int32_t index) const {
    return index >= 0 && index < int32_t(groupTable.size()) ? groupTable[size_t(index)] : nullptr;
}

void CPhysicsWorld::SetParticleGroupFlags(int32_t group, uint32_t flags) {
    if (ParticleGroup* g = Group(group)) g->SetGroupFlags(flags);
}

void CPhysicsWorld::BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle,
                                       float xVelocity, float yVelocity, float angularVelocity, int32_t colour,
                                       float alpha, float strength, int32_t category) {
    // A refused value leaves the definition as it was.
    const char* builtin = "physics_particle_group_begin";
    if (!CheckParticlePlace(builtin, x, y) || !CheckParticleSpeed(builtin, xVelocity, yVelocity) ||
        !Physics_CheckParticleValue(builtin, "angle", angle, -kMaxAngle, kMaxAngle) ||
        !Physics_CheckParticleValue(builtin, "angular velocity", angularVelocity, -kMaxSpin, kMaxSpin) ||
        !Physics_CheckParticleValue(builtin, "strength", strength, 0, kMaxShare))
        return;
    groupDef.flags = flags;
    groupDef.groupFlags = groupFlags;
    groupDef.position = b2Vec2(x * scale, y * scale);
    groupDef.angle = -angle * kPhysicsPi / 180.0f;
    groupDef.linearVelocity = b2Vec2(xVelocity * scale, yVelocity * scale);
    groupDef.angularVelocity = angularVelocity * kPhysicsPi / 180.0f;
    groupDef.colour = ColourOf(colour, alpha);
    groupDef.strength = strength;
    groupDef.userData = category;
    // The solver frees a group once its last particle is gone; the listener clears its table entry.
    groupDef.destroyAutomatically = true;
}

void CPhysicsWorld::SetParticleRadius(float radius) {
    if (Physics_CheckParticleValue("physics_particle_set_radius", "radius", radius, kMinRadius / scale, kMaxRadius / scale))
        particles->SetRadius(radius * scale);
}

void CPhysicsWorld::SetParticleDensity(float density) {
    if (Physics_CheckParticleValue("physics_particle_set_density", "density", density, kMinDensity, kMaxDensity))
        particles->SetDensity(density);
}

void CPhysicsWorld::SetParticleDamping(float damping) {
    if (Physics_CheckParticleValue("physics_particle_set_damping", "damping", damping, 0, kMaxShare))
        particles->SetDamping(damping);
}

void CPhysicsWorld::SetParticleGravityScale(float gravityScale) {
    if (Physics_CheckParticleValue("physics_particle_set_gravity_scale", "gravity scale", gravityScale, -kMaxShare, kMaxShare))
        particles->SetGravityScale(gravityScale);
}

void CPhysicsWorld::SetGroupShapeBox(float halfWidth, float halfHeight) {
    // A zero half size becomes one pixel rather than a box of no area, which the check below refuses.
    const float hw = (halfWidth == 0 ? 1 : halfWidth) * scale, hh = (halfHeight == 0 ? 1 : halfHeight) * scale;
    groupShape.reset();
    if (!Physics_Check(Physics_Finite(hw) && Physics_Finite(hh) && hw * hh * 4 > 2 * b2_epsilon, "area > b2_epsilon"))
        return;
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(std::fabs(hw), std::fabs(hh));
    groupShape = std::move(box);
}

void CPhysicsWorld::SetGroupShapeCircle(float radius) {
    if (!Physics_CheckParticleValue("physics_particle_group_circle", "radius", radius, -kMaxCoordinate / scale,
                                    kMaxCoordinate / scale))
        return;
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_radius = std::fabs(radius * scale);
    groupShape = std::move(circle);
}

void CPhysicsWorld::SetGroupShapePolygon() { groupShape = std::make_unique<b2PolygonShape>(); }

void CPhysicsWorld::AddGroupShapePoint(float x, float y) {
    if (!CheckParticlePlace("physics_particle_group_add_point", x, y)) return;
    if (!groupShape || groupShape->GetType() != b2Shape::e_polygon) return;
    auto* polygon = static_cast<b2PolygonShape*>(groupShape.get());
    if (polygon->m_count >= b2_maxPolygonVertices) return;
    polygon->m_vertices[polygon->m_count++] = b2Vec2(x * scale, y * scale);
}

int32_t CPhysicsWorld::EndParticleGroup() {
    if (!groupShape) return -1;
    if (groupShape->GetType() == b2Shape::e_polygon) {
        auto* polygon = static_cast<b2PolygonShape*>(groupShape.get());
        if (!Physics_CheckPolygon(polygon->m_vertices, polygon->m_count)) return -1;
        b2Vec2 points[b2_maxPolygonVertices];
        // Set writes the vertices it reads: they go through a copy.
        for (int32 i = 0; i < polygon->m_count; ++i) points[i] = polygon->m_vertices[i];
        polygon->Set(points, polygon->m_count);
    }
    // A group that could take the world past the solver's limit is refused before anything is made.
    if (particles->FillMayPassLimit(*groupShape)) {
        Error_Raise("physics_particle_group_end() the group would hold up to %.0f particles, more than the %d a world may "
                    "hold with the %d it has",
                    particles->FillBound(*groupShape), ParticleSystem::kCountLimit, particles->GetParticleCount());
        return -1;
    }
    groupDef.shape = groupShape.get();
    ParticleGroup* group = particles->CreateParticleGroup(groupDef);
    // The definition outlives this call; it must not keep pointing at a shape the next begin replaces.
    groupDef.shape = nullptr;
    if (!group) {
        // Out of memory: the solver took back whatever it had made of the group.
        Error_Raise("physics_particle_group_end() there was no memory for the group's particles; nothing was added");
        return -1;
    }
    for (size_t i = 0; i < groupTable.size(); ++i) {
        if (groupTable[i]) continue;
        groupTable[i] = group;
        return int32_t(i);
    }
    const size_t index = groupTable.size();
    // Grown by half at a time (at least one); freed entries are reused lowest first, above.
    groupTable.resize((index * 3 + 3) / 2, nullptr);
    groupTable[index] = group;
    return int32_t(index);
}

void CPhysicsWorld::JoinParticleGroups(int32_t into, int32_t from) {
    ParticleGroup* a = Group(into);
    ParticleGroup* b = Group(from);
    if (a && b && a != b) particles->JoinParticleGroups(a, b);
}

void CPhysicsWorld::DeleteParticleGroup(int32_t group) {
    ParticleGroup* g = Group(group);
    if (!g) return;
    particles->DestroyParticlesInGroup(g);
    groupTable[size_t(group)] = nullptr;
}
