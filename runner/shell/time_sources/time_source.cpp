/*
 * Keeps a tree of timers under three roots that are built on first use and shared by the whole
 * process. Time collects in a root through AddTime; PropagateTime hands it to the children, and
 * Update then fires those that are due and descends into their subtrees, so a pass must propagate
 * before it updates. A parent owns its children, and deleting a source deletes everything below
 * it. Ids come from one counter in Shell_State, which building a root and resetting the tree both
 * move.
 */
#include "runner/shell/time_sources/time_source.h"

#include <algorithm>
#include <utility>

#include "runner/shell/time_sources/time_source_configurable.h"
#include "runner/shell/shell_state.h"

namespace {

// Members are built in declaration order, which fixes the root ids' effect on the counter.
struct TimeSourceRoots {
    // Each root sets the counter to its own id + 1, so it goes 2, 1, 3 here. The root with id 2
    // must be built last, or the first source made would take an id that a root already has.
    CStatefulTimeSource game{kTimeSourceRootGame};
    CTimeSource real{kTimeSourceRootReal};
    CTimeSource callLater{kTimeSourceRootCallLater};
};

// Never destroyed: sources may hold collector roots, which must not be touched at process exit.
TimeSourceRoots& Roots() {
    static TimeSourceRoots* roots = new TimeSourceRoots();
    return *roots;
}
}  // namespace

int32_t TimeSource_NextId() { return Shell_State().nextTimeSourceId++; }

CTimeSource::CTimeSource(int32_t id) : m_kind(TS_KIND_ROOT), m_id(id) { Shell_State().nextTimeSourceId = id + 1; }

CTimeSource::~CTimeSource() { DeleteChildren(); }

void CTimeSource::DeleteChildren() noexcept {
    std::vector<CConfigurableTimeSource*> children;
    // The list is emptied before the first delete, so nothing that runs during the deletions can
    // reach a half-deleted child through m_children.
    children.swap(m_children);
    for (CConfigurableTimeSource* child : children) delete child;
}

void CTimeSource::Destroy(CTimeSource* target) {
    if (target == this) DeleteChildren();
    else RemoveChild(target);
}

CConfigurableTimeSource* CTimeSource::FindInCallback() {
    for (CConfigurableTimeSource* child : m_children)
        if (CConfigurableTimeSource* found = child->FindInCallback()) return found;
    return nullptr;
}

void CTimeSource::MarkForDestroy(bool recursive) {
    if (!recursive) return;
    for (CConfigurableTimeSource* child : m_children) child->MarkForDestroy(true);
}

CConfigurableTimeSource* CTimeSource::CreateChild(double period, int32_t units, const RValue* callback,
                                                  const RValue* args, int64_t repetitions, int32_t expiry) {
    auto* source = new CConfigurableTimeSource(this);
    try {
        source->Configure(period, units, callback, args, repetitions, expiry);
        // Appended only once configured, so a refused source never appears in the tree and the
        // handler can delete it without touching the list.
        m_children.push_back(source);
    } catch (...) {
        delete source;
        throw;
    }
    return source;
}

CConfigurableTimeSource* CTimeSource::CreateSelfDestructingChild(double period, int32_t units, const RValue* callback,
                                                                 bool loop) {
    auto* source = new CSelfDestructingTimeSource(this);
    try {
        // Repetitions are -1 for a loop and 1 otherwise. Expiry 1 means it fires at the first pass
        // at or after the period, not before.
        source->Configure(period, units, callback, nullptr, loop ? -1 : 1, 1);
        // Configure leaves the source in state 0, where it counts no time, so it has to be started
        // here.
        source->Start();
        m_children.push_back(source);
    } catch (...) {
        delete source;
        throw;
    }
    return source;
}

bool CTimeSource::HasChild(const CTimeSource* child) const {
    return std::find(m_children.begin(), m_children.end(), child) != m_children.end();
}

void CTimeSource::RemoveChild(CTimeSource* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    CConfigurableTimeSource* removed = *it;
    // Unlinked before the delete, so the list holds no dangling pointer while the child's
    // destructor takes down its subtree.
    m_children.erase(it);
    delete removed;
}

