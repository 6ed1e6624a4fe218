// Every index and handle a saved room holds must name something this game has: a damaged save is
// refused at its load step, before it replaces the rooms, instead of failing at a later draw
// ("Illegal shader handle") or silently losing an instance that names no object or shares an id.
#include <unordered_set>

#include "runner/builtins/game_state/game_state_sections.h"
#include "runner/core/base/console.h"
#include "runner/core/instance.h"
#include "runner/core/object_table.h"
#include "runner/core/sprite_facts.h"
#include "runner/core/variable_access.h"
#include "runner/gfx/shader.h"
#include "runner/layers/layer_records.h"
#include "runner/layers/room_layers.h"
#include "runner/layers/tileset_facts.h"
#include "runner/shell/room.h"

namespace {

// Walks a saved room's layers, then its active and its deactivated instances, and stops at the
// first index or id that fails its check. Failures return through Refuse, which prints the
// offending value and yields the false that travels up to the caller. The room itself is only
// read; the one thing written is the caller's set of instance ids, so passing the same set for
// several rooms also catches ids repeated between them.
bool Refuse(const char* what, int32_t value) {
    Console_Printf("Game load: the save names %s %d, which this game does not have\n", what, value);
    return false;
}

// Only -1 means no sprite; other negative values go to Sprite_Exists like the rest.
bool SpriteOrNone(int32_t index) { return index == -1 || Sprite_Exists(index); }

// A room without layers passes. Element kinds without a branch below pass too, so a new kind that
// holds an index needs its own branch.
bool CheckLayers(const RoomLayers* layers) {
    for (const CRoomLayer* l = layers ? layers->first : nullptr; l; l = l->next) {
        // With 3 shaders, -1 and 0 to 2 pass, while 3 and -2 are refused.
        if (l->shader != -1 && (l->shader < 0 || l->shader >= Shader_Count())) return Refuse("shader", l->shader);
        for (const CRoomLayerElement* e = l->firstElement; e; e = e->next) {
            // The kind decides which element type the static_cast may name, so it has to be tested
            // before the cast.
            if (e->kind == eLayerElement_Background) {
                const auto* s = static_cast<const BackgroundElement*>(e)->settings;
                if (s && !SpriteOrNone(s->spriteIndex)) return Refuse("background sprite", s->spriteIndex);
            } else if (e->kind == eLayerElement_Sprite) {
                const int32_t sprite = static_cast<const SpriteElement*>(e)->spriteIndex;
                if (!SpriteOrNone(sprite)) return Refuse("sprite", sprite);
            } else if (e->kind == eLayerElement_Tilemap) {
                const int32_t tileset = static_cast<const TilemapElement*>(e)->tilesetIndex;
                TilesetFacts facts;
                if (tileset != -1 && !TilesetFacts_Get(tileset, &facts)) return Refuse("tileset", tileset);
            }
        }
    }
    return true;
}

bool CheckInstances(const std::vector<CInstance*>& list, int32_t lastInstanceId, std::unordered_set<int32_t>& ids) {
    for (const CInstance* i : list) {
        // Both ends of the range are allowed: the last instance id itself is still valid.
        if (i->id < TARGET_FIRST_INSTANCE_ID || i->id > lastInstanceId) return Refuse("instance id", i->id);
        if (!Object_FindByIndex(i->objectIndex)) return Refuse("object", i->objectIndex);
        if (!SpriteOrNone(i->spriteIndex)) return Refuse("sprite", i->spriteIndex);
        if (!SpriteOrNone(i->maskIndex)) return Refuse("mask sprite", i->maskIndex);
        // insert reports false when the id is already in the set, so an id on the active list that
        // turns up again on the deactivated list is refused there.
        if (!ids.insert(i->id).second) return Refuse("a second instance of id", i->id);
    }
    return true;
}

}  // namespace

// The first failing part ends the chain, so one message is printed per refused room. Ids gathered
// before the failure stay in instanceIds.
bool GameState_CheckRoomReferences(const CRoom& room, int32_t lastInstanceId, std::unordered_set<int32_t>& instanceIds) {
    return CheckLayers(room.layers) && CheckInstances(room.active, lastInstanceId, instanceIds) &&
           CheckInstances(room.deactivated, lastInstanceId, instanceIds);
}
