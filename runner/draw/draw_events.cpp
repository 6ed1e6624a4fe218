// The Draw-type events of the instances, walked by layer from the deepest, with a shortcut for the
// common room where one instance has the event and no layer has scripts.
#include "runner/core/instance.h"
#include "runner/core/object_table.h"
#include "runner/draw/frame_draw.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_records.h"
#include "runner/layers/layer_script_instance.h"
#include "runner/layers/room_layers.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/object_event_lists.h"
#include "runner/shell/room.h"
#include "runner/shell/window.h"
#include "runner/draw/shapes.h"

namespace {
constexpr uint32_t kNotDrawnMask = 0x100013;  // visible, not marked, deactivated or pending destruction
constexpr uint32_t kDrawable = INSTANCE_FLAG_VISIBLE;
constexpr uint32_t kDying = 0x1 | 0x100000;
constexpr uint32_t kDeactivated = 0x2;

bool Runs(const CInstance* i, int32_t type, int32_t number) {
    return (i->instanceFlags & kNotDrawnMask) == kDrawable && i->object && i->object->HasEvent(type, number);
}

bool InPass(const CRoomLayer* layer, int32_t mask) { return layer->visible && (layer->drawSpace & mask) != 0; }

// One Draw-type event run over the layers.
struct Pass {
    int32_t type, number;  // the event run on each instance
    int32_t mask;          // the draw spaces whose layers take part
    bool pre = false;    // Pre-Draw: every visible layer, no draw space, no depth; scripts always run
    bool clear = false;  // Pre-Draw: clear right before the first instance's event
    bool cleared = false;  // that clear has happened this pass
};

void RunOne(Pass& p, CInstance* i) {
    if (p.clear && !p.cleared) {
        GR_Draw_Clear(Window_GetColour());
        p.cleared = true;
    }
    PerformEvent(i, i, p.type, p.number);
}

// Outside Pre-Draw the layers' scripts are called only once some layer has had one (the layer-script
// instance exists), so rooms without layer scripts skip the calls.
bool ScriptsRun(const Pass& p) { return p.pre || LayerScriptInstance_Get(); }

void Enter(Pass& p, CRoomLayer* layer) {
    if (!p.pre) layer->BeginDraw();
    Layer_CallEffectHook(layer, "layer_begin", p.type, p.number);
    Draw_SetLayerShader(layer->shader);
}

void Leave(Pass& p, CRoomLayer* layer) {
    Draw_ResetLayerShader(layer->shader);
    Layer_CallEffectHook(layer, "layer_end", p.type, p.number);
    if (!p.pre) layer->EndDraw();
}

// From the deepest layer; a layer's instance elements lead its list, so the walk stops at its first
// other element or deactivated instance.
void Walk(Pass& p, RoomLayers* room) {
    const RoomLayerManager::LayerWalkScope walk;
    for (CRoomLayer* layer = room->last; layer; layer = layer->previous) {
        if (layer->removing || (p.pre ? !layer->visible : !InPass(layer, p.mask))) continue;
        const int32_t layerId = layer->id;
        Enter(p, layer);
        if (ScriptsRun(p)) Layer_RunScript(layerId, &layer->beginScript, p.type, p.number);
        if (!p.pre) Draw_SetLayerDepth(layer);
        for (CRoomLayerElement* e = layer->firstElement; e && e->kind == eLayerElement_Instance && !layer->removing;
             e = e->next) {
            CInstance* i = static_cast<InstanceElement*>(e)->instance;
            if (!i) continue;
            if (i->instanceFlags & kDeactivated) break;
            if (Runs(i, p.type, p.number)) RunOne(p, i);
        }
        if (ScriptsRun(p)) Layer_RunScript(layerId, &layer->endScript, p.type, p.number);
        Leave(p, layer);
    }
}

// The shortcut: the one instance's own layer, entered as the walk would enter it.
void Single(Pass& p, RoomLayers* room, CInstance* i) {
    CRoomLayer* layer = RoomLayerManager::GetLayerFromID(room, i->layer);
    if (!layer || layer->removing || (p.pre ? !layer->visible : !InPass(layer, p.mask))) return;
    const RoomLayerManager::LayerWalkScope walk;
    const int32_t layerId = layer->id;
    Enter(p, layer);
    if (p.pre) Layer_RunScript(layerId, &layer->beginScript, p.type, p.number);
    if (!(i->instanceFlags & kDeactivated) && Runs(i, p.type, p.number)) {
        if (!p.pre) Draw_SetLayerDepth(layer);
        RunOne(p, i);
    }
    if (p.pre) Layer_RunScript(layerId, &layer->endScript, p.type, p.number);
    Leave(p, layer);
}

// The shortcut's candidate: the one instance of the one object with the event. Null with *walk
// set when the general walk is needed, null alone when no instance can run it.
CInstance* Candidate(int32_t type, int32_t number, bool* walk) {
    *walk = false;
    const std::vector<int32_t>& objects = Object_EventList(type, number);
    for (int32_t index : objects) {
        const CObject* o = Object_FindByIndex(index);
        if (!o || !o->ownInstances.head) continue;
        CInstance* first = o->ownInstances.head->instance;
        if (!first || (first->instanceFlags & kDying)) continue;
        if (objects.size() == 1 && o->ownInstances.count == 1) return first;
        *walk = true;
        return nullptr;
    }
    return nullptr;
}

bool Run(const CullRect& cull, Pass p) {
    Draw_SetCull(cull);
    CRoom* room = Room_Current();
    if (!room || !room->layers) return false;
    if (!LayerScriptInstance_Get()) {
        if (Object_EventList(p.type, p.number).empty()) return false;
        bool walk = false;
        CInstance* candidate = Candidate(p.type, p.number, &walk);
        if (!walk) {
            if (candidate) Single(p, room->layers, candidate);
            return p.cleared;
        }
    }
    Walk(p, room->layers);
    return p.cleared;
}
}  // namespace

void Draw_RunDrawEvent(const CullRect& cull, int32_t type, int32_t number, int32_t mask) {
    Run(cull, Pass{.type = type, .number = number, .mask = mask});
}

bool Draw_RunPreDrawEvent(const CullRect& cull, int32_t type, int32_t number, bool clear) {
    return Run(cull, Pass{.type = type, .number = number, .mask = 0, .pre = true, .clear = clear});
}
