// Object links, object change, activation, copy and the save record.
#include "runner/core/rvalue_string.h"
#include "tests/core/instance_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace insttest;

namespace {
class InstanceLifecycle : public InstanceFixture {};

TEST_F(InstanceLifecycle, ConstructionTakesTheObjectsDefaults) {
    CInstance* i = Make(7, 8, 1);
    EXPECT_EQ(i->kind, OBJECT_KIND_INSTANCE);
    EXPECT_EQ(i->object, Object_FindByIndex(1));
    EXPECT_EQ(i->spriteIndex, 0);
    EXPECT_EQ(i->depth, 5);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_FLAG_SOLID);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_FLAG_VISIBLE);
    // The position given at construction also fills the start and previous positions: x 7 becomes
    // xstart and y 8 becomes yprevious.
    EXPECT_EQ(i->xstart, 7);
    EXPECT_EQ(i->yprevious, 8);
    EXPECT_EQ(i->gravityDirection, 270);
    // Construction alone enters the instance in its object's list; no separate call is needed.
    EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 1);

    CInstance* child = Make(0, 0, 2);  // child of 0: in 0's all-instances list, not its own
    EXPECT_EQ(Object_FindByIndex(0)->allInstances.count, 1);
    EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
    EXPECT_EQ(child->spriteIndex, -1);

    CInstance* none = Make(0, 0, 55);  // unknown object: kept number, no object
    EXPECT_EQ(none->objectIndex, 55);
    EXPECT_EQ(none->object, nullptr);
    // A negative index is replaced by object 0, unlike the unknown 55 above, which is kept as it
    // is.
    CInstance* minus = Make(0, 0, -1);
    EXPECT_EQ(minus->objectIndex, 0);
}

TEST_F(InstanceLifecycle, ObjectChangeMovesListsOnlyAtCommit) {
    CInstance* i = Make(0, 0, 0);
    // The new object's number and solid flag apply at once, but the move between the objects'
    // instance lists is only queued. A loop walking one of those lists therefore does not see it
    // change under its feet.
    i->ChangeObject(1);
    EXPECT_EQ(i->objectIndex, 1);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_FLAG_SOLID);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_FLAG_CHANGE_PENDING);
    EXPECT_EQ(i->depth, 0);  // depth is not taken over
    EXPECT_EQ(Instance_ChangeList().size(), 1u);
    // Changing again before the commit must not queue the instance twice.
    i->ChangeObject(1);
    EXPECT_EQ(Instance_ChangeList().size(), 1u);
    EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 1);
    i->CommitObjectChange();
    EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
    EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 1);
    // The list outlives this test, and an entry left in it would point a later test at this
    // instance.
    Instance_ChangeList().clear();
}

