// Place tests (tree search or list walk) and the motion commands.
#include "runner/shell/motion_commands.h"

#include <cmath>
#include <vector>

#include "runner/core/collision_trees.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/shell/room_instances.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/collision_query.h"
#include "runner/core/object_table.h"
#include "runner/shell/trial_position.h"

namespace {
// Raises the error and then returns null, so a caller still has to test the result before using
// it.
CInstance* Caller(QBObjectBase* self) {
    CInstance* i = Instance_From(self);
    if (!i) Error_RaiseText("current self is not an instance");
    return i;
}

// The first other instance matching filter and colliding with self at its trial place; with a
// list, all of them are appended and null is returned.
template <class Filter>
CInstance* TreeFirst(CInstance* self, Filter&& filter, std::vector<CInstance*>* list = nullptr) {
    // The tree is picked by self's collision space, which is why the filter here has no space test
    // while WalkFirst needs one.
    CollisionTree* tree = Collision_GetTree(Instance_GetCollisionSpace(self));
    CInstance* found = nullptr;
    // The callback returns true to go on searching and false to stop. The search rectangle is
    // self->bbox, so the caller must have recomputed that box at the trial place first.
    tree->Search(Collision_BoxRect(self->bbox), [&](CInstance* w) {
        // CollideInstance comes last, so it runs only for live candidates that already passed the
        // filter.
        if (w == self || !Instance_IsLive(w) || !filter(w) || !self->CollideInstance(w, false)) return true;
        if (list) {
            list->push_back(w);
            return true;
        }
        found = w;
        return false;
    });
    return found;
}

// Same contract as TreeFirst, but steps through the target's list in list order. That list can
// hold instances of other collision spaces, so each one is compared with self's space.
template <class Filter>
CInstance* WalkFirst(CInstance* self, int32_t target, Filter&& filter, std::vector<CInstance*>* list = nullptr) {
    const int space = Instance_GetCollisionSpace(self);
    for (CInstance* w : Collision_TargetList(target)) {
        if (w == self || !Instance_IsLive(w) || Instance_GetCollisionSpace(w) != space || !filter(w) || !self->CollideInstance(w, true))
            continue;
        if (!list) return w;
        list->push_back(w);
    }
    return nullptr;
}

// With all, any instance blocks the place; without it, only instances carrying the solid flag do.
bool Passes(CInstance* self, float x, float y, bool all) {
    return all ? Command_PlaceEmpty(self, x, y, -3) : Command_PlaceFree(self, x, y);
}
// Zero or a negative maximum means up to 1000 steps. Otherwise the value is rounded to the nearest
// whole number, so 2.6 gives 3 steps and 0.4 gives none.
int Steps(float maximum) { return maximum <= 0 ? 1000 : int(std::nearbyint(maximum)); }
float Rad(float degrees) { return degrees * kInstancePi / 180.0f; }
}  // namespace

CInstance* Command_InstancePlace(QBObjectBase* selfObject, float x, float y, int32_t target, std::vector<CInstance*>* list) {
    if (!RoomInstances_Current()) return nullptr;
    CInstance* self = Caller(selfObject);
    if (!self) return nullptr;
    // A negative result ends the query with null, 1 selects the tree, and anything else selects
    // the list walk.
    int r = Collision_PrepareQuery(target, nullptr);
    if (r < 0) return nullptr;
    if (r == 1) {
        Collision_RefreshDirty();
        // The order matters: pending boxes and self's own box are settled at the real position,
        // then self is put at the trial place, then its box is recomputed there because TreeFirst
        // searches by it.
        self->UpdateBoundingBox(true);
        TrialPosition trial(self, x, y);
        self->UpdateBoundingBox(false);
        return TreeFirst(self, [&](CInstance* w) { return Collision_TargetMatches(w, target); }, list);
    }
    TrialPosition trial(self, x, y);
    return WalkFirst(self, target, [](CInstance*) { return true; }, list);
}

// Passes no list, because with a list Command_InstancePlace returns null even when it found
// something.
bool Command_PlaceMeeting(QBObjectBase* self, float x, float y, int32_t target) {
    return Command_InstancePlace(self, x, y, target) != nullptr;
}

// Without a room or a valid caller the place counts as empty. Only a result of 1 from the query
// takes the tree; every other result goes to the list walk, which reports empty when nothing in
// the list collides.
bool Command_PlaceEmpty(QBObjectBase* selfObject, float x, float y, int32_t target) {
    if (!RoomInstances_Current()) return true;
    CInstance* self = Caller(selfObject);
    if (!self) return true;
    int r = Collision_PrepareQuery(target, nullptr);
    if (r == 1) {
        Collision_RefreshDirty();
        TrialPosition trial(self, x, y);
        self->UpdateBoundingBox(false);
        return !TreeFirst(self, [&](CInstance* w) { return w->id != self->id && Collision_TargetMatches(w, target); });
    }
    TrialPosition trial(self, x, y);
    return !WalkFirst(self, target, [](CInstance*) { return true; });
}

