#pragma once
// Reads back what the status reply of a debugger gets: the drained event messages and counted strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/buffers/ibuffer.h"
#include "runner/core/debug/event_messages.h"

namespace vhtest {

struct EventMessageRead {
    int kind;
    std::string text;
};

inline double ReadTyped(IBuffer* b, int type) {
    RValue v{};
    EXPECT_EQ(b->Read(type, &v), kBufferOk);
    return v.real;
}

// A counted string: u32 length with its NUL, then the bytes and the NUL.
inline std::string ReadCounted(IBuffer* b) {
    const auto length = uint32_t(ReadTyped(b, eBufferType_U32));
    if (length == 0) {
        ADD_FAILURE() << "a counted string holds at least its NUL";
        return {};
    }
    std::string text(length, '\0');
    EXPECT_EQ(b->ReadBytes(text.data(), length, 1), int64_t(length));
    EXPECT_EQ(text.back(), '\0');
    text.pop_back();
    return text;
}

// Drains the waiting messages into a reply and reads it back whole.
inline std::vector<EventMessageRead> DrainEventMessages() {
    IBuffer reply;
    Debug_WriteEventMessages(&reply);
    reply.Rewind();
    std::vector<EventMessageRead> out(size_t(ReadTyped(&reply, eBufferType_U16)));
    for (EventMessageRead& m : out) {
        m.kind = int(ReadTyped(&reply, eBufferType_U16));
        m.text = ReadCounted(&reply);
    }
    EXPECT_EQ(reply.BytesLeft(), 0);
    return out;
}

}  // namespace vhtest
