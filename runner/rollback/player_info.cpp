/*
 * Fills in and reads the identity records held in the rollback configuration, keyed by player id.
 * A local session writes one record per player, with a generated name and a drawn avatar; the
 * struct given to game code is then built from that record. The name has its own lookup with a
 * fallback for local games, so it can be answered before a record exists.
 */
#include "runner/rollback/player_info.h"

#include <string>

#include "runner/assets/sprite_table.h"
#include "runner/core/object.h"
#include "runner/core/runtime_errors.h"
#include "runner/rollback/rollback_records.h"

void PlayerInfo_AddLocal(int32_t playerId, bool guest) {
    PlayerInfo& info = Rollback_Config().players[playerId];
    info.name = "player " + std::to_string(playerId);
    info.avatarUrl.clear();
    info.status = "JOINED";
    info.guest = guest;
    info.userId.clear();
    const int32_t sprite = Sprite_AddEmpty();
    info.avatarSprite = Sprite_MakeCircle(sprite);
    // An avatar that could not be drawn gives its empty slot back.
    if (info.avatarSprite < 0) Sprite_Delete(sprite);
}

bool PlayerInfo_Name(int32_t playerId, std::string* name) {
    const RollbackConfig& c = Rollback_Config();
    // Uses find and not the index operator, so asking for an unknown id does not add an empty
    // record.
    if (auto it = c.players.find(playerId); it != c.players.end()) {
        *name = it->second.name;
        return true;
    }
    if (c.playerCount == 1 || c.sessionType == eSession_SyncTest) {
        *name = "local player " + std::to_string(playerId);
        return true;
    }
    Error_Raise("Failed to get user info for player_id %d.", playerId);
    return false;
}

QBObjectBase* PlayerInfo_ToStruct(int32_t playerId) {
    const RollbackConfig& c = Rollback_Config();
    QBObjectBase* out = Rollback_NewStruct();
    // The range comes from playerCount, not from the records, so the count must be set before the
    // struct is asked for.
    if (playerId < 0 || playerId >= c.playerCount) {
        Error_Raise("Info player_id %d is out of range.", playerId);
        return out;
    }
    // When no name can be found the member is left out, and the remaining members are still set.
    if (std::string name; PlayerInfo_Name(playerId, &name)) out->SetMemberString("player_name", name.c_str(), 0);
    const PlayerInfo& info = Rollback_PlayerInfo(playerId);
    out->SetMemberString("player_avatar_url", info.avatarUrl.c_str(), 0);
    out->SetMemberInt("player_avatar_sprite", info.avatarSprite, 0);
    out->SetMemberString("player_type", info.guest ? "Guest" : "User", 0);
    out->SetMemberString("player_user_id", info.userId.c_str(), 0);
    return out;
}
