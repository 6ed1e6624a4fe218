#pragma once
// A fixture for the time-source tests: an empty tree, the Time category registered after the math
// one, a native callback that records which source fired it, and frames fed by hand.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "runner/builtins/time_builtins.h"
#include "runner/shell/time_sources/time_source.h"
#include "runner/shell/time_sources/time_source_configurable.h"
#include "runner/shell/time_sources/time_source_registry.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/js_object.h"
#include "runner/core/method_invoke.h"
#include "tests/builtins/math_test_util.h"
#include "tests/support/console_capture.h"

namespace tstest {

struct Fired {
    int32_t source;  // the source whose callback ran
    int argc;
    double firstArg;  // 0 without arguments
};
inline std::vector<Fired> g_calls;
// Run inside every callback (after it is recorded) when set.
inline std::function<void()> g_during;

inline CConfigurableTimeSource* Running() {
    for (int32_t root : {kTimeSourceRootReal, kTimeSourceRootGame, kTimeSourceRootCallLater})
        if (CConfigurableTimeSource* s = TimeSource_Root(root)->FindInCallback()) return s;
    return nullptr;
}

inline void Record(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    CConfigurableTimeSource* s = Running();
    g_calls.push_back({s ? s->Id() : -1, argc, argc > 0 && RValue_Kind(&args[0]) == KIND_NUMBER ? args[0].real : 0});
    if (g_during) g_during();
}

inline int CallsOf(int32_t source) {
    int n = 0;
    for (const Fired& c : g_calls) n += c.source == source;
    return n;
}

class TimeSources : public mathtest::MathBuiltins {
protected:
    void SetUp() override {
        MathBuiltins::SetUp();
        GC_InitGlobals();
        TimeSources_Reset();
        TimeFunctions_Init();
        g_calls.clear();
        g_during = nullptr;
        RValue_InitObject(&m_fn, JS_CreateFunction(Record, 0, false));
        m_fn.flags = 0;
        GC_AddRoot(m_fn.obj);
    }
    void TearDown() override {
        g_during = nullptr;
        TimeSources_Reset();
        GC_RemoveRoot(m_fn.obj);
        MathBuiltins::TearDown();
    }

    const RValue* Fn() const { return &m_fn; }
    // One loop iteration and its update: real and game time in seconds.
    static void Frame(double realSeconds, double gameSeconds) {
        TimeSource_AddRealTime(int64_t(realSeconds * 1000000));
        HandleTimeSources(int64_t(gameSeconds * 1000000));
    }
    static void Frame(double seconds) { Frame(seconds, seconds); }
    // A registered source under parent (state 0).
    int32_t Make(int32_t parent, double period, int32_t units = TS_UNITS_SECONDS, int64_t reps = 1) {
        return TimeSource_Create(parent, period, units, Fn(), nullptr, reps, 1);
    }
    static CConfigurableTimeSource* Source(int32_t id) {
        CTimeSource* s = TimeSourceRegistry_Find(id);
        if (!s) s = TimeSource_Root(kTimeSourceRootCallLater)->FindById(id);
        return s && s->Kind() >= TS_KIND_CONFIGURABLE ? static_cast<CConfigurableTimeSource*>(s) : nullptr;
    }

    vhtest::ConsoleCapture m_console;

private:
    RValue m_fn{};
};

}  // namespace tstest
