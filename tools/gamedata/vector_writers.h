#pragma once
// The shape data of a vector sprite record, written as the runner reads it
// (runner/assets/vector_load.cpp gives the layout). Coordinates are written as given: shape vertices,
// matrices and bounds in twentieths of a pixel.
#include <array>
#include <cstdint>
#include <vector>

struct VectorFillWrite {
    int32_t type = 1;  // 1 solid, 2 gradient, 3 bitmap, others written as the type alone
    uint32_t colour = 0;
    int32_t gradientKind = 0, tpe = -1;
    std::vector<std::array<uint32_t, 2>> records;  // {ratio, colour}
    int32_t bitmapMode = 0, bitmapId = 0;
    std::array<float, 6> matrix{1, 0, 0, 0, 1, 0};
};

struct VectorPartWrite {
    int32_t fill = -1, stroke = -1;
    std::vector<float> verts, strokeVerts, offsets, strokeOffsets;  // x, y pairs
    std::vector<uint16_t> pairs, tris, strokeTris, edges, strokeEdges;
};

struct VectorSubshapeWrite {
    std::vector<VectorFillWrite> fills;
    std::vector<uint32_t> strokes;
    std::vector<VectorPartWrite> parts;
};

struct VectorItemWrite {
    int32_t kind = 1, id = 0;
    std::vector<VectorSubshapeWrite> subshapes;
    // Bitmap: a PNG (versions below 8) or a page entry of the sprite (8 and up).
    int32_t width = 0, height = 0, tpe = -1;
    std::vector<uint8_t> png;
};

struct VectorObjectWrite {
    int32_t kind = 1, item = 0, depth = 1, clipDepth = 0;
    std::array<int32_t, 4> mul{256, 256, 256, 256}, add{};  // in the stored order m0..m3, a0..a3
    std::array<int32_t, 4> bounds{};                           // left, right, top, bottom
    std::array<float, 6> matrix{1, 0, 0, 0, 1, 0};
};

struct VectorFrameWrite {
    std::array<int32_t, 4> bounds{};
    std::vector<VectorObjectWrite> objects;
};

struct VectorWrite {
    int32_t version = 6;
    std::vector<uint8_t> prefix;
    std::vector<VectorItemWrite> items;
    std::array<int32_t, 4> bounds{};  // left, right, top, bottom
    int32_t width = 0, height = 0;    // kept in the timeline header
    std::vector<VectorFrameWrite> frames;
    std::vector<std::vector<uint8_t>> masks;  // run-length streams
};

// The bytes of the shape data (header word through masks).
std::vector<uint8_t> GameData_VectorBytes(const VectorWrite& v);
