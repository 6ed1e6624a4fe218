#include "runner/audio/qbal/tracker.h"

#include <atomic>
#include <mutex>

#include "runner/audio/qbal/engine.h"
#include "runner/audio/qbal/qbal_state.h"

// A source's pending ends never outnumber its records: a second report of one end is ignored.
int PlaybackTracker::PendingCount(uint32_t name) const {
    int n = 0;
    for (uint32_t p : m_pending) n += p == name;
    return n;
}

void PlaybackTracker::VoiceStarted(uint32_t name, int32_t id, int32_t index) {
    std::lock_guard<qbal::TableMutex> hold(m_lock);
    m_records[name].push_back({id, index, 0});
}

// A stop ends the newest voice on the source, marked as stopped by the game.
void PlaybackTracker::VoiceStopped(uint32_t name) {
    std::lock_guard<qbal::TableMutex> hold(m_lock);
    auto& records = m_records[name];
    if (PendingCount(name) < static_cast<int>(records.size())) {
        records.back().wasStopped = 1;
        m_pending.push_back(name);
    }
}

// From the device thread: sources that played to their end.
void PlaybackTracker::SourcesEnded(const uint32_t* names, int count) {
    std::lock_guard<qbal::TableMutex> hold(m_lock);
    for (int i = 0; i < count; ++i)
        if (PendingCount(names[i]) < static_cast<int>(m_records[names[i]].size())) m_pending.push_back(names[i]);
}

// The tick: each pending end retires its source's oldest record into the ended list.
void PlaybackTracker::Process() {
    std::lock_guard<qbal::TableMutex> hold(m_lock);
    while (!m_pending.empty()) {
        auto& records = m_records[m_pending.front()];
        m_ended.push_back(records.front());
        records.pop_front();
        m_pending.pop_front();
    }
}

// The voices are being made again: every record ends now, as stopped.
void PlaybackTracker::Flush() {
    std::lock_guard<qbal::TableMutex> hold(m_lock);
    for (auto& [name, records] : m_records)
        for (PlayRecord r : records) {
            r.wasStopped = 1;
            m_ended.push_back(r);
        }
    m_records.clear();
    m_pending.clear();
}

bool PlaybackTracker::Poll(PlayRecord* out) {
    if (m_ended.empty()) return false;
    *out = m_ended.front();
    m_ended.pop_front();
    return true;
}

PlaybackTracker* Tracker_Get() { return Qbal_State().tracker.load(); }
void Tracker_Create() {
    auto& tracker = Qbal_State().tracker;
    if (!tracker.load()) tracker.store(qbal::New<PlaybackTracker>());
}
void Tracker_Destroy() { qbal::Delete(Qbal_State().tracker.exchange(nullptr)); }

void Tracker_VoiceStarted(int sourceIndex, int32_t id, int32_t index) {
    if (PlaybackTracker* t = Tracker_Get()) t->VoiceStarted(Engine_SourceName(sourceIndex), id, index);
}
void Tracker_VoiceStopped(int sourceIndex) {
    if (PlaybackTracker* t = Tracker_Get()) t->VoiceStopped(Engine_SourceName(sourceIndex));
}
void Tracker_ReportEnded(const uint32_t* names, int count) {
    if (PlaybackTracker* t = Tracker_Get()) t->SourcesEnded(names, count);
}
