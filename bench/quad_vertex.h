#pragma once
// The 24-byte vertex of the batcher ({u, v, colour, x, y, z}) and one white quad as two triangles,
// used by the batcher benchmark.
#include <cstdint>

namespace benchquad {

struct Vertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

inline void WriteQuad(Vertex* q, float x, float y, float size) {
    const uint32_t c = 0xFFFFFFFFu;
    q[0] = {0, 0, c, x, y, 0};
    q[1] = {1, 0, c, x + size, y, 0};
    q[2] = {0, 1, c, x, y + size, 0};
    q[3] = {1, 0, c, x + size, y, 0};
    q[4] = {1, 1, c, x + size, y + size, 0};
    q[5] = {0, 1, c, x, y + size, 0};
}

}  // namespace benchquad
