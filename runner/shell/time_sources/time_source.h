#pragma once
// Time sources: a tree of timers that call a function or method after a period, once or
// repeatedly, counted in microseconds of time fed from above or in passes of the update. Three
// static roots head the tree: 0 and 2 take real time from the frame loop (2 is the parent of every
// call_later source), 1 takes the update's game time and has a state of its own. Main thread only.
#include <cstdint>
#include <vector>

#include "runner/core/memory_manager.h"
#include "runner/core/rvalue.h"

class CConfigurableTimeSource;
class TSCallback_GCProxy;

enum TimeSourceKind : int32_t {
    TS_KIND_ROOT = 0,
    TS_KIND_STATEFUL_ROOT = 1,
    TS_KIND_CONFIGURABLE = 2,
    TS_KIND_SELF_DESTRUCTING = 3,
};
enum TimeSourceState : int32_t {
    TS_STATE_INITIAL = 0,
    TS_STATE_ACTIVE = 1,
    TS_STATE_PAUSED = 2,
    TS_STATE_STOPPED = 3,
};
enum TimeSourceUnits : int32_t {
    TS_UNITS_SECONDS = 0,
    TS_UNITS_FRAMES = 1,
};
constexpr int32_t kTimeSourceRootReal = 0;
constexpr int32_t kTimeSourceRootGame = 1;
constexpr int32_t kTimeSourceRootCallLater = 2;

class CTimeSource : public ManagedAlloc {
public:
    // Sets the id counter to id + 1.
    explicit CTimeSource(int32_t id);
    // Deletes every child (and so the whole subtree).
    virtual ~CTimeSource();
    CTimeSource(const CTimeSource&) = delete;
    CTimeSource& operator=(const CTimeSource&) = delete;

    // target == this: every child is deleted and this stays; otherwise RemoveChild(target).
    virtual void Destroy(CTimeSource* target);
    // A root is its own parent.
    virtual CTimeSource* GetParent() { return this; }
    // A root only collects the time until PropagateTime hands it down.
    virtual void AddTime(int64_t delta) { m_pendingDelta += delta; }
    // The source of this subtree whose callback is running, or null.
    virtual CConfigurableTimeSource* FindInCallback();
    // A root marks only its children (recursively when asked).
    virtual void MarkForDestroy(bool recursive);

    // A configurable child appended to the children; raises (and deletes the partly built source)
    // when the configuration is refused. args may be null (no argument array).
    CConfigurableTimeSource* CreateChild(double period, int32_t units, const RValue* callback, const RValue* args,
                                         int64_t repetitions, int32_t expiry);
    // A running self-destructing child without arguments: once, or for ever when loop is set.
    CConfigurableTimeSource* CreateSelfDestructingChild(double period, int32_t units, const RValue* callback, bool loop);
    // Deletes child with its subtree when it is one of the children; the others keep their order.
    void RemoveChild(CTimeSource* child);
    // Hands the pending delta to every child's AddTime and resets it.
    void PropagateTime();
    // Fires the children that are due and updates their subtrees; removes the marked ones. Works on
    // a copy of the child list, so callbacks may create and destroy sources.
    void Update();
    // This or the first source of the subtree with that id, depth first; null when none.
    CTimeSource* FindById(int32_t id);

    int32_t Kind() const { return m_kind; }
    int32_t Id() const { return m_id; }
    int64_t PendingDelta() const { return m_pendingDelta; }
    const std::vector<CConfigurableTimeSource*>& Children() const { return m_children; }
    bool HasChild(const CTimeSource* child) const;

protected:
    CTimeSource(int32_t id, int32_t kind) : m_kind(kind), m_id(id) {}
    void DeleteChildren() noexcept;

    int64_t m_pendingDelta = 0;  // microseconds collected by a root and not yet handed down
    std::vector<CConfigurableTimeSource*> m_children;  // owned, in creation order (the firing order)
    int32_t m_kind = TS_KIND_ROOT;  // a TimeSourceKind, fixed at construction
    int32_t m_id = -1;              // roots 0 to 2, then one more per source made; never reused until reset
};

// The game-time root: a state that start, pause and resume change with its whole tree.
class CStatefulTimeSource : public CTimeSource {
public:
    // Starts in state 1.
    explicit CStatefulTimeSource(int32_t id);
    // State 1, and every descendant active.
    virtual void Start();
    void Pause();
    void Resume();
    int32_t State() const { return m_state; }

private:
    int32_t m_state = TS_STATE_ACTIVE;  // a TimeSourceState; the game-time root never stops
};

// The id the next configurable source takes.
int32_t TimeSource_NextId();

// The three roots (built on first use in the order 1, 0, 2, so game code's first source is id 3).
CTimeSource* TimeSource_Root(int32_t id);  // 0, 1 or 2; null otherwise
CStatefulTimeSource* TimeSource_GameRoot();

// Deletes every source under the roots and starts the ids again at 3 (runner restart, tests).
void TimeSource_ResetTree();

// The frame loop, at the start of every iteration: real microseconds since its previous iteration
// (roots 0 and 2).
void TimeSource_AddRealTime(int64_t us);
// The update's time-source step (after the timelines, before the alarms): hands the real time down,
// gives root 1 the update's delta time, then fires what is due under roots 0, 2 and 1 in that order.
void HandleTimeSources(int64_t deltaTime);
