#include "runner/core/debug/debug_overlay.h"
#include "runner/core/debug/profiler.h"
#include "runner/shell/event_passes.h"

#include <cmath>
#include <cstring>

#include "runner/shell/time_sources/time_source.h"
#include "runner/core/instance.h"
#include "runner/core/core_state.h"
#include "runner/core/instance_lists.h"
#include "runner/core/physics_hooks.h"
#include "runner/core/room_layer_hooks.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/input/input.h"
#include "runner/net/socket_table.h"
#include "runner/shell/async_pass.h"
#include "runner/shell/collision_query.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/event_pass_rule.h"
#include "runner/shell/game_clock.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/object_event_lists.h"
#include "runner/shell/effect_hooks.h"
#include "runner/shell/particle_hooks.h"
#include "runner/core/object_table.h"
#include "runner/shell/room.h"
#include "runner/shell/sequence_hooks.h"
#include "runner/shell/timeline_pass.h"
#include "runner/shell/wallpaper_pass.h"

namespace {

// The common rule: one stamp, every listed instance gets (type, number).
void CommonPass(int32_t type, int32_t number) {
    const int64_t stamp = EventPass_NextStamp();
    EventPass_ForEach(type, number, stamp, [&](CInstance* i) { PerformEvent(i, i, type, number); });
}

bool Stop() { return Room_PendingChange() != -1; }

// Whether any key code from kKeyFirst on is held, pressed or released this frame, eight at a time:
// most frames have none, and the pass then skips its walk over every code.
bool AnyKeyCode(const InputFrameState& keys) {
    static_assert((kKeyLast + 1 - kKeyFirst) % 8 == 0 && kKeyLast < kInputKeys);
    uint64_t any = 0;
    for (int32_t key = kKeyFirst; key <= kKeyLast; key += 8) {
        uint64_t held, pressed, released;
        std::memcpy(&held, keys.keyHeld + key, 8);
        std::memcpy(&pressed, keys.keyPressed + key, 8);
        std::memcpy(&released, keys.keyReleased + key, 8);
        any |= held | pressed | released;
    }
    return any != 0;
}

}  // namespace

void HandleStep(int32_t number) {
    ProfileScope mark(kProfileGroupEngine, kMarkHandleStep);
    CommonPass(kEventStep, number);
}

void HandleAlarm() {
    ProfileScope mark(kProfileGroupEngine, kMarkHandleAlarm);
    const int64_t stamp = EventPass_NextStamp();
    // Only instances of objects with an alarm event count their alarms down.
    if (!Object_AnyEventListOfType(kEventAlarm)) return;
    for (int32_t a = 0; a < kInstanceAlarmCount; ++a) {
        EventPass_ForEach(kEventAlarm, a, stamp, [&](CInstance* i) {
            const int32_t value = i->GetAlarm(a);
            if (value < 0) return;
            i->SetAlarm(a, value - 1);
            if (value - 1 == 0) PerformEvent(i, i, kEventAlarm, a);
        });
    }
}

void HandleKeyboardEvent(int32_t key) { CommonPass(kEventKeyboard, key); }
void HandleKeyPressEvent(int32_t key) { CommonPass(kEventKeyPress, key); }
void HandleKeyReleaseEvent(int32_t key) { CommonPass(kEventKeyRelease, key); }

void HandleKeyboard() {
    if (DebugOverlay_WantsKeyboard()) return;  // the open debug overlay takes the keys
    const InputFrameState& keys = IO_Frame();
    // The input layer's any-key extras are only set while recorded input plays back.
    bool anyHeld = keys.anyKeyHeld || keys.anyKeyPressed;
    bool anyPressed = keys.anyKeyPressed;
    bool anyReleased = keys.anyKeyReleased;
    // Without a key code set no event below runs, so none can set one during the walk.
    const int32_t last = AnyKeyCode(keys) ? kKeyLast : kKeyFirst - 1;
    for (int32_t key = kKeyFirst; key <= last; ++key) {
        if (keys.keyHeld[key] || keys.keyPressed[key]) {
            HandleKeyboardEvent(key);
            anyHeld = true;
        }
        if (keys.keyPressed[key]) {
            HandleKeyPressEvent(key);
            anyPressed = true;
        }
        if (keys.keyReleased[key]) {
            HandleKeyReleaseEvent(key);
            anyReleased = true;
        }
    }
    HandleKeyboardEvent(anyHeld ? kKeyAny : kKeyNone);
    HandleKeyPressEvent(anyPressed ? kKeyAny : kKeyNone);
    HandleKeyReleaseEvent(anyReleased ? kKeyAny : kKeyNone);
}

void Run_UpdateAnimations(CInstance* i) {
    // A sprite's own sequence moves the head and folds it by its playback mode: no wrap here.
    if (SequenceHooks_Get().updateInstanceAnimation && SequenceHooks_Get().updateInstanceAnimation(i)) return;
    i->imageIndex += i->imageSpeed;
    const float n = i->GetImageNumber();
    if (n <= 0) return;
    // The whole counts wrapped away are kept for the next skeleton pose or draw_self to add back.
    if (i->imageIndex >= n) {
        i->imageIndex -= n;
        i->pendingFrameAdvance += n;
        PerformEvent(i, i, kEventOther, kOtherAnimationEnd);
    } else if (i->imageIndex < 0) {
        i->imageIndex += n;
        i->pendingFrameAdvance -= n;
        PerformEvent(i, i, kEventOther, kOtherAnimationEnd);
    }
}

