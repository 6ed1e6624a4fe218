/*
 * Builds the state that vertex buffer tests need and reads the results back. SetUp registers the
 * format and vertex built-ins, so Format and NewBuffer, which go through Call, work only after it
 * has run. They and ByteBuffer return references that a test passes on to other built-ins, while
 * Word and Float look at the stored bytes through the buffer's record.
 */
#include "tests/gfx/vertex_buffer_fixture.h"

#include "runner/gfx/batcher.h"
#include "runner/gfx/vertex_builtins.h"
#include "runner/gfx/vertex_format.h"
#include "runner/gfx/vertex_format_builtins.h"
#include "runner/core/buffers/buffer_table.h"

#include <string>

namespace vhgfx {

LocalValue Ref(uint32_t type, int32_t index) {
    RValue v{};
    // The type sits in the high 32 bits and the index in the low 32. Casting the index to uint32_t
    // first keeps a negative one from sign-extending over the type.
    v.i64 = static_cast<int64_t>((uint64_t(type) << 32) | uint32_t(index));
    v.kind = KIND_REF;
    return LocalValue(v);
}

void VertexBufferTest::SetUp() {
    BuiltinCallTest::SetUp();
    VertexFormat_DeleteAll();
    VertexFormat_ResetSequenceForTest();
    VertexFormatFunctions_Init();
    VertexFunctions_Init();
}

void VertexBufferTest::TearDown() {
    Vertices_SetAllocForTest(nullptr);
    VertexBuffer_DeleteAll();
    Buffers_FreeAll();
    VertexFormat_DeleteAll();
    BuiltinCallTest::TearDown();
}

LocalValue VertexBufferTest::Format(std::initializer_list<const char*> adders) {
    Call("vertex_format_begin");
    for (const char* a : adders) EXPECT_EQ(Call((std::string("vertex_format_add_") + a).c_str()).error, "") << a;
    CallResult end = Call("vertex_format_end");
    EXPECT_EQ(end.error, "");
    return LocalValue(*end.value.get());
}

LocalValue VertexBufferTest::NewBuffer() {
    CallResult r = Call("vertex_create_buffer");
    EXPECT_EQ(RValue_Kind(r.value.get()), uint32_t(KIND_REF));
    return LocalValue(*r.value.get());
}

LocalValue VertexBufferTest::ByteBuffer(const std::vector<uint8_t>& bytes, int kind, int size) {
    // A negative size means exactly as many bytes as were given.
    const int index = Buffer_Create(size < 0 ? int(bytes.size()) : size, kind, 1);
    IBuffer* b = Buffer_Lookup(index);
    EXPECT_NE(b, nullptr);
    if (b && !bytes.empty()) {
        std::memcpy(b->m_pData, bytes.data(), bytes.size());
        b->NoteUsed(int64_t(bytes.size()));
    }
    return Ref(0x8000001, index);
}

uint32_t VertexBufferTest::Word(const LocalValue& ref, uint32_t offset) {
    const VertexBuffer* b = Record(ref);
    uint32_t w = 0xDEADBEEF;
    // A word that cannot be read in full comes back as 0xDEADBEEF, so a comparison fails visibly
    // instead of reading past the buffer.
    if (b && b->bytes && offset + 4 <= b->capacity) std::memcpy(&w, b->bytes + offset, 4);
    return w;
}

float VertexBufferTest::Float(const LocalValue& ref, uint32_t offset) {
    const uint32_t w = Word(ref, offset);
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

}  // namespace vhgfx
