// Collision trees and the dirty and check lists.
#include "runner/core/collision_trees.h"

#include <memory>

#include "runner/core/core_state.h"
#include "runner/core/instance.h"
#include "runner/core/object_table.h"

namespace {
// Per moved instance: the bound record, no first-use check (nothing here runs before main).
CollisionTreeState& Trees() { return g_Core.collision; }
// INSTANCE_FLAG_IN_TREE is part of the mask, so an instance that already has an entry is passed
// over like a dead one.
constexpr uint32_t kBaseExclusion = INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED | INSTANCE_FLAG_IN_TREE |
                                    INSTANCE_FLAG_ROLLBACK_DESTROYED;


bool ObjectWantsTree(const CInstance* i) {
    return i->object && (i->object->flags & (COBJECT_COLLISION_EVENTS | COBJECT_QUERIED));
}

// The entry's tree is the one it went into, even when the instance changed space since.
constexpr uint8_t kEntrySpaceShift = 2;
// The two bits above the low pair of collisionLists hold the space: space 2 with both low bits set
// is 3 | 8 = 11, and 11 >> 2 gives 2 back.
int EntrySpace(const CInstance* i) { return (i->collisionLists >> kEntrySpaceShift) & 3; }
void InsertEntry(CInstance* i) {
    int space = Instance_GetCollisionSpace(i);
    Collision_GetTree(space)->Insert(Collision_BoxRect(i->bbox), i);
    i->collisionLists = uint8_t((i->collisionLists & 3) | (space << kEntrySpaceShift));
    i->instanceFlags |= INSTANCE_FLAG_IN_TREE;
}

void RemoveEntry(CInstance* i, const InstanceBox& box) {
    CollisionTree* tree = Collision_GetTree(EntrySpace(i));
    // If removal by the given box fails, the search is repeated over the tree's whole cover, for
    // an entry stored under a different box.
    if (!tree->Remove(Collision_BoxRect(box), i)) tree->Remove(tree->Cover(), i);
}
}  // namespace

void InstanceList::PushFront(CInstance* i) {
    // Unlinking first turns a repeated push into a move to the front and keeps each instance on
    // the list once.
    Unlink(i);
    m_items.push_front(i);
    m_where[i] = m_items.begin();
    i->collisionLists |= m_bit;
}

void InstanceList::Unlink(CInstance* i) {
    // The bit answers for instances not on the list without a hash lookup.
    if (!(i->collisionLists & m_bit)) return;
    i->collisionLists &= uint8_t(~m_bit);
    auto it = m_where.find(i);
    if (it == m_where.end()) return;
    m_items.erase(it->second);
    m_where.erase(it);
}

void InstanceList::Clear() {
    // Writes to every listed instance, so all of them must still exist when the list is cleared.
    for (CInstance* i : m_items) i->collisionLists &= uint8_t(~m_bit);
    m_items.clear();
    m_where.clear();
}

RTreeRect Collision_BoxRect(const InstanceBox& b) {
    return {std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right), std::max(b.top, b.bottom)};
}

int Instance_GetCollisionSpace(const CInstance* i) {
    if (!i) return 0;
    if (i->instanceFlags & INSTANCE_FLAG_SPACE2) return 2;
    return (i->instanceFlags & INSTANCE_FLAG_SPACE1) ? 1 : 0;
}

CollisionTree* Collision_GetTree(int space) {
    // A space outside 0 to 2 falls back to tree 0.
    if (space < 0 || space > 2) space = 0;
    if (!Trees().trees[space]) Trees().trees[space] = std::make_unique<CollisionTree>(1024);
    return Trees().trees[space].get();
}

void Collision_ResetTrees() {
    for (auto& t : Trees().trees) t = std::make_unique<CollisionTree>(1024);
    Trees().dirty.Clear();
    Trees().check.Clear();
}

void Collision_FreeTrees() {
    for (auto& t : Trees().trees) t.reset();
    Trees().dirty.Clear();
    Trees().check.Clear();
}

namespace {
constinit CollisionRoomSource g_roomSource = nullptr;
}  // namespace

bool Collision_SetRoomSource(CollisionRoomSource source) {
    g_roomSource = source;
    return true;
}