namespace {
// Whether an instance waits to be activated, changed or moved in depth, or a particle system to move.
bool AnyPending() {
    const PendingInstanceLists& pending = Core_State().pendingLists;
    const ParticleHooks& particles = g_Shell.hooks.particles;
    return !pending.activation.empty() || !pending.change.empty() || !pending.depth.empty() ||
           (particles.depthChangesPending && particles.depthChangesPending());
}

// Out of line: the frame's many settles that find nothing stay a few compares, with no frame to set up.
[[gnu::noinline]] void SettlePendingInstances(bool pending) {
    ProfileScope mark(kProfileGroupEngine, kMarkUpdateActiveLists);
    if (!pending) return;
    CRoom* room = Room_Current();
    if (room) room->UpdateActiveLists();
    std::vector<CInstance*>& changes = Instance_ChangeList();
    if (!changes.empty()) {
        const std::vector<CInstance*> changed = changes;
        changes.clear();
        for (CInstance* i : changed) i->CommitObjectChange();
    }
    // Instances whose depth was set move to the layer of their new depth.
    std::vector<CInstance*>& depths = Instance_DepthChangeList();
    if (!depths.empty()) {
        const std::vector<CInstance*> moved = depths;
        depths.clear();
        if (room)
            for (CInstance* i : moved) RoomLayers_Hooks().depthChanged(room->layers, i);
    }
    if (ParticleHooks_Get().applyDepthChanges) ParticleHooks_Get().applyDepthChanges();
}
}  // namespace

// A frame settles some twenty times and nearly always finds every list empty. With the profiler
// on, every settle takes its mark as before.
void Run_ProcessPendingInstances() {
    const bool pending = AnyPending();
    if (pending || Core_State().profiler.active != 0) SettlePendingInstances(pending);
}

namespace {
// The active list as the update's walks start, copied into storage kept between frames (game code
// run from a walk may change the list itself). Taken and put back, so a nested walk has its own.
struct ActiveSnapshot {
    std::vector<CInstance*> list;
    explicit ActiveSnapshot(const CRoom& room) : list(std::move(g_Shell.rooms.walkStorage)) {
        list.assign(room.active.begin(), room.active.end());
    }
    ~ActiveSnapshot() {
        list.clear();
        g_Shell.rooms.walkStorage = std::move(list);
    }
};
}  // namespace

void Run_Update() {
    CRoom* room = Room_Current();
    if (!room) return;
    bool anyTimeLine = false;
    {
        const ActiveSnapshot walk(*room);
        for (CInstance* i : walk.list) {
            if (!Instance_IsLive(i)) continue;
            anyTimeLine = anyTimeLine || (i->instanceFlags & INSTANCE_FLAG_TIMELINE_RUNNING);
            i->xprevious = i->x;
            i->yprevious = i->y;
            if (i->pathState) i->pathState->positionPrevious = i->pathState->position;
            Run_UpdateAnimations(i);
        }
    }
    room->UpdateLayers();
    const auto group = [](auto&& pass) {
        pass();
        Run_ProcessPendingInstances();
        return !Stop();
    };
    if (!group([] {
            Sequences_PerformRoomEvent(Room_Current(), kEventStep, kStepBegin);
            HandleStep(kStepBegin);
        }))
        return;
    Network_Update();
    if (anyTimeLine && !group(HandleTimeLine)) return;
    if (!group([] { HandleTimeSources(Run_GetDeltaTime()); })) return;
    if (!group(HandleAlarm)) return;
    if (!group(HandleKeyboard)) return;
    if (!group(HandleMouse)) return;
    if (EffectHooks_Get().step) EffectHooks_Get().step();
    if (!group([] {
            if (SequenceHooks_Get().updateRoom) SequenceHooks_Get().updateRoom(Room_Current());
            Sequences_PerformRoomEvent(Room_Current(), kEventStep, kStepNormal);
            HandleStep(kStepNormal);
        }))
        return;
    // Sprite messages come after the Step event that sequence messages came before.
    if (SequenceHooks_Get().broadcastSpriteEvents) SequenceHooks_Get().broadcastSpriteEvents();
    if (SequenceHooks_Get().clearSpriteEvents) SequenceHooks_Get().clearSpriteEvents();
    if (!group([] {
            const int64_t stamp = EventPass_NextStamp();
            CRoom* r = Room_Current();
            if (!r) return;
            if (r->physics) {
                ProfileScope mark(kProfileGroupEngine, kMarkPhysicsWorldUpdate);
                bool anyPath = false;
                for (CInstance* i : r->active) anyPath = anyPath || (i->pathState && i->pathState->pathIndex >= 0);
                PhysicsHooks_Get().update(r->physics, int(GameClock_GetFPS()), anyPath);
                return;
            }
            ProfileScope mark(kProfileGroupEngine, kMarkHandleInstanceMovement);
            const ActiveSnapshot walk(*r);
            for (CInstance* i : walk.list) {
                if (!EventPass_Eligible(i, stamp)) continue;
                i->ApplyFrictionAndGravity();
                if (i->AdvancePath()) PerformEvent(i, i, kEventOther, kOtherEndOfPath);
                i->SetPosition(i->x + i->hspeed, i->y + i->vspeed);
            }
        }))
        return;
    if (!group(HandleOther)) return;
    if (!group(HandleAsyncQueue)) return;
    // With a physics world, collisions reach game code only through the world's contacts.
    if (!room->physics && !group(HandleCollision)) return;
    if (!group([] {
            Sequences_PerformRoomEvent(Room_Current(), kEventStep, kStepEnd);
            HandleStep(kStepEnd);
        }))
        return;
    if (ParticleHooks_Get().updateAll) ParticleHooks_Get().updateAll();
    if (Runner_IsLiveWallpaper() && !Stop()) WallpaperPass_Run();
}
