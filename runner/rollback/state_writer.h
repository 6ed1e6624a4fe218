#pragma once
// Writes managed instances and script values into a saved frame. Objects met more than once are
// written once and referred to by an id afterwards, so shared structs and arrays stay shared.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "runner/core/rvalue.h"

class CInstance;
class QBObjectBase;
struct IBuffer;

class StateWriter {
public:
    // Without saved ids (a value on its own) references to instances are written as they are.
    StateWriter() = default;
    // References to these instances are written as their positions in the list; to any other
    // instance as undefined.
    explicit StateWriter(const std::vector<int32_t>& savedIds);

    void WriteInstance(IBuffer* b, CInstance* instance);
    // self: the instance whose record is being written, or null.
    void WriteValue(IBuffer* b, CInstance* self, const RValue* value);

private:
    void WriteMembers(IBuffer* b, CInstance* self, const QBObjectBase* object);
    void WriteStruct(IBuffer* b, CInstance* self, const RValue* value);
    // True when the object is new here and its contents are to follow.
    bool WriteObjectRef(IBuffer* b, CInstance* self, const void* object);

    int32_t m_nextId = 0;  // the reference id the next new object takes
    // Object -> reference id: an object met again is written as a reference.
    std::unordered_map<const void*, int32_t> m_ids;
    std::map<int32_t, int32_t> m_positions;  // instance id -> position in the saved list
};
