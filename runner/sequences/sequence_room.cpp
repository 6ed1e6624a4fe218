/*
 * Connects sequence playback to rooms: a static initialiser fills two hook records, and the layers
 * and the frame loop then call in through them. A registered prepare step places the rooms' listed
 * sequences on layers as elements that have no playing instance yet. Each frame, UpdateRoom
 * advances the elements and then delivers the events they collected, while PerformRoomEvent calls
 * script methods by event name. Both walk the room through ForEachElement, which tolerates
 * callbacks that change the element list.
 */
#include "runner/sequences/sequence_room.h"

#include <vector>

#include "runner/core/event_codes.h"
#include "runner/draw/sequence_element_draw.h"
#include "runner/layers/layer_ids.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/layer_records.h"
#include "runner/layers/room_layers.h"
#include "runner/sequences/anim_curve_manager.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_builtins.h"
#include "runner/sequences/sequence_events.h"
#include "runner/sequences/sequence_instance.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/sprite_sequence_play.h"
#include "runner/shell/prepare_steps.h"
#include "runner/shell/room.h"
#include "runner/shell/sequence_hooks.h"

namespace {

// fn(element) for the room's sequence elements in list order. The ids are taken first and each
// looked up when its turn comes: what runs before may add or remove elements.
template <class Fn>
void ForEachElement(CRoom* room, Fn&& fn) {
    if (!room || !room->layers) return;
    const std::vector<int32_t> ids = room->layers->sequenceElements;
    for (int32_t id : ids) {
        // room->layers is read again each turn because fn may run script. An id whose element has
        // gone is skipped, and an element added during the walk waits for the next one.
        CRoomLayerElement* e = room->layers ? RoomLayerManager::GetElementFromID(room->layers, id) : nullptr;
        if (e && e->kind == eLayerElement_Sequence) fn(static_cast<SequenceElement*>(e));
    }
}

// Null means sequences have no method for the pair, and PerformRoomEvent then returns without
// walking the room.
const char* RoomEventName(int32_t type, int32_t number) {
    if (type == kEventStep && number == kStepNormal) return "event_step";
    if (type == kEventStep && number == kStepBegin) return "event_step_begin";
    if (type == kEventStep && number == kStepEnd) return "event_step_end";
    if (type == kEventOther && number == kAsyncSystem) return "event_async_system";
    if (type == kEventOther && number == kOtherBroadcastMessage) return "event_broadcast_message";
    return nullptr;
}

}  // namespace

namespace SequenceManager {

void UpdateRoom(CRoom* room) {
    if (!room) return;
    // UpdateElement appends to these lists, so they are emptied before the loop. Delivery waits
    // until after it, so handlers run once every element has its new head position.
    Sequence_ClearFrameEvents();
    ForEachElement(room, [](SequenceElement* e) { UpdateElement(e, false); });
    Sequence_BroadcastSequenceEvents();
    Sequence_RunMomentEvents();
}

void PerformRoomEvent(CRoom* room, int32_t type, int32_t number) {
    const char* name = RoomEventName(type, number);
    if (!name) return;
    ForEachElement(room, [name](SequenceElement* e) {
        CSequenceInstance* instance = GetInstance(e->instanceId);
        if (!instance || instance->paused || instance->finished) return;
        // The method is looked up on the sequence, which several instances can share; the instance
        // passed along tells them apart.
        if (CSequence* sequence = GetSequence(instance->sequenceIndex))
            Sequence_CallMethodMember(sequence, name, instance);
    });
}

void AddRoomSequences(CRoom* room, const std::vector<int32_t>& list) {
    if (!room || !room->layers || list.empty()) return;
    // The layer is made before the indices are checked. With the list {4, 99} and only 4 known, it
    // gets one element; with {99} it stays empty. A repeated index gets an element for each
    // mention.
    CRoomLayer* layer = RoomLayerManager::AddLayer(room->layers, 0, "Sequence");
    if (!layer) return;
    LayerIds_NoteLoadedLayerId(layer->id);
    for (int32_t index : list) {
        if (!GetSequence(index)) continue;
        SequenceElement* e = RoomLayerManager_NewSequenceElement();
        e->sequenceIndex = index;
        // -1 stands for no instance: updates and events pass over the element until it is given
        // one.
        e->instanceId = -1;
        RoomLayerManager::AddNewElement(room->layers, layer, e, false);
    }
}

}  // namespace SequenceManager

void Sequence_Finalise() {
    SequenceManager::Clear();
    AnimCurveManager::Clear();
}

namespace {

// Once every chunk is read: the rooms' listed sequences go on their layers.
void AddAllRoomSequences() {
    for (int32_t i = 0; i < Room_Count(); ++i)
        if (CRoom* room = Room_Get(i)) SequenceManager::AddRoomSequences(room, room->sequenceList);
}

bool Install() {
    LayerSequenceHooks layers;
    layers.createInstance = []() -> SequencePlayState* { return SequenceManager::CreateInstance(); };
    // The layers handle only the SequencePlayState part; SequenceInstance_Of leads back to the
    // whole instance.
    layers.destroyInstance = [](SequencePlayState* s) { SequenceManager::DestroyInstance(SequenceInstance_Of(s)); };
    layers.getInstance = [](int32_t id) -> SequencePlayState* { return SequenceManager::GetInstance(id); };
    // On false, *length is left as the caller set it.
    layers.getLength = [](int32_t index, float* length) {
        const CSequence* s = SequenceManager::GetSequence(index);
        if (s) *length = s->length;
        return s != nullptr;
    };
    layers.performInstanceEvent = [](SequencePlayState* s, int32_t type, int32_t number) {
        SequenceManager::PerformInstanceEvent(SequenceInstance_Of(s), type, number);
    };
    layers.pause = [](SequencePlayState* s) { SequenceInstance_Of(s)->Pause(); };
    layers.resume = [](SequencePlayState* s) { SequenceInstance_Of(s)->Resume(); };
    layers.advanceSprite = SpriteElement_AdvanceSequence;
    layers.setSpriteIndex = SpriteElement_SetSequenceIndex;
    layers.instanceStruct = [](SequencePlayState* s) -> QBObjectBase* { return SequenceInstance_Of(s); };
    layers.sequenceStruct = [](SequencePlayState* s) -> QBObjectBase* {
        return SequenceManager::GetSequence(s->sequenceIndex);
    };
    // The sequence must be in the manager's table before its id is asked for; anything else gives
    // -1.
    layers.sequenceIndexOf = [](const RValue* args, int argc, int i) {
        const CSequence* s = Sequence_FromArg(args, argc, i);
        return s && SequenceManager::ContainsSequence(s) ? SequenceManager::IdOf(s) : -1;
    };
    LayerSequences_Install(layers);
    SequenceHooks shell;
    shell.updateRoom = SequenceManager::UpdateRoom;
    shell.performRoomEvent = SequenceManager::PerformRoomEvent;
    shell.broadcastSpriteEvents = Sequence_BroadcastSpriteEvents;
    shell.clearSpriteEvents = Sequence_ClearSpriteEvents;
    shell.updateInstanceAnimation = Instance_UpdateSequenceAnimation;
    SequenceHooks_Install(shell);
    // Only registered here, since no rooms are loaded yet during static initialisation.
    PrepareSteps_Register(AddAllRoomSequences);
    Draw_InstallSequenceElementDrawing(Draw_SequenceElement);
    return true;
}

// Reads as false until Install has run.
const bool g_installed = Install();

}  // namespace

bool SequenceWiring_Installed() { return g_installed; }
