#pragma once
// A time source made by game code: a period in seconds or frames, a callback with an optional
// private copy of its arguments, a repetition count and a state that start, pause, resume, stop and
// reset change together with every descendant.
#include "runner/shell/time_sources/time_source.h"

class CConfigurableTimeSource : public CTimeSource {
public:
    // Kind 2 with the next id, not yet configured (state 0, no callback, repetitions 0).
    explicit CConfigurableTimeSource(CTimeSource* parent);
    // Releases the callback and the argument copy; the base deletes the children.
    ~CConfigurableTimeSource() override;

    CTimeSource* GetParent() override { return m_parent; }
    // Advances this (by delta for seconds, by one pass for frames) when active, then the children.
    void AddTime(int64_t delta) override;
    CConfigurableTimeSource* FindInCallback() override;
    void MarkForDestroy(bool recursive) override;
    virtual void Start();
    // Counts the repetition, schedules the next one (or ends), then calls the callback.
    virtual void Fire();

    // Validates and stores everything, then puts this and its descendants into state 0. Refused
    // settings raise in this order: units, period units, callback, arguments, repetitions, expiry;
    // a raise leaves the source as it was.
    void Configure(double period, int32_t units, const RValue* callback, const RValue* args, int64_t repetitions,
                   int32_t expiry);
    void Pause();
    void Resume();
    void SetStateTree(int32_t state);
    void Stop();
    void Reset();
    // Whether the update fires this now (active and due).
    bool IsDue() const;

    // Getters: the period and the time left (max(period - elapsed, 0)) are in the source's units.
    double PeriodInUnits() const;
    double TimeRemainingInUnits() const;
    int32_t State() const { return m_state; }
    int64_t Elapsed() const { return m_elapsed; }
    int64_t Period() const { return m_period; }
    int32_t Units() const { return m_units; }
    int64_t Repetitions() const { return m_repetitions; }
    int64_t RepetitionsRemaining() const { return m_remaining; }
    int64_t RepetitionsCompleted() const { return m_completed; }
    int32_t ExpiryType() const { return m_expiry; }
    bool DestroyMarked() const { return m_destroyMark; }
    bool InCallback() const { return m_inCallback; }
    int32_t ArgumentCount() const { return m_argc; }
    const RValue& Callback() const { return m_callback; }
    TSCallback_GCProxy* CallbackProxy() const { return m_proxy; }
    // The garbage-collected handle of the argument copy, null without arguments.
    QBObjectBase* ArgumentsHandle() const;

protected:
    // Fire with the end of the last repetition either stopping (false) or marking for removal.
    void FireAndEnd(bool destroyWhenDone);

private:
    void ReleaseCallback() noexcept;
    void ReleaseArguments() noexcept;
    void CopyArguments(const RValue* args);
    void Invoke();

    int32_t m_state = TS_STATE_INITIAL;  // a TimeSourceState; only active sources count time
    // Time counted towards the next firing: microseconds, or passes for frame units. A firing keeps
    // the overshoot past the period.
    int64_t m_elapsed = 0;
    int64_t m_period = 0;  // in the same units, clipped to at least 1 microsecond or 1 frame
    bool m_destroyMark = false;  // the update removes it (and its subtree) after this pass
    CTimeSource* m_parent;       // never null: a root or another configurable source
    // The collector root that keeps a method callback alive; null for a script or no callback.
    TSCallback_GCProxy* m_proxy = nullptr;
    RValue m_callback;  // the script index or method called; unset before Configure
    RValue m_args;  // the private copy (an array value), unset when there is none
    int32_t m_argc = 0;                  // elements in m_args, passed as the callback's arguments
    int32_t m_units = TS_UNITS_SECONDS;  // a TimeSourceUnits: how m_elapsed and m_period count
    int64_t m_repetitions = 0;  // firings asked for: 1 and up, or -1 for ever (0 only before Configure)
    int64_t m_remaining = 0;    // firings left before it stops; -1 for ever; back to m_repetitions on start
    int64_t m_completed = 0;    // firings done since it was last configured or reset
    // 0: a seconds source fires at the pass nearest its expiry (possibly just before); 1: at the
    // first pass at or after it.
    int32_t m_expiry = 1;
    bool m_inCallback = false;  // its callback runs now (what FindInCallback looks for)
};

// A call_later source: its last repetition marks it, and the update removes it.
class CSelfDestructingTimeSource : public CConfigurableTimeSource {
public:
    explicit CSelfDestructingTimeSource(CTimeSource* parent) : CConfigurableTimeSource(parent) {
        m_kind = TS_KIND_SELF_DESTRUCTING;
    }
    void Fire() override { FireAndEnd(true); }
};
