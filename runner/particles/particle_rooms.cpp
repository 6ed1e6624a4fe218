/*
 * Carries particle systems over a room change and frees them at a reset. Detaching takes systems
 * off their layer elements and notes layer names by table slot; reattaching reads those names,
 * gives a new element to systems without one, and empties the list. A layerElement of -1 is the
 * mark that links the two steps.
 */
#include "runner/particles/particle_effects.h"
#include "runner/particles/particle_rooms.h"

#include <optional>
#include <string>
#include <vector>

#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_pools.h"
#include "runner/particles/particle_shapes.h"
#include "runner/particles/particle_state.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_types.h"

namespace {
// One slot per system: the name of the layer a persistent system left.
std::vector<std::optional<std::string>>& Remembered() { return Particle_State().rememberedLayers; }
}  // namespace

void ParticleSystem_DetachForRoomEnd() {
    RoomLayers* room = RoomLayerManager::CurrentRoom();
    // Drops names from an earlier change and makes one empty entry per slot.
    Remembered().assign(size_t(ParticleSystem_Count()), std::nullopt);
    for (int32_t i = 0; i < ParticleSystem_Count(); ++i) {
        CParticleSystem* s = ParticleSystem_Get(i);
        if (!s) continue;
        CRoomLayer* layer = nullptr;
        CRoomLayerElement* element =
            s->layerElement != -1 ? RoomLayerManager::GetElementFromID(room, s->layerElement, &layer) : nullptr;
        if (s->destroyAtRoomEnd) {
            // An element of the room's own layers stays for the room; only the system goes.
            if (element && layer && !layer->dynamic) {
                // Both links are cut before the destroy, so neither side names the other any more.
                static_cast<ParticleSystemElement*>(element)->systemId = -1;
                s->layerElement = -1;
            }
            ParticleSystem_Destroy(i);
            continue;
        }
        // Copied before the element is removed. Systems on dynamic layers are not remembered and
        // come back by depth.
        if (layer && layer->name && !layer->dynamic) Remembered()[size_t(i)] = std::string(layer->name);
        if (element) RoomLayerManager::RemoveElement(room, s->layerElement, {.removeEmptyDynamicLayer = true});
        s->layerElement = -1;
    }
}

void ParticleSystem_ReattachAfterRoomStart() {
    RoomLayers* room = RoomLayerManager::CurrentRoom();
    auto& names = Remembered();
    for (int32_t i = 0; i < ParticleSystem_Count(); ++i) {
        CParticleSystem* s = ParticleSystem_Get(i);
        if (!s || s->layerElement != -1) continue;
        ParticleSystemElement* element = RoomLayerManager_NewParticleSystemElement();
        element->systemId = i;
        int32_t id = -1;
        // The list can be shorter than the table: a system made after the detach has no entry.
        if (size_t(i) < names.size() && names[size_t(i)]) {
            const char* name = names[size_t(i)]->c_str();
            CRoomLayer* layer = RoomLayerManager::GetLayerFromName(room, name);
            if (!layer) layer = RoomLayerManager::AddLayer(room, RoomLayerManager::LayerDepthOf(s->depth), name);
            if (layer) id = RoomLayerManager::AddNewElement(room, layer, element, true);
        }
        // Reached without a remembered name, or when joining that layer failed.
        if (id == -1)
            id = RoomLayerManager::AddNewElementAtDepth(room, RoomLayerManager::LayerDepthOf(s->depth), element,
                                                        {.instantiate = true, .dynamicOnly = true});
        // The unused element goes back to its pool; the system keeps -1, so a later room start
        // tries again.
        if (id == -1) ElementPool_Return(element);
        s->layerElement = id;
    }
    names.clear();
}

void ParticleSystem_ResetAll() {
    ParticleType_FreeAll();
    ParticleSystem_FreeAll();
    // The effects keep indices into both tables, which are stale once these are emptied.
    Effect_Reset();
}

void ParticleSystem_Shutdown() {
    ParticleSystem_ResetAll();
    ParticleSystem_FreeShapeTextures();
}
