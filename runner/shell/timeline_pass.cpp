/*
 * Moves the running time lines of eligible instances on by their speed and performs the moments
 * they pass. HandleTimeLine walks the active instances, Advance picks the moments through the
 * installed source, and TimeLine_PerformMoment runs each as a script or an event. With no source
 * installed, a default table reports -1 moments, so nothing fires or moves.
 */
#include "runner/shell/timeline_pass.h"

#include <vector>

#include "runner/core/engine_exception.h"
#include "runner/core/event_codes.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/script.h"
#include "runner/core/standins/error_context.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/event_pass_rule.h"
#include "runner/shell/room.h"
#include "runner/shell/shell_state.h"

namespace {

constexpr int32_t kScriptIdBase = 100000;

int NoMoments(int32_t) { return -1; }
int NoIndex(int32_t, double) { return 0; }
bool NoMoment(int32_t, int, TimeLineMoment*) { return false; }
const char* NoName(int32_t) { return ""; }
bool NothingToPrepare() { return true; }

const TimeLineSource kNoTimeLines = {NoMoments, NoIndex, NoIndex, NoMoment, NoName, NothingToPrepare};

// Restores the current event and the error report's event however the moment ends.
struct MomentGuard {
    EventState saved = Event_Current();
    ErrorEventContext savedContext = ErrorContext_Event();
    ~MomentGuard() {
        Event_Current() = saved;
        ErrorContext_SetEvent(savedContext);
    }
};

void RunMoment(CInstance* self, CInstance* other, int32_t timeLine, const TimeLineMoment& m) {
    // Built before the event is changed so that it saves the caller's state; its destructor also
    // runs when the moment throws.
    MomentGuard guard;
    Event_Current() = {kEventTimeLineMoment, m.step, timeLine};
    ErrorEventContext context;
    context.type = kEventTimeLineMoment;
    context.number = m.step;
    context.timeLineName = TimeLine_Source().name(timeLine);
    const CRoom* room = Room_Current();
    context.roomName = room ? room->name.c_str() : "";
    ErrorContext_SetEvent(context);
    if (m.isScript) {
        // Low ids are lifted into the script range: 7 runs as 100007, while 100007 is used
        // unchanged.
        const int32_t id = m.script < kScriptIdBase ? m.script + kScriptIdBase : m.script;
        LocalValue result;
        Script_CallById(id, self, other, 0, result.get(), nullptr);
    } else if (m.event) {
        CEvent_Execute(m.event, self, other);
    }
}

// Fires the moments of one instance for this step and moves its position on.
void Advance(CInstance* i, InstancePathState& state, int count) {
    const int32_t line = state.timelineIndex;
    const TimeLineSource& src = TimeLine_Source();
    // Copied up front, so moment code that changes the position or speed does not alter the range
    // being fired.
    const double p = state.timelinePosition, s = state.timelineSpeed, q = state.timelinePrevious;
    // At speed 0 only a position set from elsewhere can pass moments: previous 2 and position 5
    // fire steps 2, 3 and 4.
    if (s == 0) {
        for (int m = src.findNextMoment(line, q), end = src.findNextMoment(line, p); m < end; ++m)
            TimeLine_PerformMoment(i, i, line, m);
    } else if (s > 0) {
        // The end is exclusive: position 4 at speed 2 fires steps 4 and 5, and step 6 waits for
        // the next pass.
        for (int m = src.findNextMoment(line, p), end = src.findNextMoment(line, p + s); m < end; ++m)
            TimeLine_PerformMoment(i, i, line, m);
    } else {
        // Backwards the moments in (p + s, p] fire, mirroring [p, p + s) forwards.
        for (int m = src.findPrevMoment(line, p), end = src.findPrevMoment(line, p + s); m > end; --m)
            TimeLine_PerformMoment(i, i, line, m);
    }
    // A position set by moment code differs from p and is kept.
    if (double(state.timelinePosition) == p) state.timelinePosition = float(p + s);
    state.timelinePrevious = float(p);
    if (!(i->instanceFlags & INSTANCE_FLAG_TIMELINE_LOOP)) return;
    TimeLineMoment last;
    if (!src.moment(line, count - 1, &last)) return;
    // With the last step at 10, position 10 stays so that its moment can still fire, while 10.5
    // wraps to 0 and drops the excess.
    if (s >= 0 && state.timelinePosition > float(last.step)) state.timelinePosition = 0;
    if (s < 0 && state.timelinePosition < 0) state.timelinePosition = float(last.step);
}

}  // namespace

// Only the pointer is kept, so the table must outlive its installation.
bool TimeLine_SetSource(const TimeLineSource* source) {
    Shell_State().hooks.timeLines = source;
    return true;
}

const TimeLineSource& TimeLine_Source() {
    const TimeLineSource* source = Shell_State().hooks.timeLines;
    return source ? *source : kNoTimeLines;
}

void HandleTimeLine() {
    const int64_t stamp = EventPass_NextStamp();
    CRoom* room = Room_Current();
    if (!room) return;
    // A copy, so moment code that changes the active list cannot upset this loop.
    const std::vector<CInstance*> list = room->active;
    for (CInstance* i : list) {
        if (!EventPass_Eligible(i, stamp) || !(i->instanceFlags & INSTANCE_FLAG_TIMELINE_RUNNING) || !i->pathState)
            continue;
        const int count = TimeLine_Source().momentCount(i->pathState->timelineIndex);
        if (count > 0) Advance(i, *i->pathState, count);
    }
}

void TimeLine_PerformMoment(CInstance* self, CInstance* other, int32_t timeLine, int moment) {
    // Tested for each moment, so once one requests a room change the remaining ones are skipped,
    // though positions still advance.
    if (Room_PendingChange() != -1) return;
    TimeLineMoment m;
    if (!TimeLine_Source().moment(timeLine, moment, &m)) return;
    try {
        RunMoment(self, other, timeLine, m);
    } catch (const QBVHLException& e) {
        // The guard has already restored the event state by now.
        Exception_HandleUncaught(e);
    }
}
