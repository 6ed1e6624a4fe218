#pragma once
// Player objects: one managed instance of the chosen object per player, carrying the player's id,
// name, avatar, type and preferences as members before its Create event runs.
#include <cstdint>

struct CRoomLayer;

// The current room's layer named by rollback_define_player, or "Instances"; null when none.
CRoomLayer* Rollback_PlayerLayer();
// One player object per entry of the step's player objects, in ascending player id.
void Rollback_CreatePlayers();
void Rollback_CreatePlayer(CRoomLayer* layer, int32_t playerId);
// The status text of the player's record, when it has one.
void Rollback_SetPlayerStatus(int32_t playerId, const char* status);
