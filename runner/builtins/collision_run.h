#pragma once
// Running one query over resolved targets, tried in order. A shape has Instances(target, list),
// the runner's command for a target number (the first hit, or with a list every hit appended),
// and Tilemap(id), the tilemap test.
#include <cstdint>
#include <vector>

#include "runner/builtins/collision_targets.h"

// First-hit mode: the reference of the first hit, in target order; false when nothing hits.
template <class Shape>
bool Collision_First(const std::vector<CollisionTarget>& targets, const Shape& shape, int64_t* ref) {
    for (const CollisionTarget& t : targets) {
        if (t.tilemap) {
            if (!shape.Tilemap(t.value)) continue;
            *ref = Collision_TilemapRef(t.value);
            return true;
        }
        if (CInstance* i = shape.Instances(t.value, nullptr)) {
            *ref = Collision_HitRef({i, false, 0});
            return true;
        }
    }
    return false;
}

// All-hits mode: every target adds its hits, in target order.
template <class Shape>
void Collision_All(const std::vector<CollisionTarget>& targets, const Shape& shape, std::vector<CollisionHit>* hits) {
    for (const CollisionTarget& t : targets) {
        if (t.tilemap) {
            if (shape.Tilemap(t.value)) hits->push_back({nullptr, true, t.value});
            continue;
        }
        std::vector<CInstance*> found;
        shape.Instances(t.value, &found);
        for (CInstance* i : found) hits->push_back({i, false, 0});
    }
}