TEST_F(InstanceLifecycle, ActivationQueuesAndFlipsTheFlag) {
    CInstance* i = Make(0, 0);
    // Cleared first, so the true expected below can only come from Deactivate.
    Core_State().pendingLists.changed = false;
    i->Deactivate();
    EXPECT_TRUE(i->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
    EXPECT_EQ(Instance_ActivationList().size(), 1u);
    EXPECT_TRUE(Core_State().pendingLists.changed);
    i->Activate();  // not in the deactivated list yet: no second entry
    EXPECT_FALSE(i->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
    EXPECT_EQ(Instance_ActivationList().size(), 1u);
    // The flag may flip any number of times while the instance waits; it still has one entry, so
    // the flag's last value is what counts.
    i->SetDeactivated(true);
    EXPECT_EQ(Instance_ActivationList().size(), 1u);
    // Leaving the room also has to withdraw the waiting entry, or the list would go on pointing at
    // an instance that no longer belongs to an object.
    i->DetachFromRoom();
    EXPECT_TRUE(Instance_ActivationList().empty());
    EXPECT_EQ(i->object, nullptr);
    EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
}

TEST_F(InstanceLifecycle, IdMapForgetsADeletedInstance) {
    auto* i = new CInstance(0, 0, 100500, 0, true);
    Instance_AddToIdMap(i);
    EXPECT_EQ(Instance_FindById(100500), i);
    // The destructor must take the instance out of both the id map and its object's list, since
    // either would otherwise be left with a dangling pointer.
    delete i;
    EXPECT_EQ(Instance_FindById(100500), nullptr);
    EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
}

TEST_F(InstanceLifecycle, SaveRecordRoundTripsEveryField) {
    CInstance* a = Make(1.5f, 2.5f, 1);
    a->instanceFlags |= INSTANCE_FLAG_PERSISTENT | INSTANCE_FLAG_TIMELINE_LOOP;
    // Its place in the runtime's lists and passes, which the reading instance keeps as its own.
    constexpr uint32_t kPlace = INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_IN_TREE | INSTANCE_FLAG_CHANGE_PENDING |
                                INSTANCE_FLAG_IN_DEACTIVATED_LIST | INSTANCE_FLAG_FROM_PERSISTENT_LIST;
    // These bits are set on the source only, so the flag checks after the read would show them if
    // they leaked from the record into the reading instance.
    a->instanceFlags |= INSTANCE_FLAG_CHANGE_PENDING | INSTANCE_FLAG_IN_DEACTIVATED_LIST | INSTANCE_FLAG_FROM_PERSISTENT_LIST;
    // From here to vspeed the values all differ, so two fields swapped between writing and reading
    // would show up.
    a->imageIndex = 0.5f, a->imageSpeed = 0.25f, a->imageXScale = 2, a->imageYScale = -1, a->imageAngle = 30;
    a->imageAlpha = 0.75f, a->imageBlend = 0x123456, a->maskIndex = 0, a->depth = -7;
    a->xstart = 3, a->ystart = 4, a->xprevious = 5, a->yprevious = 6;
    a->direction = 10, a->speed = 11, a->friction = 12, a->gravityDirection = 13, a->gravity = 14;
    // An hspeed of 15 and a vspeed of 16 do not fit the speed of 11 set above, so reading has to
    // restore the fields as stored and not work one out from another.
    a->hspeed = 15, a->vspeed = 16;
    // Alarm k holds 100 + k, for example 103 in alarm 3, so a record shifted by one slot would be
    // noticed.
    for (int k = 0; k < kInstanceAlarmCount; ++k) a->SetAlarm(k, 100 + k);
    a->SetPathIndex(3), a->SetPathPosition(0.25f), a->SetPathPositionPrevious(0.125f), a->SetPathSpeed(4);
    a->SetPathScale(2), a->SetPathOrientation(45), a->SetPathEndAction(3), a->SetPathOriginX(9), a->SetPathOriginY(10);
    a->SetTimelineIndex(2), a->SetTimelinePrevious(1), a->SetTimelinePosition(6), a->SetTimelineSpeed(0.5f);
    a->layer = 17;
    a->SetSlotReal(100003, 42.5, 0);
    RValue text;
    RValue_InitString(&text, "kept");
    RValue* cell = a->GetOrAddHashedMember(100004);
    *cell = text;

    MemoryBuffer buffer;
    a->WriteToBuffer(&buffer);
    // Writing leaves the position at the end of the record, and reading has to start at its
    // beginning.
    buffer.Rewind();
    CInstance* b = Make(0, 0, 0);
    // The opposite case to the bits set on the source: the reader has a place of its own, which
    // the read must not clear. It is noted before the read for the comparison below.
    b->instanceFlags |= INSTANCE_FLAG_ON_LAYER;
    const uint32_t place = b->instanceFlags & kPlace;
    ASSERT_TRUE(b->ReadFromBuffer(&buffer, true));
    // Nothing left over means writer and reader agree on the record's length; a field known to
    // only one of them would shift everything after it.
    EXPECT_EQ(buffer.BytesLeft(), 0u);

    EXPECT_EQ(b->id, a->id);
    // Taking the object back marks the box dirty again; every other bit of its own state is the record's.
    EXPECT_EQ(b->instanceFlags & kPlace, place);
    EXPECT_EQ(b->instanceFlags & ~(INSTANCE_FLAG_BBOX_DIRTY | kPlace), a->instanceFlags & ~(INSTANCE_FLAG_BBOX_DIRTY | kPlace));
    EXPECT_EQ(b->objectIndex, 1);
    EXPECT_EQ(b->object, Object_FindByIndex(1));
    const float* fa[] = {&a->imageIndex, &a->imageSpeed, &a->imageXScale, &a->imageYScale, &a->imageAngle,
                         &a->imageAlpha, &a->depth, &a->x, &a->y, &a->xstart, &a->ystart, &a->xprevious,
                         &a->yprevious, &a->direction, &a->speed, &a->friction, &a->gravityDirection, &a->gravity,
                         &a->hspeed, &a->vspeed, &a->bbox.left, &a->bbox.top, &a->bbox.right, &a->bbox.bottom};
    // Must list the same fields in the same order as the array above, because the loop compares by
    // position and a failure names only the index; field 6, for instance, is depth. Exact equality
    // is right here, as the values are stored and not recomputed.
    const float* fb[] = {&b->imageIndex, &b->imageSpeed, &b->imageXScale, &b->imageYScale, &b->imageAngle,
                         &b->imageAlpha, &b->depth, &b->x, &b->y, &b->xstart, &b->ystart, &b->xprevious,
                         &b->yprevious, &b->direction, &b->speed, &b->friction, &b->gravityDirection, &b->gravity,
                         &b->hspeed, &b->vspeed, &b->bbox.left, &b->bbox.top, &b->bbox.right, &b->bbox.bottom};
    for (size_t k = 0; k < std::size(fa); ++k) EXPECT_EQ(*fb[k], *fa[k]) << "field " << k;
    EXPECT_EQ(b->spriteIndex, a->spriteIndex);
    EXPECT_EQ(b->imageBlend, 0x123456u);
    EXPECT_EQ(b->maskIndex, 0);
    for (int k = 0; k < kInstanceAlarmCount; ++k) EXPECT_EQ(b->GetAlarm(k), 100 + k);
    // The path and timeline values live behind this pointer, so it has to be checked before it is
    // followed.
    ASSERT_NE(b->pathState, nullptr);
    const InstancePathState& p = *b->pathState;
    EXPECT_EQ(p.pathIndex, 3);
    EXPECT_EQ(p.position, 0.25f);
    EXPECT_EQ(p.positionPrevious, 0.125f);
    EXPECT_EQ(p.speed, 4);
    EXPECT_EQ(p.scale, 2);
    EXPECT_EQ(p.orientation, 45);
    EXPECT_EQ(p.endAction, 3);
    EXPECT_EQ(p.originX, 9);
    EXPECT_EQ(p.originY, 10);
    EXPECT_EQ(p.timelineIndex, 2);
    EXPECT_EQ(p.timelinePrevious, 1);
    EXPECT_EQ(p.timelinePosition, 6);
    EXPECT_EQ(p.timelineSpeed, 0.5f);
    EXPECT_EQ(b->layer, 17);
    EXPECT_EQ(b->MemberCount(), 2);
    EXPECT_EQ(b->FindHashedMember(100003)->real, 42.5);
    RValue* s = b->FindHashedMember(100004);
    // Asserted before the text is read, because the string pointer means something only when the
    // value is a string.
    ASSERT_EQ(RValue_Kind(s), KIND_STRING);
    EXPECT_STREQ(RValueString_Text(s->str), "kept");
}

TEST_F(InstanceLifecycle, SaveRecordWithoutMembersEndsWithZeroAndShortRecordsFail) {
    CInstance* a = Make(1, 2);
    MemoryBuffer buffer;
    a->WriteToBuffer(&buffer);
    int32_t last;
    const std::vector<uint8_t> bytes = buffer.Bytes();
    // With no members, the record closes with a 32-bit zero. The bytes are copied out because the
    // last four need not be aligned for an int32_t.
    std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(last, 0);
    // Every cut of the record is refused.
    for (size_t cut : {size_t(0), size_t(7), size_t(100), bytes.size() - 1}) {
        // The cuts run from an empty buffer to one that lacks only the last byte of the closing
        // zero. Each gets a new buffer and a new instance, so a half-finished read cannot affect
        // the next one.
        MemoryBuffer shorter;
        shorter.SetBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        CInstance* b = Make(0, 0);
        EXPECT_FALSE(b->ReadFromBuffer(&shorter, false)) << cut;
    }
}

TEST_F(InstanceLifecycle, CopyTakesStateMembersAndFlags) {
    CInstance* a = Make(10, 20, 1);
    a->SetSpeed(3);
    a->SetAlarm(4, 9);
    a->SetSlotReal(100001, 5, 0);
    // Starts with another object and a member of its own, to show that both are replaced.
    CInstance* b = Make(0, 0, 0);
    b->SetSlotReal(100002, 1, 0);
    b->CopyFrom(a, true);
    EXPECT_EQ(b->x, 10);
    EXPECT_EQ(b->speed, 3);
    EXPECT_EQ(b->GetAlarm(4), 9);
    // A copy takes over the whole flag word, whereas reading a save record keeps the reader's own
    // place bits.
    EXPECT_EQ(b->instanceFlags, a->instanceFlags);
    // The member under 100002 is gone: the source's members replace the old ones and are not
    // merged with them.
    EXPECT_EQ(b->MemberCount(), 1);
    EXPECT_EQ(b->FindHashedMember(100001)->real, 5);
    // The copy changes object lists right away, without the commit that ChangeObject needs: object
    // 1 now lists both instances and object 0 none.
    EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 2);
    EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
}
}  // namespace
}  // namespace VH_UNITY_ID
