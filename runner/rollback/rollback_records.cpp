/*
 * Holds the one shared rollback configuration and turns script values into fixed-size preference
 * records and back. PlayerPrefs_FromValue writes with StateWriter and PlayerPrefs_ToValue reads
 * the same bytes with StateReader, so a change to one format needs the matching change in the
 * other.
 */
#include "runner/rollback/rollback_records.h"

#include <algorithm>

#include "runner/core/buffers/ibuffer.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/struct_init.h"
#include "runner/rollback/state_reader.h"
#include "runner/rollback/state_writer.h"

// The session and eventParam pointers are only overwritten, so the caller first deletes the
// session and drops the parameter's GC root, as Reset does. A new session field needs its own line
// here.
void RollbackConfig::ResetSession() {
    const RollbackConfig fresh;
    session = fresh.session;
    sessionType = fresh.sessionType;
    created = fresh.created;
    connected = fresh.connected;
    running = fresh.running;
    playerCount = fresh.playerCount;
    localPlayerId = fresh.localPlayerId;
    usePlayerPrefs = fresh.usePlayerPrefs;
    defaultPrefs = fresh.defaultPrefs;
    prefsByPlayer.clear();
    players.clear();
    currentFrame = fresh.currentFrame;
    eventId = fresh.eventId;
    eventParam = fresh.eventParam;
}

RollbackConfig& Rollback_Config() {
    static RollbackConfig config;
    return config;
}

const PlayerInfo& Rollback_PlayerInfo(int32_t playerId) {
    static const PlayerInfo kEmpty;
    const auto& players = Rollback_Config().players;
    // Unlike operator[], find adds no record for an unknown id.
    auto it = players.find(playerId);
    return it != players.end() ? it->second : kEmpty;
}

QBObjectBase* Rollback_NewStruct() {
    QBObjectBase* o = ObjectPool_Alloc(ObjectPool_DefaultMemberCount(), OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_STRUCT);
    Struct_InitObject(o);
    return o;
}

void PlayerPrefs_FromValue(PlayerPrefs* record, const RValue* value) {
    IBuffer b;
    // Written as a saved frame writes values, so a struct or array survives the trip; a value too long for the
    // record is measured but not kept.
    StateWriter writer;
    writer.WriteValue(&b, nullptr, value);
    record->valid = true;
    // The buffer began empty, so its position is the length written: 801 bytes give size 801,
    // Fits() false and data all zeros.
    record->size = uint32_t(b.m_Position);
    std::fill(std::begin(record->data), std::end(record->data), uint8_t(0));
    if (record->Fits()) std::copy_n(b.m_pData, record->size, record->data);
}

void PlayerPrefs_ToValue(const PlayerPrefs* record, RValue* out) {
    // Set first, so the early returns leave undefined; what out held before is overwritten, not
    // released.
    out->i64 = 0;
    out->flags = 0;
    out->kind = KIND_UNDEFINED;
    // A record that kept nothing (too long, or never set) reads back as undefined.
    if (!record->Fits() || record->size == 0) return;
    IBuffer b;
    b.WriteBytes(record->data, record->size, 1);
    b.Rewind();
    StateReader reader;
    RValue value{};
    if (!reader.ReadValue(&b, &value, nullptr, nullptr)) {
        // A failed read may leave a partly built value, which is released here.
        RValue_Destroy(&value);
        return;
    }
    *out = value;
}
