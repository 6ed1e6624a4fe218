#include "runner/core/debug/event_messages.h"
#include "runner/shell/room_run.h"

#include <algorithm>
#include <memory>

#include "runner/audio/audio_interface.h"
#include "runner/shell/time_sources/time_source_registry.h"
#include "runner/core/code.h"
#include "runner/core/collision_trees.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/standins/error_context.h"
#include "runner/input/gamepads/gamepad_table.h"
#include "runner/input/input.h"
#include "runner/input/virtual_key_table.h"
#include "runner/core/object_pool.h"
#include "runner/core/room_layer_hooks.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/base/console.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/object_event_lists.h"
#include "runner/shell/effect_hooks.h"
#include "runner/shell/particle_hooks.h"
#include "runner/core/object_table.h"
#include "runner/core/physics_hooks.h"
#include "runner/shell/camera_hooks.h"
#include "runner/shell/room.h"
#include "runner/shell/room_commands.h"
#include "runner/shell/runner_process.h"
#include "runner/core/extensions.h"
#include "runner/shell/support.h"
#include "runner/shell/window_builtins.h"
#include "runner/core/extensions.h"
#include "runner/shell/shell_state.h"
#include "runner/core/core_state.h"

namespace {
RoomTables& Rooms() { return Shell_State().rooms; }

void PendingPass() {
    Run_ProcessPendingInstances();
    if (CRoom* room = Room_Current()) room->RemoveDeadInstances();
}

void RunCode(CCode* code, QBObjectBase* self) {
    if (!code) return;
    LocalValue result;
    Code_ExecuteChecked(self, self, code, result.get());
}

// The room's placed instances get PreCreate, pre-create code, Create and creation code in order.
void CreateRoomInstances(CRoom* room) {
    for (int32_t id : room->creationOrder) {
        CInstance* i = Instance_FindById(id);
        if (!i) continue;
        if (i->instanceFlags & INSTANCE_FLAG_FROM_PERSISTENT_LIST) {
            i->instanceFlags &= ~INSTANCE_FLAG_FROM_PERSISTENT_LIST;
            continue;
        }
        if (!Instance_IsLive(i)) continue;
        PerformObjectEvent(i, i, i->objectIndex, kEventPreCreate, 0);
        RunCode(i->preCreateCode, i);
        i->instanceFlags |= INSTANCE_FLAG_CREATED;
        PerformObjectEvent(i, i, i->objectIndex, kEventCreate, 0);
        RunCode(i->creationCode, i);
    }
    room->creationOrder.clear();
}

void PlaceCarried(CRoom* room) {
    for (CarriedInstance& c : Rooms().carried) {
        CInstance* carried = c.instance;
        if (!carried) continue;
        CInstance* kept = nullptr;
        for (CInstance* i : room->active)
            if (i->id == carried->id && i != carried) kept = i;
        CInstance* placed = kept ? kept : carried;
        if (kept) {
            // The copy brings the carried instance's state, but the kept one stays where its element is
            // until it moves to the carried instance's layer below.
            const uint32_t layerBits = kept->instanceFlags & INSTANCE_LAYER_FLAGS;
            const int32_t layer = kept->layer;
            kept->CopyFrom(carried, false);
            kept->depth = carried->depth;
            kept->instanceFlags = (kept->instanceFlags & ~INSTANCE_LAYER_FLAGS) | layerBits | INSTANCE_FLAG_FROM_PERSISTENT_LIST;
            kept->layer = layer;
        } else {
            room->AddInstance(carried, true);
            carried->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY | INSTANCE_FLAG_FROM_PERSISTENT_LIST;
        }
        RoomLayers_Hooks().placeCarried(room->layers, placed, c.layerName.c_str());
        c.instance = nullptr;
    }
    Rooms().carried.clear();
}

void RunRoomCreationCode(CRoom* room) {
    if (!room->creationCode) return;
    EventState& state = Event_Current();
    const EventState saved = state;
    state = {-2, -1, -1};
    try {
        QBObjectBase* self = ObjectPool_Alloc(ObjectPool_DefaultMemberCount(), OBJECT_DEFAULT_KIND_UNSET, 0);
        RunCode(room->creationCode, self);
    } catch (...) {
        state = saved;
        throw;
    }
    state = saved;
}

}  // namespace

std::vector<CarriedInstance>& Run_PersistentList() { return Rooms().carried; }
CRoom* Run_LiveRoom(int32_t index) { return index >= 0 && size_t(index) < Rooms().live.size() ? Rooms().live[size_t(index)].get() : nullptr; }
int32_t Room_CurrentIndex() { return Rooms().currentIndex; }
int32_t Room_NextInstanceId() { return ++Rooms().lastInstanceId; }
int32_t Room_LastInstanceId() { return Rooms().lastInstanceId; }

