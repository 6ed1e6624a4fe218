/*
 * Builds number and string values, reads strings back, and ties a table buffer's lifetime to a
 * scope, so that tests can state inputs and expectations in one line.
 */
#pragma once
// Values and buffers for the system-service tests.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/buffers/buffer_table.h"

namespace systest {

inline RValue Num(double d) {
    RValue v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

inline LocalValue Str(const char* text) {
    LocalValue v;
    RValue_InitString(v.get(), text);
    v->flags = 0;
    return v;
}

// A wrong kind or a null string gives a fixed text, so a comparison fails with a readable message
// instead of a crash.
inline std::string TextOf(const RValue* v) {
    return RValue_Kind(v) == KIND_STRING && v->str ? RValueString_Text(v->str) : "<not a string>";
}

// Destroys the buffer at the end of the scope.
class TableBuffer {
public:
    TableBuffer(int size, int kind, int alignment = 1) : index(Buffer_Create(size, kind, alignment)) {}
    ~TableBuffer() { Buffer_Destroy(index); }
    TableBuffer(const TableBuffer&) = delete;
    TableBuffer& operator=(const TableBuffer&) = delete;
    // The buffer is looked up by index on each use, so no pointer is kept here.
    IBuffer* operator->() const { return Buffer_Lookup(index); }
    IBuffer* get() const { return Buffer_Lookup(index); }
    int index;
};

}  // namespace systest
