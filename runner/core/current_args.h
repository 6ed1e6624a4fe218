#pragma once
// The running function's arguments installed for a scope (the call paths that run bytecode).
#include "runner/core/core_state.h"

// Saves the current-arguments state and installs (count, args); restores it on scope exit.
class CurrentArgsScope {
public:
    CurrentArgsScope(int count, RValue* args) : m_count(g_Core.exec.currentArgCount), m_args(g_Core.exec.currentArgs) {
        g_Core.exec.currentArgCount = count;
        g_Core.exec.currentArgs = args;
    }
    CurrentArgsScope(const CurrentArgsScope&) = delete;
    CurrentArgsScope& operator=(const CurrentArgsScope&) = delete;
    ~CurrentArgsScope() {
        g_Core.exec.currentArgCount = m_count;
        g_Core.exec.currentArgs = m_args;
    }

private:
    int m_count;     // the argument count to restore
    RValue* m_args;  // the argument array to restore
};
