#pragma once
// A timeline: moments, each a step and the code to run when an instance's timeline position passes
// it, kept in strictly ascending step order. A moment's entry is either an owned event loaded from
// the game data or a script index stored as index * 2 + 1; the low bit tells them apart.
#include <cstdint>
#include <vector>

#include "runner/core/memory_manager.h"

struct CEvent;
class GameDataFile;

class CTimeLine : public ManagedAlloc {
public:
    using Entry = uintptr_t;
    static Entry ScriptEntry(int32_t script) { return Entry(intptr_t(script) * 2 + 1); }
    static bool IsScriptEntry(Entry entry) { return entry & 1; }
    static int32_t EntryScript(Entry entry) { return int32_t(intptr_t(entry - 1) / 2); }
    // The owned event of an entry, null for a script entry or none.
    static CEvent* EntryEvent(Entry entry) { return IsScriptEntry(entry) ? nullptr : reinterpret_cast<CEvent*>(entry); }

    CTimeLine() = default;
    virtual ~CTimeLine() { Clear(); }
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    // Deletes the owned events (never a script entry's) and forgets every moment.
    void Clear() noexcept;
    // Replaces the moments with those of the moment block at block: {unused, count, then (step,
    // event record offset or 0) pairs}; every moment gets a new event, filled from its record. Throws
    // GameDataError (and keeps no moment) when the block or a record lies outside the file.
    bool LoadFromData(const GameDataFile& file, uint32_t block);
    // Runs every moment's preparation with the error context naming the moment; the context is
    // restored afterwards.
    bool PrepareEvents();

    // Index of the moment at exactly step, or -1.
    int FindMoment(int32_t step) const;
    // Adds a moment with a script entry; nothing when a moment at step exists.
    void InsertMoment(int32_t step, int32_t script);
    // The moment at exactly step gets a script entry (its owned event is deleted); nothing otherwise.
    void SetMomentScript(int32_t step, int32_t script);
    // Removes the moment at exactly step; nothing otherwise.
    void DeleteMoment(int32_t step);
    // 0 when empty, the count when time is past the last step, else the first index with step >= time.
    int FindNextMoment(double time) const;
    // -1 when empty or time is before the first step, else the last index with step <= time.
    int FindPrevMoment(double time) const;
    int GetMomentCount() const { return int(m_steps.size()); }
    // The entry at index, 0 outside 0 .. count - 1.
    Entry GetMomentEvent(int index) const;
    // The step at index, 0 outside 0 .. count - 1.
    int32_t GetMomentTime(int index) const;

private:
    static void ReleaseEntry(Entry entry) noexcept;

    std::vector<Entry> m_events;
    std::vector<int32_t> m_steps;
};
