#pragma once
// Argument and result helpers shared by the vertex-buffer built-ins.
#include <cstdint>

#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"

#define VERTEX_HANDLER(name)                                                                         \
    void name([[maybe_unused]] RValue* result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, \
              [[maybe_unused]] RValue* args)

// A "vertex_buffer", "vertex_format" or "buffer" argument: the reference's index, or a plain
// number; other reference types and structs raise the reader's type error and give -1.
int32_t VertexArg_Buffer(const RValue* args, int argc, int i);
int32_t VertexArg_Format(const RValue* args, int argc, int i);
int32_t VertexArg_ByteBuffer(const RValue* args, int argc, int i);
// result becomes a "vertex_buffer" reference to index.
void VertexResult_SetRef(RValue* result, int32_t index);

// The writers and the other hot built-ins, checked and release forms (vertex_builtins_writers.cpp,
// vertex_builtins_draw.cpp).
VERTEX_HANDLER(F_VertexPosition);
VERTEX_HANDLER(F_VertexPosition3d);
VERTEX_HANDLER(F_VertexColour);
VERTEX_HANDLER(F_VertexArgb);
VERTEX_HANDLER(F_VertexTexcoord);
VERTEX_HANDLER(F_VertexNormal);
VERTEX_HANDLER(F_VertexFloat1);
VERTEX_HANDLER(F_VertexFloat2);
VERTEX_HANDLER(F_VertexFloat3);
VERTEX_HANDLER(F_VertexFloat4);
VERTEX_HANDLER(F_VertexUbyte4);
VERTEX_HANDLER(F_VertexPositionRelease);
VERTEX_HANDLER(F_VertexPosition3dRelease);
VERTEX_HANDLER(F_VertexColourRelease);
VERTEX_HANDLER(F_VertexArgbRelease);
VERTEX_HANDLER(F_VertexTexcoordRelease);
VERTEX_HANDLER(F_VertexNormalRelease);
VERTEX_HANDLER(F_VertexFloat1Release);
VERTEX_HANDLER(F_VertexFloat2Release);
VERTEX_HANDLER(F_VertexFloat3Release);
VERTEX_HANDLER(F_VertexFloat4Release);
VERTEX_HANDLER(F_VertexUbyte4Release);
VERTEX_HANDLER(F_VertexSubmit);
VERTEX_HANDLER(F_VertexSubmitExt);
VERTEX_HANDLER(F_VertexFreeze);
VERTEX_HANDLER(F_VertexSubmitRelease);
VERTEX_HANDLER(F_VertexSubmitExtRelease);
VERTEX_HANDLER(F_VertexFreezeRelease);
// The copies (vertex_copy.cpp).
VERTEX_HANDLER(F_VertexCreateBufferFromBuffer);
VERTEX_HANDLER(F_VertexCreateBufferFromBufferExt);
VERTEX_HANDLER(F_VertexUpdateBufferFromBuffer);
VERTEX_HANDLER(F_VertexUpdateBufferFromVertex);
