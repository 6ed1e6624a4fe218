// Fast byte buffers: single unsigned bytes only, reported by return values and never raised.
#include "runner/core/builtin_args.h"
#include "runner/core/buffers/ibuffer.h"

namespace {
void SetReal(RValue* out, double value) {
    // The old content of out is released before the fields are overwritten, so out must already
    // hold an initialised value.
    RValue_Destroy(out);
    out->flags = 0;
    out->real = value;
    out->kind = KIND_NUMBER;
}
}  // namespace

// Uses m_Position as it stands, without alignment, and neither grows nor wraps: at m_Size the
// result is kBufferFull.
int Buffer_Fast::Write(int type, const RValue* value) {
    if (type != eBufferType_U8) return kBufferFastBadType;
    if (m_Position < 0 || m_Position >= m_Size) return kBufferFull;
    NoteUsed(int64_t(m_Position) + 1);
    // The cast keeps the low eight bits, so 300 is stored as 44.
    m_pData[m_Position++] = uint8_t(Arg_GetInt32(value, 1, 0));
    return kBufferOk;
}

int Buffer_Fast::Read(int type, RValue* out) {
    // Set first, so that out is a real 0 on both failure returns.
    SetReal(out, 0);
    if (type != eBufferType_U8) return kBufferFastBadType;
    if (m_Position < 0 || m_Position >= m_Size) return kBufferFull;
    out->real = m_pData[m_Position++];
    return kBufferOk;
}

int Buffer_Fast::Peek(int offset, int type, RValue* out) {
    SetReal(out, 0);
    if (type == eBufferType_U8 && offset >= 0 && offset < m_Size) out->real = m_pData[offset];
    return kBufferOk;
}

int Buffer_Fast::Poke(int offset, int type, const RValue* value) {
    if (type == eBufferType_U8 && offset >= 0 && offset < m_Size) {
        NoteUsed(int64_t(offset) + 1);
        m_pData[offset] = uint8_t(Arg_GetInt32(value, 1, 0));
    }
    return kBufferOk;
}