void Collision_RebuildTrees(bool clearQueried) {
    // The trees are replaced even when no room is running and the rebuild stops just below.
    for (auto& t : Trees().trees) t = std::make_unique<CollisionTree>(1024);
    const std::vector<CInstance*>* active = nullptr;
    const std::vector<CInstance*>* deactivated = nullptr;
    if (!g_roomSource || !g_roomSource(&active, &deactivated)) return;
    if (clearQueried) Object_ForEach([](CObject* o) { o->flags &= ~COBJECT_QUERIED; });
    const uint32_t excluded = Collision_ExclusionMask();
    for (CInstance* i : *active) {
        // The new trees hold no entries, so the old flag must go before the exclusion test below,
        // which would otherwise skip every instance that had been in a tree.
        i->instanceFlags = (i->instanceFlags & ~INSTANCE_FLAG_IN_TREE) | INSTANCE_FLAG_BBOX_DIRTY;
        // When clearQueried has just removed COBJECT_QUERIED, only solid instances and objects
        // with collision events are queued here.
        if (ObjectWantsTree(i) || (i->instanceFlags & INSTANCE_FLAG_SOLID)) {
            Trees().dirty.PushFront(i);
            i->MarkCollisionCheck();
        }
        if (!(i->instanceFlags & excluded)) i->ComputeBoundingBox(true);
    }
    for (CInstance* i : *deactivated) i->instanceFlags &= ~INSTANCE_FLAG_IN_TREE;
}

void Collision_RefreshDirty() {
    // Walks a copy, so changes to the dirty list during the box updates cannot upset the loop. The
    // final Clear also drops anything queued meanwhile.
    for (CInstance* i : Trees().dirty.Snapshot()) {
        if (!(i->instanceFlags & INSTANCE_INACTIVE_MASK)) i->ComputeBoundingBox(true);
    }
    Trees().dirty.Clear();
}

void Collision_ExcludeManagedInstances() {
    // Set before the rebuild, which reads it through Collision_ExclusionMask.
    Trees().rollback = true;
    Collision_RebuildTrees(true);
}

void Collision_IncludeManagedInstances() {
    Trees().rollback = false;
    Collision_RebuildTrees(true);
}

bool Collision_RollbackActive() { return Trees().rollback; }
uint32_t Collision_ExclusionMask() { return kBaseExclusion | (Trees().rollback ? INSTANCE_FLAG_MANAGED : 0); }
bool CollisionTrees_AllInTrees() { return Trees().allInTrees; }
void CollisionTrees_SetAllInTrees(bool on) { Trees().allInTrees = on; }
void CollisionTrees_MarkDirty(CInstance* i) { Trees().dirty.PushFront(i); }
void CollisionTrees_MarkCheck(CInstance* i) { Trees().check.PushFront(i); }

void CollisionTrees_Update(CInstance* i, const InstanceBox& old) {
    CollisionTree* tree = Collision_GetTree(Instance_GetCollisionSpace(i));
    if (tree->Busy()) return;  // the entry follows on the instance's next update
    if (Trees().rollback && (i->instanceFlags & INSTANCE_FLAG_MANAGED)) return;
    // The old entry is removed using the old box and the space it was stored in, while the new one
    // uses the current box and space. A change of space therefore moves the instance between
    // trees.
    if (i->instanceFlags & INSTANCE_FLAG_IN_TREE) RemoveEntry(i, old);
    InsertEntry(i);
}

// Does not remove an earlier entry, so the instance must not be in a tree yet.
void CollisionTrees_InsertCurrent(CInstance* i) { InsertEntry(i); }

void CollisionTrees_Remove(CInstance* i) {
    if (i->instanceFlags & INSTANCE_FLAG_IN_TREE) {
        RemoveEntry(i, i->bbox);
        i->instanceFlags &= ~INSTANCE_FLAG_IN_TREE;
        // Clears only the space bits. The list bits must survive, because Unlink returns early
        // when its bit is unset and would leave the pointer on the list.
        i->collisionLists &= 3;
    }
    Trees().dirty.Unlink(i);
    Trees().check.Unlink(i);
}

std::vector<CInstance*> CollisionTrees_CheckListSnapshot() { return Trees().check.Snapshot(); }
void CollisionTrees_UnlinkCheck(CInstance* i) { Trees().check.Unlink(i); }
bool CollisionTrees_OnCheckList(const CInstance* i) { return Trees().check.Has(i); }
bool CollisionTrees_OnDirtyList(const CInstance* i) { return Trees().dirty.Has(i); }
