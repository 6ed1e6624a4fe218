/*
 * Turns the step's table of player ids into instances in the room. For each id it creates the
 * configured object on the player layer, stores the new instance id back into the table, copies
 * the player's record and preferences onto the instance, and then runs its creation events. The
 * same table and the records decide whether the players are ready for the session to begin.
 */
#include "runner/rollback/player_objects.h"

#include <string>
#include <vector>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/builtins/rollback_lock.h"
#include "runner/core/base/console.h"
#include "runner/core/instance.h"
#include "runner/core/object_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_manager.h"
#include "runner/rollback/player_info.h"
#include "runner/rollback/rollback_records.h"
#include "runner/rollback/rollback_step.h"
#include "runner/rollback/session_listener.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/room_instances.h"

CRoomLayer* Rollback_PlayerLayer() {
    const std::string& name = Rollback_Config().playerLayer;
    return RoomLayerManager::GetLayerFromName(RoomLayerManager::CurrentRoom(),
                                              name.empty() ? "Instances" : name.c_str());
}

// The layer is looked up once, before any player is made; without one no player is created at all.
void Rollback_CreatePlayers() {
    const auto& players = Rollback_StepState().playerObjects;
    Console_Printf("Creating %d player objects in room.\n", int(players.size()));
    CRoomLayer* layer = Rollback_PlayerLayer();
    if (!layer) {
        Error_RaiseText("Could not get the layer to create players. You should pass layer name to the "
                        "rollback_define_player function or create Instances layer.");
        return;
    }
    // Creation events may change the map: walk a copy of the ids.
    std::vector<int32_t> ids;
    for (const auto& [id, instance] : players) ids.push_back(id);
    // Ids added to the map by a Create event are not visited in this pass.
    for (int32_t id : ids) Rollback_CreatePlayer(layer, id);
}

// Makes one player's instance and records it. With no object chosen (-1) or an object that does
// not exist, it prints a line and returns, leaving the table entry as it was.
void Rollback_CreatePlayer(CRoomLayer* layer, int32_t playerId) {
    const RollbackConfig& c = Rollback_Config();
    Console_Printf("Creating player object for player %d.\n", playerId);
    if (c.playerObject == -1) {
        Console_Printf("If player objects are created manually, make sure they are managed or multiplayer may not work "
                       "correctly.\n");
        return;
    }
    if (!Object_Exists(c.playerObject)) {
        Console_Printf("Could not find the provided player object: %d.\n", c.playerObject);
        return;
    }
    // Made at (0, 0): where the player stands is the game's to decide in its Create event.
    Rollback_CheckCreate(c.playerObject);
    CInstance* i = RoomInstances_CreateInstance(c.playerObject, 0, 0, float(layer->depth), layer->id);
    if (!i) return;
    if (!(i->instanceFlags & INSTANCE_FLAG_MANAGED))
        Error_RaiseText("Player objects must be managed when running multiplayer games.");
    // Stored before the events below run, so code in them that looks the player up finds this
    // instance and not the earlier entry.
    Rollback_StepState().playerObjects[playerId] = i->id;

    std::string name;
    PlayerInfo_Name(playerId, &name);
    const PlayerInfo& info = Rollback_PlayerInfo(playerId);
    i->SetMemberString("player_name", name.c_str(), 0);
    i->SetMemberInt("player_id", playerId, 0);
    i->SetMemberBool("player_local", playerId == c.localPlayerId, 0);
    i->SetMemberString("player_avatar_url", info.avatarUrl.c_str(), 0);
    i->SetMemberInt("player_avatar_sprite", info.avatarSprite, 0);
    i->SetMemberString("player_type", info.guest ? "Guest" : "User", 0);
    i->SetMemberString("player_user_id", info.userId.c_str(), 0);
    // A player without stored preferences still gets the player_prefs member, holding undefined,
    // so game code can test it without checking that the member exists.
    RValue prefs{};
    prefs.kind = KIND_UNDEFINED;
    if (auto it = c.prefsByPlayer.find(playerId); it != c.prefsByPlayer.end()) PlayerPrefs_ToValue(&it->second, &prefs);
    i->SetMemberValue("player_prefs", &prefs, 0);
    RValue_Destroy(&prefs);

    // The player members are set before the Create event runs, so its code can read them.
    PerformEvent(i, i, kEventPreCreate, 0);
    // Set between the two events: PreCreate runs with the flag still as creation left it, Create
    // runs with it on.
    i->instanceFlags |= INSTANCE_FLAG_CREATED;
    PerformEvent(i, i, kEventCreate, 0);
}

// An id without a record is ignored; no record is made for it.
void Rollback_SetPlayerStatus(int32_t playerId, const char* status) {
    auto& players = Rollback_Config().players;
    if (auto it = players.find(playerId); it != players.end()) it->second.status = status;
}

namespace Rollback {
// Once the game runs the answer is true without looking further. Before that, each id in the
// step's table needs a record and an existing avatar sprite larger than the placeholder, and one
// failing player makes the answer false. An empty table counts as ready.
bool VHSessionListener::ArePlayersReady() {
    const RollbackConfig& c = Rollback_Config();
    if (c.running) return true;
    for (const auto& [id, instance] : Rollback_StepState().playerObjects) {
        auto it = c.players.find(id);
        if (it == c.players.end()) return false;
        const CSprite* avatar = Sprite_Get(it->second.avatarSprite);
        // A 1 x 1 avatar is still an empty placeholder: its image has not been made yet.
        if (!avatar || (avatar->width == 1 && avatar->height == 1)) return false;
    }
    return true;
}
}  // namespace Rollback
