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
    uint32_t size = 0;             // bytes the value needs; above kCapacity nothing of it is held
    bool valid = false;            // a value was set (else the player has no preferences)
    uint8_t data[kCapacity] = {};  // the serialised value, size bytes of it

    bool Fits() const { return size <= kCapacity; }
};

struct PlayerInfo {
    std::string name;           // the display name ("player N" until the service names them)
    std::string avatarUrl;      // where the service keeps the avatar image; empty when none
    int32_t avatarSprite = -1;  // a round sprite made from the avatar; -1 until one is made
    std::string status;         // "JOINED" on arrival, then as back-end events report it
    bool guest = false;         // a guest rather than a signed-in user ("player_type")
    std::string userId;         // the service's user id; empty for guests and local players
};

enum SessionType : int32_t {
    eSession_SinglePlayer = 0,
    eSession_SyncTest = 1,
    eSession_Online = 2,
    eSession_None = 3,
};

struct RollbackConfig {
    RollbackSession* session = nullptr;  // owned; made by the first create or join, null before
    // Chosen by rollback_create_game from its player count and sync-test flag.
    SessionType sessionType = eSession_None;
    bool created = false;  // a create or join ran: the define and use calls are refused from then on
    bool connected = false;  // the back end told the local player number (online sessions wait for it)
    bool running = false;  // play started (game-running event) and not yet ended
    int32_t playerCount = 0;  // players of the session, 1..4
    int32_t localPlayerId = -1;  // this machine's player; -1 until the back end tells it
    int32_t inputFrameDelay = -1;  // frames local input waits before it applies; -1 keeps the back end's default
    int32_t extraLatency = 0;  // milliseconds the back end adds to its latency (local back ends refuse it)
    int32_t playerObject = -1;  // the object made for each player at the start; -1 when none was defined
    std::string playerLayer;  // the layer player instances are made on; empty: "Instances"
    bool displayEvents = true;  // session events are also shown on screen, not only on the console
    bool randomInput = true;  // the sync test feeds random input to the other players
    bool manualStart = false;  // play waits for rollback_start_game rather than starting when all are in
    bool lateJoin = false;  // players may join a session already running
    bool usePlayerPrefs = false;  // play waits until the local player's preferences are sent
    PlayerPrefs defaultPrefs;  // the local player's preferences set before the back end could take them
    std::map<int32_t, PlayerPrefs> prefsByPlayer;  // preferences each player sent, by player id
    std::map<int32_t, PlayerInfo> players;  // by player id; made when a player connects
    int64_t currentFrame = 0;  // the frame being simulated; the join frame for a late joiner
    int64_t eventId = 0;  // the session event being dispatched to the game (rollback_event_id)
    QBObjectBase* eventParam = nullptr;  // its parameter struct (rollback_event_param); a GC root while held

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
