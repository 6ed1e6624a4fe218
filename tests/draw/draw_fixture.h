#pragma once
// Draw built-ins called by name through the call gate over the "Graphic.." table, on the null
// display, with the shapes' vertices captured as they leave the drawing area (kind, texture,
// layout and the vertices) instead of going to the batcher.
#include "runner/draw/draw_batch.h"
#include "tests/gfx/batcher_fixture.h"
#include "tests/gfx/gfx3d_builtins_fixture.h"

#include <cstring>
#include <deque>
#include <vector>

namespace vhdraw {

using vhgfx::CallResult;
using vhgfx::Num;

// One allocation a routine made.
struct Emitted {
    int kind;
    GRTexture* texture;
    int layout;
    int count;
    std::vector<uint8_t> bytes;
    template <class V>
    V At(int i) const {
        V v;
        std::memcpy(&v, bytes.data() + sizeof(V) * size_t(i), sizeof(V));
        return v;
    }
    DrawVertex16 V16(int i) const { return At<DrawVertex16>(i); }
    DrawVertex24 V24(int i) const { return At<DrawVertex24>(i); }
};

class DrawTest : public vhgfx::BuiltinCallTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // What the calls since the last Take emitted, oldest first.
    std::vector<Emitted> Take();
    // Sends the drawing area's vertices to the real batcher instead of capturing them.
    void UseBatcher();
};

LocalValue Undefined();

// The "Graphic.." and camera built-ins on the GL device under the offscreen driver, inside an open
// frame, with the frame camera made as the game data load makes it and no surface left behind.
class DrawGlTest : public vhgfx::GlDisplayTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace vhdraw
