#pragma once
// The playback-ended tracker: remembers which voice plays on each source, collects ends from the
// device thread and stops from the main thread, and turns them into events once per tick.
#include <cstdint>
#include <deque>
#include <map>

#include "runner/audio/qbal/qbal_internal.h"

// One voice played on a source.
struct PlayRecord {
    int32_t soundInstanceId;  // the voice's id
    int32_t soundIndex;       // the sound it plays
    uint8_t wasStopped;       // 1 once the game stopped it (or the voices were reset)
};

class PlaybackTracker {
public:
    void VoiceStarted(uint32_t sourceName, int32_t soundInstanceId, int32_t soundIndex);
    void VoiceStopped(uint32_t sourceName);
    void SourcesEnded(const uint32_t* names, int count);
    void Process();
    void Flush();
    // Main thread only.
    bool Poll(PlayRecord* out);

private:
    int PendingCount(uint32_t name) const;

    qbal::TableMutex m_lock;  // guards the records and pending names (the device thread reports ends)
    // Per source name, the voices started on it that have not ended yet, oldest first.
    std::map<uint32_t, std::deque<PlayRecord>> m_records;
    std::deque<uint32_t> m_pending;  // sources whose oldest record ended, in order, until the tick
    std::deque<PlayRecord> m_ended;  // ended voices for the game's poll (main thread only)
};

// The library's one tracker (null before start-up and after shut-down).
PlaybackTracker* Tracker_Get();
void Tracker_Create();
void Tracker_Destroy();
// Source-index form used by voices: the source name sits at that index of the voice source array.
void Tracker_VoiceStarted(int sourceIndex, int32_t soundInstanceId, int32_t soundIndex);
void Tracker_VoiceStopped(int sourceIndex);
// Called with no AL-style lock held.
void Tracker_ReportEnded(const uint32_t* names, int count);
