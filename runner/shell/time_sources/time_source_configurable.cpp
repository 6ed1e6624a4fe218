/*
 * Runs one configurable timer: AddTime counts time towards the period, IsDue decides whether the
 * pass fires it, and FireAndEnd updates the counters before Invoke calls the callback. State
 * changes travel down to the descendants, but each source keeps its own elapsed time and
 * repetition counts. Time counts only in the active state, and Configure must have set a period
 * and callback before the first firing.
 */
#include "runner/shell/time_sources/time_source_configurable.h"

#include "runner/shell/time_sources/time_source_callback.h"
#include "runner/core/gc_globals.h"
#include "runner/core/method_invoke.h"
#include "runner/core/rvalue_array.h"

CConfigurableTimeSource::CConfigurableTimeSource(CTimeSource* parent)
    : CTimeSource(TimeSource_NextId(), TS_KIND_CONFIGURABLE), m_parent(parent) {
    RValue_InitUnset(&m_callback);
    m_callback.flags = 0;
    RValue_InitUnset(&m_args);
    m_args.flags = 0;
}

CConfigurableTimeSource::~CConfigurableTimeSource() {
    ReleaseCallback();
    ReleaseArguments();
}

void CConfigurableTimeSource::AddTime(int64_t delta) {
    // The delta is visible in m_pendingDelta only while the children are being fed and is back to
    // 0 on return.
    m_pendingDelta = delta;
    if (m_state == TS_STATE_ACTIVE) m_elapsed += m_units == TS_UNITS_SECONDS ? delta : 1;
    for (CConfigurableTimeSource* child : m_children) child->AddTime(delta);
    m_pendingDelta = 0;
}

CConfigurableTimeSource* CConfigurableTimeSource::FindInCallback() {
    return m_inCallback ? this : CTimeSource::FindInCallback();
}

void CConfigurableTimeSource::MarkForDestroy(bool recursive) {
    m_destroyMark = true;
    CTimeSource::MarkForDestroy(recursive);
}

void CConfigurableTimeSource::Pause() {
    if (m_state == TS_STATE_ACTIVE) m_state = TS_STATE_PAUSED;
    for (CConfigurableTimeSource* child : m_children) child->Pause();
}

void CConfigurableTimeSource::Resume() {
    if (m_state == TS_STATE_PAUSED) m_state = TS_STATE_ACTIVE;
    for (CConfigurableTimeSource* child : m_children) child->Resume();
}

void CConfigurableTimeSource::SetStateTree(int32_t state) {
    m_state = state;
    for (CConfigurableTimeSource* child : m_children) child->SetStateTree(state);
}

void CConfigurableTimeSource::Start() {
    // Only a source with no firings left starts afresh. One stopped after 2 of 5 repetitions still
    // has 3 to go, and a paused one keeps its elapsed time.
    if (m_remaining == 0) {
        m_remaining = m_repetitions;
        m_elapsed = 0;
    }
    SetStateTree(TS_STATE_ACTIVE);
}

void CConfigurableTimeSource::Stop() {
    // A source that was not started or has used up its repetitions keeps its state and elapsed
    // time, but its children are still stopped.
    if (m_state != TS_STATE_INITIAL && m_remaining != 0) {
        m_state = TS_STATE_STOPPED;
        m_elapsed = 0;
    }
    for (CConfigurableTimeSource* child : m_children) child->Stop();
}

void CConfigurableTimeSource::Reset() {
    // Descendants only go back to state 0; their elapsed time and counts are left alone, unlike
    // this source's.
    SetStateTree(TS_STATE_INITIAL);
    m_remaining = m_repetitions;
    m_elapsed = 0;
    m_completed = 0;
}

bool CConfigurableTimeSource::IsDue() const {
    if (m_state != TS_STATE_ACTIVE) return false;
    if (m_elapsed >= m_period) return true;
    // Expiry type 0 fires at the pass nearest the expiry. The pending delta has always been handed
    // on by the time the update asks, so this never fires early.
    if (m_expiry != 0 || m_units != TS_UNITS_SECONDS) return false;
    const int64_t missing = m_period - m_elapsed;
    // With nothing pending the first test fails, since missing is at least 1 here.
    return missing <= m_pendingDelta && missing < m_elapsed + m_pendingDelta - m_period;
}

void CConfigurableTimeSource::Fire() { FireAndEnd(false); }

void CConfigurableTimeSource::FireAndEnd(bool destroyWhenDone) {
    ++m_completed;
    // A count of -1 is never decremented, so it stays non-zero and the source repeats for ever.
    if (m_remaining > 0) --m_remaining;
    if (m_remaining != 0) {
        // The overshoot carries over; whole extra periods are dropped (at most one firing a pass).
        m_elapsed = m_elapsed < m_period ? m_elapsed - m_period : m_elapsed % m_period;
    } else {
        if (destroyWhenDone) m_destroyMark = true;
        else m_state = TS_STATE_STOPPED;
        // Holding elapsed at the period makes the time remaining read 0 after the last firing.
        m_elapsed = m_period;
    }
    // The callback comes last so that it sees the counters of this firing, and so that a restart
    // or reset it makes is not overwritten.
    Invoke();
}

void CConfigurableTimeSource::Invoke() {
    QBObjectBase* global = Variable_GlobalObject();
    RValue result;
    result.i64 = 0;
    result.flags = 0;
    result.kind = KIND_UNDEFINED;
    RValue* args = m_argc > 0 && RValue_Kind(&m_args) == KIND_ARRAY ? m_args.arr->elements : nullptr;
    m_inCallback = true;
    try {
        Method_Invoke(&result, global, global, &m_callback, args ? m_argc : 0, args);
    } catch (...) {
        // The flag must be cleared on this path too, or FindInCallback would go on reporting this
        // source after the error.
        m_inCallback = false;
        RValue_Destroy(&result);
        throw;
    }
    m_inCallback = false;
    RValue_Destroy(&result);
}

double CConfigurableTimeSource::PeriodInUnits() const {
    return m_units == TS_UNITS_SECONDS ? double(m_period) / 1000000.0 : double(m_period);
}

double CConfigurableTimeSource::TimeRemainingInUnits() const {
    const int64_t left = m_period - m_elapsed > 0 ? m_period - m_elapsed : 0;
    return m_units == TS_UNITS_SECONDS ? double(left) / 1000000.0 : double(left);
}