int32_t Run_LiveRoomCount() { return int32_t(Rooms().live.size()); }
void Run_ResizeLiveRooms(int32_t count) { Rooms().live.resize(size_t(std::max(count, 0))); }
void Run_ReplaceLiveRoom(int32_t index, CRoom* room) {
    if (index < 0) return;
    if (size_t(index) >= Rooms().live.size()) Rooms().live.resize(size_t(index) + 1);
    Rooms().live[size_t(index)].reset(room);
}
void Run_SetCurrentLiveRoom(int32_t index) {
    Rooms().currentIndex = index;
    CRoom* room = Run_LiveRoom(index);
    if (room) room->index = index;
    Run_SetCurrentRoom(room);
}
void Room_SetLastInstanceId(int32_t id) {
    // A header whose count lags behind the rooms would hand a placed instance's id to a new one.
    for (int32_t r = 0; r < Room_Count(); ++r)
        if (const CRoom* room = Room_Get(r))
            for (const RoomInstanceEntry& e : room->records) id = std::max(id, e.id);
    Rooms().lastInstanceId = id;
}

void Run_StartGame() {
    Object_BuildEventLists();
    Console_PrintfDebug("Done ObjectLists\n");
    if (!Extension_Initialize()) return;
    Console_PrintfDebug("Done Extension_Initialize\n");
    Rooms().live.resize(size_t(Room_Count()));
    RoomLayers_Hooks().startGame();
    // The room definitions' layers get their effects before the first room copies them.
    if (EffectHooks_Get().init) {
        EffectHooks_Get().init();
        Console_PrintfDebug("Done g_EffectsManager.Init()\n");
    }
    if (!Rooms().carried.empty()) {
        Console_PrintfDebug("Doing Persistent Instances\n");
        Rooms().carried.clear();
        Console_PrintfDebug("Done Persistent Instances\n");
    }
    int32_t code = Room_PendingChange();
    if (code == -100 || code == -400) {
        Console_Printf("Game ended before loading first room\n");
        Run_SetRunning(false);
        return;
    }
    if (code == -200 || code == -1) code = Room_First();
    Console_PrintfDebug("About to startroom\n");
    Run_StartRoom(code, true);
    const int32_t asked = Room_PendingChange();
    if (asked >= 0) Run_SwitchRoom(asked);
}

void Run_StartRoom(int32_t index, bool gameStart) {
    Room_SetPendingChange(-1);
    if (gameStart) IO_Clear();
    if (index < 0) index = 0;
    if (size_t(index) >= Rooms().live.size()) Rooms().live.resize(size_t(index) + 1);
    Rooms().currentIndex = index;
    CRoom* room = Rooms().live[size_t(index)].get();
    const bool reentered = room != nullptr;
    if (reentered) {
        // A persistent room: its frozen instances join their objects and the id map again.
        for (CInstance* i : room->active) {
            i->object = Object_FindByIndex(i->objectIndex);
            if (i->object) i->object->AddInstance(i);
            Instance_AddToIdMap(i);
        }
    } else {
        Rooms().live[size_t(index)] = std::make_unique<CRoom>();
        room = Rooms().live[size_t(index)].get();
        room->CopyFrom(Room_Get(index), {.createInstances = true});
    }
    room->index = index;
    Run_SetCurrentRoom(room);
    RoomLayers_Hooks().startRoom(room->layers);
    PlaceCarried(room);
    // Every instance, kept, carried or new, gets its object's body in this room's world.
    for (CInstance* i : room->active) i->RebuildPhysicsBody();
    // Every element's run-time side, and every instance not yet on a layer placed by its depth.
    RoomLayers_Hooks().instantiate(room->layers);
    if (ParticleHooks_Get().reattachAfterRoomStart) ParticleHooks_Get().reattachAfterRoomStart();
    CameraHooks_Get().startRoom(room);
    if (!reentered) CreateRoomInstances(room);
    PendingPass();
    if (gameStart) {
        PerformEventAll(kEventOther, kOtherGameStart);
        PendingPass();
    }
    if (!reentered) RunRoomCreationCode(room);
    PerformEventAll(kEventOther, kOtherRoomStart);
    PendingPass();
    if (EffectHooks_Get().roomHook) EffectHooks_Get().roomHook("room_start");
}

