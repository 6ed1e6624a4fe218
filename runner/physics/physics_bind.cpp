// Binding fixture templates to instances, and an instance's own body from its object's shape.
#include <cmath>
#include <cstdlib>

#include "runner/core/base/console.h"
#include "runner/core/instance.h"
#include "runner/core/object_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/sprite_facts.h"
#include "runner/physics/physics_check.h"
#include "runner/physics/physics_fixture.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"


namespace {
const char* NameOf(const CInstance* i) { return i->object && i->object->name ? i->object->name : "<undefined>"; }

b2Vec2 Rotated(b2Vec2 v, float a) {
    if (v.x == 0 && v.y == 0) return v;
    const float c = std::cos(a), s = std::sin(a);
    return b2Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Masks grow as objects receive slots, so every fixture learns of the slots made after it.
void RefreshFilters(CPhysicsWorld* world) {
    for (b2Body* b = world->World()->GetBodyList(); b; b = b->GetNext()) {
        CInstance* i = Physics_InstanceOf(b);
        if (!i || !i->physicsObject || i->physicsObject->slot < 0) continue;
        const PhysicsCategory& c = world->Category(i->physicsObject->slot);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            CPhysicsWorld::SetFilterWords(f, c.categoryBits, c.maskBits);
    }
}
}  // namespace

int32_t Physics_BindFixture(CPhysicsWorld* world, CPhysicsFixture* fixture, CInstance* instance, float ox, float oy,
                            bool originOffsetMode) {
    if (!fixture->FinishShape(NameOf(instance))) return -1;
    if (!fixture->Shape()) {
        Error_Raise("No fixture shape data present for %s\n", NameOf(instance));
        return -1;
    }
    if (!Physics_CheckUnlocked(world->World())) return -1;
    const int32_t slot = world->AssignCollisionCategory(instance->objectIndex);
    const uint32_t category = slot >= 0 ? world->Category(slot).categoryBits : 0;
    const uint32_t mask = slot >= 0 ? world->Category(slot).maskBits : 0;
    const b2BodyType type = fixture->def.density > 0 ? b2_dynamicBody : fixture->kinematic ? b2_kinematicBody : b2_staticBody;
    const float a = -instance->imageAngle * kPhysicsPi / 180.0f;
    if (!Physics_Check(Physics_Finite(a) && Physics_Finite(b2Vec2(instance->x, instance->y)) &&
                           Physics_Finite(b2Vec2(ox, oy)),
                       "b2IsValid(position)"))
        return -1;
    if (!Physics_CheckFixtureDef(fixture->def)) return -1;
    if (!instance->physicsObject && !Physics_CheckDamping(fixture->linearDamping, fixture->angularDamping)) return -1;

    b2Fixture* made = nullptr;
    CPhysicsObject* po = instance->physicsObject;
    if (po) {
        // A body whose fixtures were all removed takes the type the new template asks for.
        if (!po->body->GetFixtureList()) po->body->SetType(type);
        // The shape sits in the body's frame, which the body's own angle turns: the offset is turned
        // only by what the instance's angle adds to it, so it lands turned by the instance's angle once.
        const b2Vec2 shift = Rotated(b2Vec2(ox * world->scale, oy * world->scale), a - po->body->GetAngle());
        // The library copies the shape into the fixture; the template is moved back for its next binding.
        fixture->TranslateShape(shift.x, shift.y);
        made = po->body->CreateFixture(&fixture->def);
        fixture->TranslateShape(-shift.x, -shift.y);
    } else {
        b2BodyDef def;
        def.type = type;
        def.angle = a;
        def.linearDamping = fixture->linearDamping;
        def.angularDamping = fixture->angularDamping;
        def.allowSleep = true;
        def.awake = fixture->awake;
        def.userData.pointer = reinterpret_cast<uintptr_t>(instance);
        // An object's own shape puts the body origin at the shape's origin; a bound template leaves the body at the
        // instance and moves the shape by the offset instead.
        b2Vec2 shift(0, 0);
        if (originOffsetMode) {
            const b2Vec2 r = Rotated(b2Vec2(ox, oy), a);
            def.position = b2Vec2((instance->x - r.x) * world->scale, (instance->y - r.y) * world->scale);
        } else {
            def.position = b2Vec2(instance->x * world->scale, instance->y * world->scale);
            shift = b2Vec2(ox * world->scale, oy * world->scale);  // the body's angle a turns it
        }
        b2Body* body = world->World()->CreateBody(&def);
        fixture->TranslateShape(shift.x, shift.y);
        made = body->CreateFixture(&fixture->def);
        fixture->TranslateShape(-shift.x, -shift.y);
        po = new CPhysicsObject(world, body, instance, originOffsetMode ? ox : 0, originOffsetMode ? oy : 0, slot);
        instance->physicsObject = po;
    }
    CPhysicsWorld::SetFilterWords(made, category, mask);
    const int32_t id = po->AddFixture(made);
    RefreshFilters(world);
    return id;
}

void Physics_CreateInstanceBody(CInstance* instance) {
    CPhysicsWorld* world = Physics_CurrentWorld();
    const CObject* o = instance->object;
    if (!world || !o || !o->usesPhysics || !SpriteFacts_Get(instance->spriteIndex)) return;
    const float k = world->scale;
    if (o->shapePoints.empty()) {
        Console_Printf("Physics data with no vertices found, ignoring\n");
        return;
    }
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    const int32_t id = fixture->id;
    // The template only carries the shape into the body.
    struct Drop {
        int32_t id;
        ~Drop() { PhysicsFixture_Delete(id); }
    } drop{id};
    const float xs = instance->imageXScale, ys = instance->imageYScale;
    float ox = 0, oy = 0;
    if (o->shape == 0) {
        if (o->shapePoints.size() < 2) {
            Error_Raise("Corrupt shape data for %s\n", NameOf(instance));
            return;
        }
        if (std::fabs(xs - ys) >= 0.0001f) {
            Error_Raise("Image scale for physics object using circle collision should not vary across axes: %s\n",
                        NameOf(instance));
            return;
        }
        // Point 0 is the centre, point 1's x the radius.
        const float radius = k * o->shapePoints[1].x * xs;
        if (!Physics_Check(radius > 0 && Physics_Finite(radius), "radius > 0")) return;
        fixture->SetCircleShape(radius);
        ox = -o->shapePoints[0].x * xs;
        oy = -o->shapePoints[0].y * xs;
    } else if (o->shape == 1 || o->shape == 2) {
        fixture->SetPolygonShape();
        const size_t n = o->shapePoints.size();
        for (size_t j = 0; j < n; ++j) {
            // A mirrored scale turns the winding round; reading the points backwards keeps the polygon clockwise.
            const ObjectPoint& p = o->shapePoints[xs * ys < 0 ? n - 1 - j : j];
            fixture->AddPoint(k * p.x * xs, k * p.y * ys);
        }
    }
    fixture->linearDamping = o->linearDamping;
    fixture->angularDamping = o->angularDamping;
    fixture->def.isSensor = o->isSensor;
    fixture->def.filter.groupIndex = int16_t(o->group);
    fixture->def.density = o->density;
    fixture->def.restitution = o->restitution;
    fixture->def.friction = o->friction;
    fixture->awake = o->awake;
    fixture->kinematic = o->kinematic;
    Physics_BindFixture(world, fixture, instance, ox, oy, true);
}
