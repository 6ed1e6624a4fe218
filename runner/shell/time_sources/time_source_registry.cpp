/*
 * Maps script ids to sources in the time-source tree and runs the script operations on them. An
 * operation looks its id up, prints a console line when the id is unknown, checks the source's
 * kind where that matters, and then calls the source or its parent. The map holds bare pointers
 * while parents in the tree destroy the nodes, so an id has to leave the map before its source
 * goes. Call-later sources stay out of the map and are found by searching their root's subtree.
 */
#include "runner/shell/time_sources/time_source_registry.h"

#include <unordered_map>

#include "runner/shell/time_sources/time_source.h"
#include "runner/shell/time_sources/time_source_configurable.h"
#include "runner/core/base/console.h"

namespace {
using Registry = std::unordered_map<int32_t, CTimeSource*>;

// Built on first use and never deleted, so the map stays usable while other static objects are
// destroyed at exit. The call-later root is not entered, so its id is not found here.
Registry& Sources() {
    static Registry* registry = new Registry{{kTimeSourceRootReal, TimeSource_Root(kTimeSourceRootReal)},
                                             {kTimeSourceRootGame, TimeSource_Root(kTimeSourceRootGame)}};
    return *registry;
}

void PrintIndexError(int32_t id) {
    Console_PrintfDebug("Error: Index %d does not correspond to an existing time source\n", id);
}

// The registered source, or null after the index line.
CTimeSource* Lookup(int32_t id) {
    CTimeSource* source = TimeSourceRegistry_Find(id);
    if (!source) PrintIndexError(id);
    return source;
}

bool IsConfigurable(const CTimeSource* source) {
    return source->Kind() == TS_KIND_CONFIGURABLE || source->Kind() == TS_KIND_SELF_DESTRUCTING;
}

// The registered configurable source; null after the index line or the given built-in line.
CConfigurableTimeSource* LookupConfigurable(int32_t id, const char* builtinLine) {
    CTimeSource* source = Lookup(id);
    if (!source) return nullptr;
    if (!IsConfigurable(source)) {
        if (builtinLine) Console_PrintfDebug("%s", builtinLine);
        return nullptr;
    }
    // The cast relies on the kind check above: both kinds that IsConfigurable accepts are handled
    // as CConfigurableTimeSource.
    return static_cast<CConfigurableTimeSource*>(source);
}

constexpr const char* kBuiltinDestroyLine = "Error: Cannot destroy a built-in time source\n";
constexpr const char* kStatelessLine = "Error: Cannot change the state of a stateless built-in time source\n";
constexpr const char* kResetLine = "Error: Cannot reset a built-in time source\n";

// Erases the source and its whole subtree from the map, since the children go with their parent.
// The entries of the two registered roots are kept, though the walk still covers their children.
// Erasing an id that was never registered does nothing.
void Unregister(CTimeSource* source) {
    if (source->Id() != kTimeSourceRootReal && source->Id() != kTimeSourceRootGame) Sources().erase(source->Id());
    for (CTimeSource* child : source->Children()) Unregister(child);
}

// A source whose callback (or one in its subtree) is running is only marked; the update deletes it.
void DeleteOrMark(CTimeSource* source) {
    if (source->FindInCallback()) source->MarkForDestroy(true);
    else source->GetParent()->Destroy(source);
}

// Creation errors are raised by the configuration; the line tells the console why nothing was made.
template <class Make>
CConfigurableTimeSource* CreateOrReport(Make make) {
    try {
        return make();
    } catch (...) {
        Console_PrintfDebug("Error: Failed to create the time source\n");
        // Thrown on after the console line, so the caller never reaches the step that stores or
        // returns an id.
        throw;
    }
}

// A getter of configurable sources: -1 for other kinds or an unknown id.
template <class T, class Get>
T Query(int32_t id, Get get) {
    // The null line keeps the getters quiet for built-in sources; only an unknown id prints
    // something.
    CConfigurableTimeSource* source = LookupConfigurable(id, nullptr);
    return source ? T(get(source)) : T(-1);
}

// Start, pause and resume: the game root or a configurable source.
template <class OnRoot, class OnSource>
void ChangeState(int32_t id, OnRoot onRoot, OnSource onSource) {
    CTimeSource* source = Lookup(id);
    if (!source) return;
    // The kinds are told apart before the casts. A self-destructing source matches neither test
    // and gets the stateless line, although IsConfigurable accepts it.
    if (source->Kind() == TS_KIND_STATEFUL_ROOT) onRoot(static_cast<CStatefulTimeSource*>(source));
    else if (source->Kind() == TS_KIND_CONFIGURABLE) onSource(static_cast<CConfigurableTimeSource*>(source));
    else Console_PrintfDebug("%s", kStatelessLine);
}
}  // namespace

CTimeSource* TimeSourceRegistry_Find(int32_t id) {
    auto it = Sources().find(id);
    return it == Sources().end() ? nullptr : it->second;
}

int32_t TimeSourceRegistry_Size() { return int32_t(Sources().size()); }

void TimeSources_Reset() {
    // The map still points at the old sources after this call, so no lookup may come between it
    // and the clear below.
    TimeSource_ResetTree();
    Registry& registry = Sources();
    registry.clear();
    registry[kTimeSourceRootReal] = TimeSource_Root(kTimeSourceRootReal);
    registry[kTimeSourceRootGame] = TimeSource_Root(kTimeSourceRootGame);
}

int32_t TimeSource_Create(int32_t parent, double period, int32_t units, const RValue* callback, const RValue* args,
                          int64_t repetitions, int32_t expiry) {
    // The parent must be registered, so a source cannot be created under the call-later root
    // through this function.
    CTimeSource* owner = Lookup(parent);
    if (!owner) return -1;
    CConfigurableTimeSource* source =
        CreateOrReport([&] { return owner->CreateChild(period, units, callback, args, repetitions, expiry); });
    Sources()[source->Id()] = source;
    return source->Id();
}

