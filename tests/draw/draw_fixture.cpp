#include "tests/draw/draw_fixture.h"

#include "runner/core/draw_state.h"
#include "runner/draw/graphics_builtins.h"

namespace vhdraw {

namespace {
std::deque<Emitted> g_emitted;

void* Capture(int kind, GRTexture* texture, int layout, int n) {
    const size_t stride = layout == 16 ? 16 : 24;
    g_emitted.push_back({kind, texture, layout, n, std::vector<uint8_t>(stride * size_t(n))});
    return g_emitted.back().bytes.data();
}
}  // namespace

void DrawTest::SetUp() {
    BuiltinCallTest::SetUp();
    g_DrawState = DrawState{};
    Graphics_RegisterBuiltins();
    g_emitted.clear();
    DrawBatch_SetAllocForTest(Capture);
}

void DrawTest::TearDown() {
    DrawBatch_SetAllocForTest(nullptr);
    g_DrawState = DrawState{};
    BuiltinCallTest::TearDown();
}

std::vector<Emitted> DrawTest::Take() {
    std::vector<Emitted> out(g_emitted.begin(), g_emitted.end());
    g_emitted.clear();
    return out;
}

void DrawTest::UseBatcher() { DrawBatch_SetAllocForTest(nullptr); }

LocalValue Undefined() {
    LocalValue v;
    v->kind = KIND_UNDEFINED;
    return v;
}

}  // namespace vhdraw
