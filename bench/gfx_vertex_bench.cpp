// Script-built geometry: vertices written through the call gate with the checked writers
// (argument 0) and the release writers (argument 1).
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/gfx/vertex_buffer.h"
#include "runner/gfx/vertex_builtins.h"
#include "runner/gfx/vertex_format.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Scans the table linearly by name and gives -1 when the name is absent. The benchmark does these
// searches before its loop, so they are not timed.
int IndexOf(const char* name) {
    for (int i = 0; i < Builtin_Count(); ++i)
        if (std::strcmp(Builtin_EntryAt(i)->name, name) == 0) return i;
    return -1;
}

RValue Number(double d) {
    RValue v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return v;
}

void BM_VertexWriters(benchmark::State& state) {
    // The table is emptied first, so it holds just what the vertex functions register.
    Builtin_FreeTable();
    VertexFunctions_Init();
    VertexBuffer_SetReleaseMode(state.range(0) != 0);
    // The format lists position, colour, then texture coordinate, and the loop writes each vertex
    // in that same order.
    VertexFormatFn_Begin(0);
    VertexFormatFn_Add(VertexFormatAdd::Position);
    VertexFormatFn_Add(VertexFormatAdd::Colour);
    VertexFormatFn_Add(VertexFormatAdd::Texcoord);
    const int32_t format = VertexFormatFn_End();
    // Buffer and format ids are wrapped as number values, because arguments go through the gate as
    // values.
    RValue buffer = Number(VertexBuffer_Create(kVertexBufferDefaultSize));
    RValue f = Number(format), x = Number(10), y = Number(20), colour = Number(0xFFFFFF), alpha = Number(1);
    RValue* begin[] = {&buffer, &f};
    RValue* position[] = {&buffer, &x, &y};
    RValue* col[] = {&buffer, &colour, &alpha};
    const int iBegin = IndexOf("vertex_begin"), iEnd = IndexOf("vertex_end"), iPosition = IndexOf("vertex_position"),
              iColour = IndexOf("vertex_colour"), iTexcoord = IndexOf("vertex_texcoord");
    RValue result{};
    result.kind = KIND_UNDEFINED;
    for (auto _ : state) {
        Builtin_CallByIndex(nullptr, nullptr, &result, 2, iBegin, begin);
        for (int i = 0; i < 1000; ++i) {
            Builtin_CallByIndex(nullptr, nullptr, &result, 3, iPosition, position);
            Builtin_CallByIndex(nullptr, nullptr, &result, 3, iColour, col);
            // The texture coordinate call borrows the position arguments, so it writes 10 and 20;
            // the numbers do not matter to the timing.
            Builtin_CallByIndex(nullptr, nullptr, &result, 3, iTexcoord, position);
        }
        // The begin arguments are reused with a count of 1, so only the buffer is passed.
        Builtin_CallByIndex(nullptr, nullptr, &result, 1, iEnd, begin);
    }
    // An item is one vertex, which is three calls through the gate; a full turn makes 3002 calls
    // with the begin and end.
    state.SetItemsProcessed(state.iterations() * 1000);
    // Release mode is global, so it is put back to checked before the buffers, formats and table
    // are dropped.
    VertexBuffer_SetReleaseMode(false);
    VertexBuffer_DeleteAll();
    VertexFormat_DeleteAll();
    Builtin_FreeTable();
}
BENCHMARK(BM_VertexWriters)->Arg(0)->Arg(1);

}  // namespace
