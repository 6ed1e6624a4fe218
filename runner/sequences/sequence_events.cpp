/*
 * Gathers the keyframes that playing heads pass during an update and hands them to game code
 * later. The collect functions turn a head's movement into a step and a direction, let Crossed
 * find the keys, and append them to one of three lists that live as long as the program. Delivery
 * reads the lists without emptying them, so the matching clear function has to run before the next
 * round, or the same keys are delivered again. Entries are raw pointers to keyframes and
 * instances, which the lists do not keep alive.
 */
#include "runner/sequences/sequence_events.h"

#include <vector>

#include "runner/core/async/async_load.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/gc.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_instance.h"
#include "runner/sequences/sequence_room.h"
#include "runner/shell/event_pass_rule.h"
#include "runner/shell/room.h"

namespace {

struct MessageEntry {
    CKeyframeBase* keyframe;  // the message keyframe the head passed
    int32_t id;               // the layer element that played it ("element_id")
};
struct MomentEntry {
    CKeyframeBase* keyframe;      // the moment keyframe the head passed
    CSequenceInstance* instance;  // the instance whose head passed it
};

std::vector<MessageEntry>& Messages() {
    static std::vector<MessageEntry> list;
    return list;
}
std::vector<MessageEntry>& SpriteMessages() {
    static std::vector<MessageEntry> list;
    return list;
}
std::vector<MomentEntry>& Moments() {
    static std::vector<MomentEntry> list;
    return list;
}

// The keys a head crossed from previous to head: fn(keyframe) in crossing order.
template <class Fn>
void Crossed(const IKeyframeStore* store, const CSequence* sequence, double step, float direction, float previous,
             float head, bool wrapped, Fn&& fn) {
    if (!store || store->count <= 0) return;
    // The sign of a negative step moves into the direction, so the rate passed on is positive:
    // step -2 with direction 1 becomes step 2 with direction -1.
    if (step < 0) {
        step = -step;
        direction = -direction;
    }
    int32_t from[2], to[2];
    if (!store->FindKeysCrossed(sequence->loopmode, float(1.0 / step), sequence->length, previous, head, direction,
                                from, to, {.inclusiveEnd = true, .wrapped = wrapped}))
        return;
    // The crossed keys come back as up to two index ranges, and a negative start marks one that is
    // not used. A range may run downwards: from 5 to 3 visits 5, 4, 3.
    for (int r = 0; r < 2; ++r) {
        if (from[r] < 0) continue;
        const int32_t by = from[r] <= to[r] ? 1 : -1;
        // The end index belongs to the range, so the test comes after the call; a range from 4 to
        // 4 still delivers key 4.
        for (int32_t i = from[r];; i += by) {
            fn(store->keyframes[i]);
            if (i == to[r]) break;
        }
    }
}

double InstanceStep(const CSequenceInstance* instance, const CSequence* sequence, double fps) {
    double step = sequence->FrameStep(fps);
    // A scale of 0 leaves the step as it is, which keeps this factor from giving Crossed a zero to
    // divide by.
    if (instance->speedScale != 0) step *= instance->speedScale;
    return step;
}

void Broadcast(std::vector<MessageEntry>& list, const char* eventType) {
    // A handler may add to the list: walk by index over what was there.
    const size_t n = list.size();
    // Entries added by handlers lie beyond n and wait for a later broadcast. The second test stops
    // the walk when a handler has shortened the list.
    for (size_t e = 0; e < n && e < list.size(); ++e) {
        // A copy, because a handler that adds to the list can move its storage and leave a
        // reference dangling.
        const MessageEntry entry = list[e];
        auto* key = entry.keyframe ? Sequence_As<CMessageEventKey>(Keyframe_GetFirstKey(entry.keyframe)) : nullptr;
        if (!key) continue;
        for (size_t m = 0; m < key->events.size(); ++m) {
            const char* text = key->events[m] && key->events[m]->Get() ? key->events[m]->Get() : "";
            const int32_t map = DsMap_CreateFromList(
                {{"event_type", 0, eventType}, {"element_id", double(entry.id), nullptr}, {"message", 0, text}});
            // async_load names this map just while the handlers of one text run. The map is
            // destroyed after the last of them and the id goes back to -1, so a handler must copy
            // what it wants to keep.
            AsyncLoad_SetMapId(map);
            SequenceManager::PerformRoomEvent(Room_Current(), kEventOther, kOtherBroadcastMessage);
            const int64_t stamp = EventPass_NextStamp();
            EventPass_ForEach(kEventOther, kOtherBroadcastMessage, stamp,
                              [](CInstance* i) { PerformEvent(i, i, kEventOther, kOtherBroadcastMessage); });
            DsMap_Destroy(map);
            AsyncLoad_SetMapId(-1);
        }
    }
}

}  // namespace

void Sequence_CollectMessageEvents(CSequenceInstance* instance, CSequence* sequence, int32_t elementId, double fps) {
    if (!instance || !sequence) return;
    Crossed(sequence->messageEventKeyframes, sequence, InstanceStep(instance, sequence, fps), instance->headDirection,
            instance->previousHeadPosition, instance->headPosition, instance->wrapped,
            [&](CKeyframeBase* k) { Messages().push_back({k, elementId}); });
}

void Sequence_CollectMomentEvents(CSequenceInstance* instance, CSequence* sequence, double fps) {
    if (!instance || !sequence) return;
    Crossed(sequence->momentKeyframes, sequence, InstanceStep(instance, sequence, fps), instance->headDirection,
            instance->previousHeadPosition, instance->headPosition, instance->wrapped,
            [&](CKeyframeBase* k) { Moments().push_back({k, instance}); });
}

void Sequence_CollectSpriteEvents(CSequence* sequence, int32_t id, double fps, float speedFactor, float direction,
                                  float previousPosition, float position) {
    if (!sequence) return;
    double step = sequence->FrameStep(fps);
    // As in InstanceStep, a factor of 0 counts as no factor. The caller supplies both positions,
    // and the movement is passed on as not wrapped.
    if (speedFactor != 0) step *= speedFactor;
    Crossed(sequence->messageEventKeyframes, sequence, step, direction, previousPosition, position, false,
            [&](CKeyframeBase* k) { SpriteMessages().push_back({k, id}); });
}

void Sequence_BroadcastSequenceEvents() { Broadcast(Messages(), "sequence event"); }
void Sequence_BroadcastSpriteEvents() { Broadcast(SpriteMessages(), "sprite event"); }
void Sequence_ClearSpriteEvents() { SpriteMessages().clear(); }

void Sequence_RunMomentEvents() {
    // Works on a copy, since an event method may lead to more collecting or to a clear, either of
    // which would break iteration over the live list. Moments added meanwhile are not run in this
    // pass.
    const std::vector<MomentEntry> list = Moments();
    for (const MomentEntry& entry : list) {
        if (!entry.keyframe || !entry.instance) continue;
        Sequence_CallMethodMember(Keyframe_GetFirstKey(entry.keyframe), "event", entry.instance);
    }
}

// The sprite messages stay, as they have their own clear function and may be emptied at another
// point of the frame.
void Sequence_ClearFrameEvents() {
    Messages().clear();
    Moments().clear();
}
