#pragma once
// RAII for hand-written engine and game code: a local value released on scope exit and while an
// engine exception unwinds through the frame.
#include "runner/core/rvalue.h"

class LocalValue {
public:
    // Starts unset.
    LocalValue() { RValue_InitUnset(&m_value); }
    // A copy of v with its own reference.
    explicit LocalValue(const RValue& v) { RValue_CopyInit(&m_value, &v); }
    LocalValue(const LocalValue& other) { RValue_CopyInit(&m_value, &other.m_value); }
    LocalValue& operator=(const LocalValue& other) {
        RValue_Assign(&m_value, &other.m_value);
        return *this;
    }
    LocalValue& operator=(const RValue& v) {
        RValue_Assign(&m_value, &v);
        return *this;
    }
    ~LocalValue() { RValue_Destroy(&m_value); }

    RValue* operator->() { return &m_value; }
    RValue* get() { return &m_value; }
    const RValue* get() const { return &m_value; }
    RValue& operator*() { return m_value; }

private:
    RValue m_value{};  // flags start clear
};