void CTimeSource::PropagateTime() {
    // The delta is taken and zeroed in one step, so the same time is not handed down twice. A
    // delta of 0 is still passed on, because sources that count frames advance by one per call
    // whatever the delta.
    const int64_t delta = std::exchange(m_pendingDelta, 0);
    for (CConfigurableTimeSource* child : m_children) child->AddTime(delta);
}

void CTimeSource::Update() {
    // Callbacks only append children and removal keeps the order, so a survivor of the copy is
    // usually just past the previous one: the search starts there and wraps round. A callback may
    // delete a sibling and make a new source at the same address: the id tells a stale entry of
    // the copy from a live one.
    std::vector<std::pair<CConfigurableTimeSource*, int32_t>> copy;
    copy.reserve(m_children.size());
    // Only sources present now are visited: one that a callback adds to this list waits for the
    // next pass.
    for (CConfigurableTimeSource* child : m_children) copy.emplace_back(child, child->Id());
    size_t hint = 0;
    auto isLive = [&](CConfigurableTimeSource* child) {
        const size_t start = std::min(hint, m_children.size());
        auto it = std::find(m_children.begin() + ptrdiff_t(start), m_children.end(), child);
        if (it == m_children.end()) {
            // Example: a child found at index 4 leaves the hint at 5. If its callback removes two
            // earlier siblings, the next child has moved from 5 to 3, and this second search finds
            // it.
            it = std::find(m_children.begin(), m_children.begin() + ptrdiff_t(start), child);
            if (it == m_children.begin() + ptrdiff_t(start)) return false;
        }
        hint = size_t(it - m_children.begin()) + 1;
        return true;
    };
    for (const auto& [child, id] : copy) {
        // The liveness test must come first, since it only compares pointers; reading the id of a
        // deleted child would touch freed memory.
        if (!isLive(child) || child->Id() != id) continue;
        if (!child->DestroyMarked()) {
            if (child->IsDue()) child->Fire();
            child->Update();
            // The mark is tested again because the callback or the end of the last repetition may
            // have set it. Such a child is removed in this same pass, while one marked beforehand
            // is removed without firing.
            if (!child->DestroyMarked()) continue;
        }
        RemoveChild(child);
    }
}

CTimeSource* CTimeSource::FindById(int32_t id) {
    if (m_id == id) return this;
    for (CConfigurableTimeSource* child : m_children)
        if (CTimeSource* found = child->FindById(id)) return found;
    return nullptr;
}

CStatefulTimeSource::CStatefulTimeSource(int32_t id) : CTimeSource(id) { m_kind = TS_KIND_STATEFUL_ROOT; }

void CStatefulTimeSource::Start() {
    m_state = TS_STATE_ACTIVE;
    // Unlike Resume, which wakes only paused sources, this makes every descendant active,
    // including stopped ones and those not yet started.
    for (CConfigurableTimeSource* child : m_children) child->SetStateTree(TS_STATE_ACTIVE);
}

void CStatefulTimeSource::Pause() {
    if (m_state == TS_STATE_ACTIVE) m_state = TS_STATE_PAUSED;
    // Children are paused whatever the root's own state, and each changes only if it was active,
    // so stopped and initial sources stay as they are.
    for (CConfigurableTimeSource* child : m_children) child->Pause();
}

void CStatefulTimeSource::Resume() {
    if (m_state == TS_STATE_PAUSED) m_state = TS_STATE_ACTIVE;
    for (CConfigurableTimeSource* child : m_children) child->Resume();
}

CTimeSource* TimeSource_Root(int32_t id) {
    TimeSourceRoots& roots = Roots();
    switch (id) {
    case kTimeSourceRootReal:
        return &roots.real;
    case kTimeSourceRootGame:
        return &roots.game;
    case kTimeSourceRootCallLater:
        return &roots.callLater;
    default:
        return nullptr;
    }
}

CStatefulTimeSource* TimeSource_GameRoot() { return &Roots().game; }

void TimeSource_ResetTree() {
    TimeSourceRoots& roots = Roots();
    for (CTimeSource* root : {static_cast<CTimeSource*>(&roots.real), static_cast<CTimeSource*>(&roots.game),
                              &roots.callLater}) {
        root->Destroy(root);
        // Runs after the children are gone, so the old delta is zeroed without reaching any
        // source.
        root->PropagateTime();  // drops what was pending
    }
    roots.game.Start();
    Shell_State().nextTimeSourceId = kTimeSourceRootCallLater + 1;
}
