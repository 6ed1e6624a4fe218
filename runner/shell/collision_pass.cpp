// The per-step collision event pass: checked instances search their space's tree, pairs with a
// collision event in either direction are kept, then tested precisely and performed.
#include <vector>

#include "runner/core/debug/profiler.h"
#include "runner/core/collision_trees.h"
#include "runner/core/instance.h"
#include "runner/shell/event_dispatch.h"
#include "runner/core/sprite_facts.h"
#include "runner/shell/collision_query.h"
#include "runner/shell/game_options.h"
#include "runner/shell/object_event_lists.h"
#include "runner/core/object_table.h"
#include "runner/shell/shell_state.h"
#include "runner/core/core_state.h"

namespace {

// Pairs are gathered first and performed after all searches, so event code does not run while a
// tree is being searched.
struct Pair {
    CInstance* checker;
    CInstance* found;
};

// Looks in one direction: a's object must have a collision event for b's object index. The pass
// asks both ways round.
bool HasCollisionEvent(const CInstance* a, const CInstance* b) {
    return a->object && a->object->HasEvent(kEventCollision, b->objectIndex);
}

void ReturnBoth(CInstance* e, CInstance* w) {
    Collision_ReturnToPrevious(e);
    Collision_ReturnToPrevious(w);
}

// The path moves the instance first, then the speeds are added to the position it left.
void StepAndMove(CInstance* i) {
    i->AdvancePath();
    i->SetPosition(i->x + i->hspeed, i->y + i->vspeed);
}

// Steps c to e for a pair already known to collide.
void PerformCollision(CInstance* e, CInstance* w, bool refresh) {
    // Evaluated afresh at each call, because the events in between can change the solid flag of
    // either instance.
    auto solid = [&] { return (e->instanceFlags | w->instanceFlags) & INSTANCE_FLAG_SOLID; };
    if (solid()) ReturnBoth(e, w);
    PerformEvent(e, w, kEventCollision, w->objectIndex);
    PerformEvent(w, e, kEventCollision, e->objectIndex);
    if (Core_State().options.game.collisionOption && solid()) {
        StepAndMove(e);
        StepAndMove(w);
        // After backing out and running both events, each instance has taken its step again; if
        // they still overlap, both go back to their previous positions.
        if (e->CollideInstance(w, refresh)) ReturnBoth(e, w);
    }
}

void PerformPair(CInstance* e, CInstance* w) {
    // Pairs were recorded before any event ran. An earlier pair's events may have deactivated or
    // moved either instance, so flags and overlap are tested now.
    if ((e->instanceFlags | w->instanceFlags) & INSTANCE_FLAG_DEACTIVATED) return;
    if (!e->CollideInstance(w, false)) return;
    w->MarkCollisionCheck();
    PerformCollision(e, w, false);
}

void RollbackPairs() {
    // A key packs two object indices, the first in the high 32 bits: 0x0000000300000007 names
    // objects 3 and 7. A pair is skipped unless both exist and at least one is managed.
    for (uint64_t key : Object_CollisionPairs()) {
        CObject* a = Object_FindByIndex(int32_t(key >> 32));
        CObject* b = Object_FindByIndex(int32_t(key & 0xFFFFFFFFu));
        if (!a || !b || !((a->flags | b->flags) & COBJECT_MANAGED)) continue;
        a->ownInstances.ForEach([&](CInstance* e) {
            b->ownInstances.ForEach([&](CInstance* w) {
                if ((e->instanceFlags | w->instanceFlags) & INSTANCE_INACTIVE_MASK) return;
                if (e->CollideInstance(w, true)) PerformCollision(e, w, true);
            });
        });
    }
}
}  // namespace

void Collision_ReturnToPrevious(CInstance* i) {
    i->SetPosition(i->xprevious, i->yprevious);
    // The path position goes back with the coordinates; otherwise the next advance would continue
    // from the place of the collision.
    if (i->pathState) i->SetPathPosition(i->pathState->positionPrevious);
}

void HandleCollision() {
    ProfileScope mark(kProfileGroupEngine, kMarkHandleCollision);
    std::vector<Pair> pairs;
    Collision_RefreshDirty();
    std::vector<CInstance*> again;
    int32_t& passCounter = Shell_State().events.collisionPass;
    // Iterates over a snapshot because the body unlinks instances from the check list.
    for (CInstance* e : CollisionTrees_CheckListSnapshot()) {
        if (e->instanceFlags & INSTANCE_INACTIVE_MASK) {
            CollisionTrees_UnlinkCheck(e);
            continue;
        }
        CollisionTree* tree = Collision_GetTree(Instance_GetCollisionSpace(e));
        tree->Search(Collision_BoxRect(e->bbox), [&](CInstance* w) {
            if (w != e && w->checkStamp != passCounter && (HasCollisionEvent(e, w) || HasCollisionEvent(w, e)))
                pairs.push_back({e, w});
            return true;
        });
        CollisionTrees_UnlinkCheck(e);
        if (e->instanceFlags & INSTANCE_FLAG_PRECISE) {
            const SpriteFacts* s = SpriteFacts_Get(e->MaskSprite());
            if (s && s->CollisionMaskCount() > 1) again.push_back(e);
        }
        // Stamping after its own search keeps a pair from being recorded twice. If A is searched
        // first and finds B, the pair is kept and A is stamped; B's later search finds A stamped
        // and skips it. Raising the counter after the loop makes these stamps stale for the next
        // pass.
        e->checkStamp = passCounter;
    }
    ++passCounter;
    // Precise instances with several collision masks return to the check list even if they stand
    // still, since their shape can differ from one image to the next.
    for (auto it = again.rbegin(); it != again.rend(); ++it) CollisionTrees_MarkCheck(*it);
    for (const Pair& p : pairs) PerformPair(p.checker, p.found);
    if (Collision_RollbackActive()) RollbackPairs();
}
