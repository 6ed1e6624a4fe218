// The world's particles and particle groups in room units: creation, deletion, flags, the group
// definition that game code fills over several calls, and the group table that turns groups into
// integer indices (entries reused lowest first; the table only grows).
#include <cmath>

#include "runner/physics/physics_check.h"
#include "runner/physics/physics_world.h"

namespace {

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

int32_t CPhysicsWorld::CreateParticle(uint32_t flags, float x, float y, float xVelocity, float yVelocity, int32_t colour,
                                      float alpha, int32_t category) {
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
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_radius = std::fabs(radius * scale);
    groupShape = std::move(circle);
}

void CPhysicsWorld::SetGroupShapePolygon() { groupShape = std::make_unique<b2PolygonShape>(); }

void CPhysicsWorld::AddGroupShapePoint(float x, float y) {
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
    groupDef.shape = groupShape.get();
    ParticleGroup* group = particles->CreateParticleGroup(groupDef);
    // The definition outlives this call; it must not keep pointing at a shape the next begin replaces.
    groupDef.shape = nullptr;
    if (!group) return -1;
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
