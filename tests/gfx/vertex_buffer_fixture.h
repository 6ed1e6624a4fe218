#pragma once
// The vertex-buffer and vertex-format built-ins on the null display, with helpers that make
// formats, buffers and byte buffers and read a buffer's bytes back.
#include "runner/gfx/vertex_buffer.h"
#include "tests/gfx/gfx3d_builtins_fixture.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace vhgfx {

LocalValue Ref(uint32_t type, int32_t index);

class VertexBufferTest : public BuiltinCallTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A finished format from the named adders ("position", "colour", ...): its reference.
    static LocalValue Format(std::initializer_list<const char*> adders);
    static int32_t FormatId(const LocalValue& format) { return int32_t(format.get()->i64); }
    // vertex_create_buffer's reference, and its record.
    static LocalValue NewBuffer();
    static VertexBuffer* Record(const LocalValue& ref) { return VertexBuffer_Get(int32_t(ref.get()->i64)); }
    // A byte buffer of the kind holding the bytes (used size = their count): its reference.
    static LocalValue ByteBuffer(const std::vector<uint8_t>& bytes, int kind, int size = -1);
    // The 32-bit word at a byte offset of a vertex buffer.
    static uint32_t Word(const LocalValue& ref, uint32_t offset);
    static float Float(const LocalValue& ref, uint32_t offset);
};

}  // namespace vhgfx
