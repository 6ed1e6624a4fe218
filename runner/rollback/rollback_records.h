#pragma once
// The records the rollback session, its back ends, the player objects and the built-ins share:
// the module settings, the per-player preference and information records. Main thread only.
#include <cstdint>
#include <map>
#include <string>

#include "runner/core/rvalue.h"

class QBObjectBase;
class RollbackSession;

// Serialised bytes of one script value; a value longer than the data area is never held.
struct PlayerPrefs {
    static constexpr uint32_t kCapacity = 800;
    uint32_t size = 0;  // bytes the value needs; above kCapacity nothing of it is held
    bool valid = false;
    uint8_t data[kCapacity] = {};

    bool Fits() const { return size <= kCapacity; }
};

struct PlayerInfo {
    std::string name;
    std::string avatarUrl;
    int32_t avatarSprite = -1;
    std::string status;
    bool guest = false;
    std::string userId;
};

enum SessionType : int32_t {
    eSession_SinglePlayer = 0,
    eSession_SyncTest = 1,
    eSession_Online = 2,
    eSession_None = 3,
};

struct RollbackConfig {
    RollbackSession* session = nullptr;
    SessionType sessionType = eSession_None;
    bool created = false;
    bool connected = false;
    bool running = false;
    int32_t playerCount = 0;
    int32_t localPlayerId = -1;
    int32_t inputFrameDelay = -1;
    int32_t extraLatency = 0;
    int32_t playerObject = -1;
    std::string playerLayer;
    bool displayEvents = true;
    bool randomInput = true;
    bool manualStart = false;
    bool lateJoin = false;
    bool usePlayerPrefs = false;
    PlayerPrefs defaultPrefs;
    std::map<int32_t, PlayerPrefs> prefsByPlayer;
    std::map<int32_t, PlayerInfo> players;
    int64_t currentFrame = 0;
    int64_t eventId = 0;
    QBObjectBase* eventParam = nullptr;

    // Puts the session fields back to their initial values; the settings of the define and use
    // calls (frame delay, latency, player object and layer, display events, random input, manual
    // start, late join) keep theirs.
    void ResetSession();
};

RollbackConfig& Rollback_Config();

// The player's record, or an empty one (empty texts, avatar sprite -1, not a guest).
const PlayerInfo& Rollback_PlayerInfo(int32_t playerId);

// A new empty plain struct (event parameters).
QBObjectBase* Rollback_NewStruct();
// Serialises value into the record (valid := true). A value longer than the record's data area
// leaves size at its true length and holds none of it.
void PlayerPrefs_FromValue(PlayerPrefs* record, const RValue* value);
// The value the record holds; undefined when it holds none (too long or unreadable).
void PlayerPrefs_ToValue(const PlayerPrefs* record, RValue* out);
