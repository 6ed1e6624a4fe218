// Collision categories: an object gets one of the world's 32 slots when one of its instances first
// binds a fixture, and the slots of objects with Collision events between them see each other.
#include <vector>

#include "runner/core/object_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/physics/physics_world.h"
#include "runner/shell/object_event_lists.h"

namespace {
// The partners of object in the collision-pair set (an object colliding with itself is its own).
std::vector<int32_t> PartnersOf(int32_t object) {
    std::vector<int32_t> partners;
    for (uint64_t key : Object_CollisionPairs()) {
        const int32_t hi = int32_t(key >> 32), lo = int32_t(key & 0xFFFFFFFF);
        if (hi == object && lo != -1) partners.push_back(lo);
        else if (lo == object && hi != -1) partners.push_back(hi);
    }
    return partners;
}
}  // namespace

int32_t CPhysicsWorld::AssignCollisionCategory(int32_t objectIndex) {
    std::vector<int32_t> partners = PartnersOf(objectIndex);
    // An object no Collision event names takes no slot; with empty filter words its fixtures meet nothing (unless a
    // positive collision group joins them).
    if (partners.empty()) return -1;
    // An object that shares all its partners with its parent shares the parent's slot.
    for (CObject* o = Object_FindByIndex(objectIndex); o && o->parent;) {
        std::vector<int32_t> parentPartners = PartnersOf(o->parent->index);
        if (parentPartners.size() != partners.size()) break;
        o = o->parent;
        objectIndex = o->index;
        partners = std::move(parentPartners);
    }
    int32_t slot = -1;
    for (int32_t j = 0; j < kPhysicsCategorySlots && slot < 0; ++j)
        if (categories[j].object == objectIndex) slot = j;
    if (slot < 0) {
        for (int32_t j = 0; j < kPhysicsCategorySlots && slot < 0; ++j)
            if (categories[j].object == -1) slot = j;
        if (slot < 0) {
            const CObject* o = Object_FindByIndex(objectIndex);
            Error_Raise("Unable to assign a collision category for object %s.\nConsider using parenting to reduce "
                        "collision overheads where possible.",
                        o && o->name ? o->name : "<undefined>");
            return -1;
        }
        categories[slot] = {objectIndex, 1u << slot, 0};
    }
    // Both ways: the filter lets a pair touch only when each side's mask holds the other's bit. Partners without a
    // slot yet are added when they get theirs.
    for (int32_t partner : partners)
        for (PhysicsCategory& c : categories) {
            if (c.object != partner) continue;
            categories[slot].maskBits |= c.categoryBits;
            c.maskBits |= categories[slot].categoryBits;
        }
    return slot;
}