// There is no target to prepare here, so the route depends on rollback alone: the tree when it is
// inactive, otherwise a walk over target -3 with the same solid filter.
bool Command_PlaceFree(QBObjectBase* selfObject, float x, float y) {
    CInstance* self = Caller(selfObject);
    if (!self) return true;
    auto solid = [](CInstance* w) { return (w->instanceFlags & INSTANCE_FLAG_SOLID) != 0; };
    if (!Collision_RollbackActive()) {
        Collision_RefreshDirty();
        TrialPosition trial(self, x, y);
        self->UpdateBoundingBox(false);
        return !TreeFirst(self, solid);
    }
    TrialPosition trial(self, x, y);
    return !WalkFirst(self, -3, solid);
}

// Tests each next place before moving there, so self ends at the last place that passed. From x 10
// in direction 0, if 11 passes and 12 does not, self stays at 11. A start that is already blocked
// moves nothing.
void Command_MoveContact(QBObjectBase* selfObject, float direction, float maximum, bool all) {
    CInstance* self = Caller(selfObject);
    if (!self) return;
    const float d = Rad(direction);
    // The sine is negated because y grows downwards: direction 90 gives a step of about (0, -1),
    // one pixel up.
    const float sx = std::cos(d), sy = -std::sin(d);
    if (!Passes(self, self->x, self->y, all)) return;
    for (int n = Steps(maximum); n > 0; --n) {
        float nx = self->x + sx, ny = self->y + sy;
        if (!Passes(self, nx, ny, all)) return;
        self->SetPosition(nx, ny);
    }
}

// The reverse of Command_MoveContact: it moves first and tests afterwards, stopping at the first
// place that passes. When the steps run out, self stays where the last one put it.
void Command_MoveOutside(QBObjectBase* selfObject, float direction, float maximum, bool all) {
    CInstance* self = Caller(selfObject);
    if (!self) return;
    const float d = Rad(direction);
    const float sx = std::cos(d), sy = -std::sin(d);
    if (Passes(self, self->x, self->y, all)) return;
    for (int n = Steps(maximum); n > 0; --n) {
        self->SetPosition(self->x + sx, self->y + sy);
        if (Passes(self, self->x, self->y, all)) return;
    }
}

void Command_Bounce(QBObjectBase* selfObject, bool advanced, bool all) {
    CInstance* self = Caller(selfObject);
    if (!self) return;
    bool stuck = false;
    // A blocked start goes back to the previous position, and the tests below are made from there.
    if (!Passes(self, self->x, self->y, all)) {
        self->SetPosition(self->xprevious, self->yprevious);
        stuck = true;
    }
    if (!advanced) {
        const float h = self->hspeed, v = self->vspeed;
        // Each axis is tried alone to find which one is blocked. With hspeed 4, vspeed 3 and a
        // wall to the right, a is false and b is true, so only hspeed flips, to -4.
        bool a = Passes(self, self->x + h, self->y, all);
        bool b = Passes(self, self->x, self->y + v, all);
        if (!a) {
            self->SetHSpeed(-self->hspeed);
            if (!b) self->SetVSpeed(-self->vspeed);
        } else if (b) {
            // Each axis is free alone but the diagonal is blocked: an outside corner, so both
            // components reverse.
            if (!Passes(self, self->x + h, self->y + v, all)) {
                self->SetHSpeed(-self->hspeed);
                self->SetVSpeed(-self->vspeed);
            }
        } else {
            self->SetVSpeed(-self->vspeed);
        }
        return;
    }
    // The scan works on a ten-degree grid: a direction of 47 starts from 50. Each side then tries
    // up to 35 steps of 10 degrees, a downwards and b upwards.
    const float d0 = std::nearbyint(self->direction / 10.0f) * 10.0f;
    auto freeAt = [&](float angle) {
        return Passes(self, self->x + std::cos(Rad(angle)) * self->speed, self->y - std::sin(Rad(angle)) * self->speed, all);
    };
    float a = d0;
    for (int k = 0; k < 35; ++k) {
        a -= 10;
        if (freeAt(a)) break;
        stuck = true;
    }
    float b = d0;
    bool found = false;
    for (int k = 0; k < 35 && !found; ++k) {
        b += 10;
        found = freeAt(b);
    }
    if (found && !stuck) return;
    // Mirrors the direction about the free angles on both sides. Heading 40 into a wall on the
    // right, the scans stop at a = -90 and b = 90, and -90 + 90 + 180 - 40 gives 140.
    self->SetDirection(a + b + 180 - d0);
}

// A grid size of zero or less leaves that axis alone. With hsnap 16, x 37 becomes 32, since 37 /
// 16 rounds to 2.
void Command_MoveSnap(QBObjectBase* selfObject, float hsnap, float vsnap) {
    CInstance* self = Caller(selfObject);
    if (!self) return;
    float nx = hsnap > 0 ? std::nearbyint(self->x / hsnap) * hsnap : self->x;
    float ny = vsnap > 0 ? std::nearbyint(self->y / vsnap) * vsnap : self->y;
    self->SetPosition(nx, ny);
}

// The offsets to the point are stored as speeds to set the direction, and SetSpeed then replaces
// their length, so it has to come last. A caller that is not an instance is ignored without an
// error.
void Command_MoveTowardsPoint(QBObjectBase* selfObject, float x, float y, float speed) {
    CInstance* self = Instance_From(selfObject);
    if (!self) return;
    self->SetHSpeed(x - self->x);
    self->SetVSpeed(y - self->y);
    self->SetSpeed(speed);
}