void TimeSource_Destroy(int32_t id) {
    CConfigurableTimeSource* source = LookupConfigurable(id, kBuiltinDestroyLine);
    if (!source) return;
    if (!source->Children().empty()) {
        Console_PrintfDebug("Error: Cannot destroy the time source (index %d) until its children have been destroyed\n", id);
        return;
    }
    // The id goes at once, even when destruction is put off, so scripts stop finding the source
    // while its callback finishes. The pointer stays usable below because the map does not own it.
    Sources().erase(id);
    // Testing the source's own callback is enough here, as the check above has ruled out children;
    // DeleteOrMark has to search the subtree.
    if (source->InCallback()) source->MarkForDestroy(false);
    else source->GetParent()->Destroy(source);
}

void TimeSource_DestroyTree(int32_t id) {
    CTimeSource* source = Lookup(id);
    if (!source) return;
    // Must come before the deletion, because it reads the ids and children of nodes that may be
    // gone afterwards.
    Unregister(source);
    DeleteOrMark(source);
}

// Goes through Lookup, so asking about an unknown id also prints the index line.
bool TimeSource_Exists(int32_t id) { return Lookup(id) != nullptr; }

bool TimeSource_GetChildren(int32_t id, std::vector<int32_t>* out) {
    CTimeSource* source = Lookup(id);
    if (!source) return false;
    // Cleared only once the id is known, so a false result leaves the caller's list as it was.
    out->clear();
    for (CTimeSource* child : source->Children()) out->push_back(child->Id());
    return true;
}

int32_t TimeSource_GetParent(int32_t id) {
    return Query<int32_t>(id, [](CConfigurableTimeSource* s) { return s->GetParent()->Id(); });
}
double TimeSource_GetPeriod(int32_t id) {
    return Query<double>(id, [](CConfigurableTimeSource* s) { return s->PeriodInUnits(); });
}
int64_t TimeSource_GetRepsCompleted(int32_t id) {
    return Query<int64_t>(id, [](CConfigurableTimeSource* s) { return s->RepetitionsCompleted(); });
}
int64_t TimeSource_GetRepsRemaining(int32_t id) {
    return Query<int64_t>(id, [](CConfigurableTimeSource* s) { return s->RepetitionsRemaining(); });
}
int32_t TimeSource_GetUnits(int32_t id) {
    return Query<int32_t>(id, [](CConfigurableTimeSource* s) { return s->Units(); });
}
double TimeSource_GetTimeRemaining(int32_t id) {
    return Query<double>(id, [](CConfigurableTimeSource* s) { return s->TimeRemainingInUnits(); });
}

int32_t TimeSource_GetState(int32_t id) {
    CTimeSource* source = Lookup(id);
    if (!source) return -1;
    if (source->Kind() == TS_KIND_STATEFUL_ROOT) return static_cast<CStatefulTimeSource*>(source)->State();
    if (source->Kind() == TS_KIND_CONFIGURABLE) return static_cast<CConfigurableTimeSource*>(source)->State();
    // Reached by the stateless real root and by self-destructing sources, without a console line.
    return -1;
}

void TimeSource_Start(int32_t id) {
    ChangeState(id, [](CStatefulTimeSource* root) { root->Start(); }, [](CConfigurableTimeSource* s) { s->Start(); });
}

void TimeSource_Pause(int32_t id) {
    ChangeState(id, [](CStatefulTimeSource* root) { root->Pause(); }, [](CConfigurableTimeSource* s) { s->Pause(); });
}

void TimeSource_Resume(int32_t id) {
    ChangeState(id, [](CStatefulTimeSource* root) { root->Resume(); }, [](CConfigurableTimeSource* s) { s->Resume(); });
}

void TimeSource_Stop(int32_t id) {
    if (CConfigurableTimeSource* source = LookupConfigurable(id, "Error: Cannot stop a built-in time source\n"))
        source->Stop();
}

void TimeSource_Reset(int32_t id) {
    if (CConfigurableTimeSource* source = LookupConfigurable(id, kResetLine)) source->Reset();
}

void TimeSource_Reconfigure(int32_t id, double period, int32_t units, const RValue* callback, const RValue* args,
                            int64_t repetitions, int32_t expiry) {
    if (CConfigurableTimeSource* source = LookupConfigurable(id, kResetLine))
        source->Configure(period, units, callback, args, repetitions, expiry);
}

// The new source is not put in the map: its id works with TimeSource_Cancel but not with
// operations that start from Lookup.
int32_t TimeSource_CallLater(double period, int32_t units, const RValue* callback, bool loop) {
    CTimeSource* root = TimeSource_Root(kTimeSourceRootCallLater);
    return CreateOrReport([&] { return root->CreateSelfDestructingChild(period, units, callback, loop); })->Id();
}

void TimeSource_Cancel(int32_t id) {
    CTimeSource* source = TimeSource_Root(kTimeSourceRootCallLater)->FindById(id);
    if (!source) {
        PrintIndexError(id);
        return;
    }
    if (!IsConfigurable(source)) {
        Console_PrintfDebug("%s", kBuiltinDestroyLine);
        return;
    }
    DeleteOrMark(source);
}

int32_t TimeSource_Count() {
    // The map always holds its two roots, so 2 is taken off: one call-later child and three
    // created sources give 1 + 5 - 2 = 4.
    return int32_t(TimeSource_Root(kTimeSourceRootCallLater)->Children().size()) + TimeSourceRegistry_Size() - 2;
}
