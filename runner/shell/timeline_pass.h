#pragma once
// The update's time-line pass: instances whose time line runs advance it by its speed and perform
// the moments they pass. The time-line table lives in an area built on the shell and installs its
// reader here from a static initialiser; without one no time line exists and preparing them
// succeeds.
#include <cstdint>

class CInstance;
struct CEvent;

// One moment of a time line: its step and either a script id (as stored) or an event.
struct TimeLineMoment {
    int32_t step = 0;         // the time line position it runs at, in steps
    bool isScript = false;    // a script entry: script is set and event is null
    int32_t script = -1;      // the script index run; -1 for an event moment
    CEvent* event = nullptr;  // the moment's own code; null for a script moment
};

struct TimeLineSource {
    // -1 when no time line has the index.
    int (*momentCount)(int32_t timeLine) = nullptr;
    // The first moment index with step >= time (the count when past the last; 0 when empty).
    int (*findNextMoment)(int32_t timeLine, double time) = nullptr;
    // The last moment index with step <= time; -1 when empty or before the first.
    int (*findPrevMoment)(int32_t timeLine, double time) = nullptr;
    // False when the time line or the moment is missing.
    bool (*moment)(int32_t timeLine, int index, TimeLineMoment* out) = nullptr;
    const char* (*name)(int32_t timeLine) = nullptr;  // for error messages; null when it has none
    // After the game data is read: prepares every time line's moments; false on the first failure.
    bool (*prepareAll)() = nullptr;
};

// Installs the table's reader; null restores the empty one. Returns true.
bool TimeLine_SetSource(const TimeLineSource* source);
const TimeLineSource& TimeLine_Source();

void HandleTimeLine();
// Runs one moment as event type 100000 (number: its step, object: the time line); nothing while a
// room change is pending or when the time line or moment is missing.
void TimeLine_PerformMoment(CInstance* self, CInstance* other, int32_t timeLine, int moment);
