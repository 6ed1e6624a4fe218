/*
 * Keeps two parallel vectors, steps and entries, in which index i describes the same moment.
 * Insertion and deletion find a place in the ascending steps and edit both vectors at that index.
 * The searches by time return indices that the two getters accept, even -1 or the count, for which
 * they answer 0. An entry that is dropped or replaced goes through ReleaseEntry first, because the
 * vectors hold raw values and free nothing themselves.
 */
#include "runner/builtins/timeline.h"

#include "runner/core/object_table.h"

// A script entry maps to null here, and deleting null does nothing, so callers need not test the
// kind.
void CTimeLine::ReleaseEntry(Entry entry) noexcept { delete EntryEvent(entry); }

void CTimeLine::Clear() noexcept {
    for (Entry entry : m_events) ReleaseEntry(entry);
    m_events.clear();
    m_steps.clear();
    m_steps.shrink_to_fit();
}

int CTimeLine::FindMoment(int32_t step) const {
    for (size_t i = 0; i < m_steps.size(); ++i)
        if (m_steps[i] == step) return int(i);
    return -1;
}

void CTimeLine::InsertMoment(int32_t step, int32_t script) {
    // From the last moment backwards, the first step at or below the new one.
    int at = 0;
    // With steps {10, 20, 30}, inserting 25 passes 30, stops at 20 and sets at to 2. A step below
    // them all leaves at 0.
    for (int i = GetMomentCount() - 1; i >= 0; --i) {
        if (double(m_steps[size_t(i)]) <= double(step)) {
            if (m_steps[size_t(i)] == step) return;
            at = i + 1;
            break;
        }
    }
    // Reserving first means the entry insert below cannot fail for lack of memory once the step is
    // in, which would leave the vectors with different lengths.
    m_events.reserve(m_events.size() + 1);
    m_steps.insert(m_steps.begin() + at, step);
    m_events.insert(m_events.begin() + at, ScriptEntry(script));
}

void CTimeLine::SetMomentScript(int32_t step, int32_t script) {
    const int i = FindMoment(step);
    if (i < 0) return;
    ReleaseEntry(m_events[size_t(i)]);
    m_events[size_t(i)] = ScriptEntry(script);
}

void CTimeLine::DeleteMoment(int32_t step) {
    size_t i = 0;
    while (i < m_steps.size() && m_steps[i] < step) ++i;
    if (i == m_steps.size() || m_steps[i] != step) return;
    ReleaseEntry(m_events[i]);
    m_events.erase(m_events.begin() + ptrdiff_t(i));
    m_steps.erase(m_steps.begin() + ptrdiff_t(i));
}

int CTimeLine::FindNextMoment(double time) const {
    if (m_steps.empty()) return 0;
    // This test guarantees that the loop below stops at the last step at the latest. With steps
    // {10, 20}, time 15 gives 1 and time 21 gives 2.
    if (time > m_steps.back()) return GetMomentCount();
    int i = 0;
    while (m_steps[size_t(i)] < time) ++i;
    return i;
}

int CTimeLine::FindPrevMoment(double time) const {
    if (m_steps.empty() || time < m_steps.front()) return -1;
    int i = GetMomentCount() - 1;
    while (m_steps[size_t(i)] > time) --i;
    return i;
}

CTimeLine::Entry CTimeLine::GetMomentEvent(int index) const {
    return index >= 0 && index < GetMomentCount() ? m_events[size_t(index)] : 0;
}

int32_t CTimeLine::GetMomentTime(int index) const {
    return index >= 0 && index < GetMomentCount() ? m_steps[size_t(index)] : 0;
}
