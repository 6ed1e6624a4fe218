#pragma once
// The script side of the time-source tree: ids registered for game code, and the operations the
// time_source_* built-ins run on them. Misuse is a console line and an empty result (-1, false or
// nothing); configuration errors are raised. Root 2 and the call_later sources are not registered.
#include <cstdint>
#include <vector>

#include "runner/core/rvalue.h"

class CTimeSource;

// The registered source with that id, or null (no console line).
CTimeSource* TimeSourceRegistry_Find(int32_t id);
int32_t TimeSourceRegistry_Size();
// Empties the tree under every root and the registry back to {0: root 0, 1: root 1}; ids restart
// at 3. Game end and restart call it before the collector releases its globals, which would free
// the callback proxies under the sources' feet.
void TimeSources_Reset();

// The new source's id, or -1. args may be null (no argument array).
int32_t TimeSource_Create(int32_t parent, double period, int32_t units, const RValue* callback, const RValue* args,
                          int64_t repetitions, int32_t expiry);
void TimeSource_Destroy(int32_t id);
void TimeSource_DestroyTree(int32_t id);
bool TimeSource_Exists(int32_t id);
// The children's ids in child order; false when the id is not registered.
bool TimeSource_GetChildren(int32_t id, std::vector<int32_t>* out);
// The getters give -1 when there is nothing to report.
int32_t TimeSource_GetParent(int32_t id);
double TimeSource_GetPeriod(int32_t id);
int64_t TimeSource_GetRepsCompleted(int32_t id);
int64_t TimeSource_GetRepsRemaining(int32_t id);
int32_t TimeSource_GetUnits(int32_t id);
double TimeSource_GetTimeRemaining(int32_t id);
int32_t TimeSource_GetState(int32_t id);
void TimeSource_Start(int32_t id);
void TimeSource_Pause(int32_t id);
void TimeSource_Resume(int32_t id);
void TimeSource_Stop(int32_t id);
void TimeSource_Reset(int32_t id);
void TimeSource_Reconfigure(int32_t id, double period, int32_t units, const RValue* callback, const RValue* args,
                            int64_t repetitions, int32_t expiry);
// A running self-destructing source under root 2; its id, or -1.
int32_t TimeSource_CallLater(double period, int32_t units, const RValue* callback, bool loop);
// Searched in root 2's subtree, not in the registry.
void TimeSource_Cancel(int32_t id);
// Children of root 2 + registry size - 2.
int32_t TimeSource_Count();