void Run_EndRoom(bool gameEnd) {
    CRoom* room = Room_Current();
    if (!room) return;
    PendingPass();
    const int32_t pending = Room_PendingChange();
    Room_SetPendingChange(-1);
    // No rollback reaches past the room's end: its deferred destructions finish with their events.
    room->RemoveDeadInstances(true);
    PerformEventAll(kEventOther, kOtherRoomEnd);
    PendingPass();
    if (EffectHooks_Get().roomHook) EffectHooks_Get().roomHook("room_end");
    if (gameEnd) {
        PerformEventAll(kEventOther, kOtherGameEnd);
        room->CleanUpPersistentInstances();
        PendingPass();
    }
    Room_SetPendingChange(pending);
    Instance_ActivationList().clear();
    for (CInstance* i : room->active) PhysicsHooks_Get().destroyBody(i);

    Rooms().carried.clear();
    for (CInstance* i : room->active) {
        if (!(i->instanceFlags & INSTANCE_FLAG_PERSISTENT) || !Instance_IsLive(i)) continue;
        // A named layer is looked up again by name in the next room.
        const char* layerName = RoomLayers_Hooks().namedLayerOf(room->layers, i);
        Rooms().carried.push_back({i, layerName ? layerName : ""});
    }
    // Carried instances leave this room (they stay alive as roots).
    for (CarriedInstance& c : Rooms().carried) room->RemoveInstance(c.instance, false);
    Core_State().pendingLists.changed = true;
    Core_State().pendingLists.withChanged = true;
    CameraHooks_Get().endRoom(room);
    IO_ClearVirtualKeys();
    if (ParticleHooks_Get().detachForRoomEnd) ParticleHooks_Get().detachForRoomEnd();
    if (room->persistent) {
        // Frozen until the next visit: off the object lists and the id map.
        for (CInstance* i : room->active) {
            if (i->object) i->object->RemoveInstance(i);
            Instance_RemoveFromIdMap(i);
        }
    } else {
        // The room goes: its own instances get their Clean Up first, then its elements are detached.
        const std::vector<CInstance*> list = room->active;
        for (CInstance* i : list) {
            if (i->instanceFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED | INSTANCE_FLAG_PERSISTENT))
                continue;
            i->instanceFlags |= INSTANCE_FLAG_DESTROY_DONE;
            PerformEvent(i, i, kEventCleanUp, 0);
        }
        RoomLayers_Hooks().clean(room->layers);
        for (auto& live : Rooms().live)
            if (live.get() == room) live.reset();
    }
    Run_SetCurrentRoom(nullptr);
}

void Run_SwitchRoom(int32_t index) {
    const char* from = Room_GetName(Room_CurrentIndex());
    const char* to = Room_GetName(index);
    Debug_AddEventMessage(kEventMessageGame, "Room switch from %s to %s", from, to);
    Run_EndRoom(false);
    Run_StartRoom(index, false);
}

bool Run_ChangeRoom() {
    const int32_t code = Room_PendingChange();
    if (code == -1) return false;
    if (code == -100 || code == -400) {
        Run_SetRunning(false);
        Run_SetRunState(kRunStateStopped);
        return true;
    }
    if (code == -200) {
        Run_EndGame();
        Run_StartGame();
        // The table and its devices outlive the restart: the new game hears of the pads present.
        Gamepad_PostAllConnected();
        if (Run_Hooks().afterRestart) Run_Hooks().afterRestart();
        return false;
    }
    Run_SwitchRoom(code);
    return false;
}

void Run_EndGame() {
    try {
        Run_EndRoom(true);
    } catch (const QBVHLException& e) {
        Exception_HandleUncaught(e);
    }
    Run_FreeLiveRooms();
    if (EffectHooks_Get().clear) EffectHooks_Get().clear();
    // The rest of the game end runs only once every extension has finished.
    if (!Extension_Finalize()) return;
    WindowCore_SetCursor(0);
    Audio_EndGame();
    Draw_ResetState();
    // The next game (a restart) starts with empty trees, not the freed instances of this one.
    Collision_ResetTrees();
    TimeSources_Reset();
    GC_Step(4);
}

void Run_FreeLiveRooms() {
    Run_SetCurrentRoom(nullptr);
    // Each room takes its instances with it.
    for (auto& live : Rooms().live) {
        if (!live) continue;
        Run_SetCurrentRoom(live.get());
        live.reset();
    }
    Rooms().live.clear();
    // Persistent instances carried out of the last room belong to no room: they let go of their
    // objects here, as the objects are freed before the collector frees them.
    for (CarriedInstance& c : Rooms().carried)
        if (c.instance) c.instance->DetachFromRoom();
    Rooms().carried.clear();
    Run_SetCurrentRoom(nullptr);
    Rooms().currentIndex = -1;
}

void Game_End(int32_t exitCode) { Builtin_GameEnd(exitCode); }
