#pragma once
// The players' information records as the local session types make them and game code reads them.
#include <cstdint>
#include <string>

class QBObjectBase;

// The record of a local player: name "player <id>", status "JOINED", a placeholder avatar (a filled
// circle; -1 when it cannot be drawn, as without a graphics device).
void PlayerInfo_AddLocal(int32_t playerId, bool guest);
// The record's name, or "local player <id>" in a local game; otherwise "Failed to get user info for
// player_id %d." is raised and the answer is false (name untouched).
bool PlayerInfo_Name(int32_t playerId, std::string* name);
// {player_name, player_avatar_url, player_avatar_sprite, player_type, player_user_id}; an id outside
// the game's players raises and gives the empty struct.
QBObjectBase* PlayerInfo_ToStruct(int32_t playerId);
