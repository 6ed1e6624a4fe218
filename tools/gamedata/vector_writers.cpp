/*
 * Flattens a VectorWrite into one byte vector: header and prefix, items, timeline header, frames,
 * then masks. GameData_VectorBytes walks the tree once, appending through a local Out and passing
 * the version down to Fill and Part, which add fields according to it. Nothing is patched
 * afterwards, so counts go out ahead of their data and the order of statements is the format.
 */
#include "tools/gamedata/vector_writers.h"

#include <cstring>

namespace {

class Out {
public:
    void U32(uint32_t v) {
        // Least significant byte first on any host: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float f) {
        uint32_t u;
        // Copies the bit pattern, where a cast would convert the value: 1.0f goes out as
        // 0x3F800000.
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void Floats(const std::vector<float>& v) {
        for (float f : v) F32(f);
    }
    void Shorts(const std::vector<uint16_t>& v) {
        // Each 16-bit value is widened to a full word, so these arrays need no padding after them.
        for (uint16_t s : v) U32(s);
    }
    void Raw(const std::vector<uint8_t>& v) { bytes.insert(bytes.end(), v.begin(), v.end()); }
    // Pads with zeros to a multiple of 4 counted from the start of the buffer: 5 bytes become 8,
    // and 8 stay 8.
    void Align() {
        while (bytes.size() % 4) bytes.push_back(0);
    }
    std::vector<uint8_t> bytes;
};

void Fill(Out& o, const VectorFillWrite& f, int32_t version) {
    o.I32(f.type);
    if (f.type == 1) {
        o.U32(f.colour);
    } else if (f.type == 2) {
        o.I32(f.gradientKind);
        if (version >= 8) o.I32(f.tpe);
        for (float m : f.matrix) o.F32(m);
        // Three zero words follow the six floats, so a matrix takes nine words here, as it does
        // for bitmap fills and objects.
        for (int i = 0; i < 3; ++i) o.U32(0);
        o.U32(uint32_t(f.records.size()));
        for (const auto& r : f.records) o.U32(r[0]), o.U32(r[1]);
    } else if (f.type == 3) {
        o.I32(f.bitmapMode);
        o.I32(f.bitmapId);
        for (float m : f.matrix) o.F32(m);
        for (int i = 0; i < 3; ++i) o.U32(0);
    }
}

void Part(Out& o, const VectorPartWrite& p, int32_t version) {
    o.U32(0);
    o.I32(p.fill);
    o.I32(p.stroke);
    // Counts are in elements, not stored values: 8 floats in verts count as 4, 6 indices in tris
    // as 2. The division drops a remainder but the arrays are written in full, so sizes must be
    // exact multiples or everything after them is misplaced.
    for (size_t n : {p.verts.size() / 2, p.pairs.size() / 2, p.tris.size() / 3, p.strokeVerts.size() / 2,
                     p.strokeTris.size() / 3})
        o.U32(uint32_t(n));
    // These version tests must match the ones on the data below, or counts and arrays disagree.
    if (version >= 5) o.U32(uint32_t(p.edges.size() / 2)), o.U32(uint32_t(p.offsets.size() / 2));
    if (version >= 6) o.U32(uint32_t(p.strokeEdges.size() / 2)), o.U32(uint32_t(p.strokeOffsets.size() / 2));
    o.Floats(p.verts);
    o.Shorts(p.pairs);
    o.Shorts(p.tris);
    o.Floats(p.strokeVerts);
    o.Shorts(p.strokeTris);
    if (version >= 5) o.Shorts(p.edges), o.Floats(p.offsets);
    if (version >= 6) o.Shorts(p.strokeEdges), o.Floats(p.strokeOffsets);
}

}  // namespace

std::vector<uint8_t> GameData_VectorBytes(const VectorWrite& v) {
    Out o;
    // Version 4 is written as a bare prefix length with no version word. Other versions set the
    // top bit and add the word: version 6 with a 3-byte prefix gives 0x80000003, then 6, and the
    // prefix ends at byte 11, padded to 12.
    if (v.version == 4) {
        o.U32(uint32_t(v.prefix.size()));
    } else {
        o.U32(0x80000000u | uint32_t(v.prefix.size()));
        o.I32(v.version);
    }
    o.Raw(v.prefix);
    o.Align();
    o.U32(uint32_t(v.items.size()));
    for (const VectorItemWrite& item : v.items) {
        o.I32(item.kind);
        o.I32(item.id);
        if (item.kind == 1) {
            for (int i = 0; i < 4; ++i) o.F32(0);
            o.U32(uint32_t(item.subshapes.size()));
            for (const VectorSubshapeWrite& s : item.subshapes) {
                o.U32(uint32_t(s.fills.size()));
                o.U32(uint32_t(s.strokes.size()));
                o.U32(uint32_t(s.parts.size()));
                for (const VectorFillWrite& f : s.fills) Fill(o, f, v.version);
                for (uint32_t c : s.strokes) o.U32(c);
                for (const VectorPartWrite& p : s.parts) Part(o, p, v.version);
            }
        } else if (item.kind == 2) {
            o.I32(3);  // PNG
            o.I32(item.width);
            o.I32(item.height);
            // From version 8 the page entry replaces the image bytes, and `png` is ignored.
            if (v.version >= 8) {
                o.I32(item.tpe);
            } else {
                o.U32(uint32_t(item.png.size()));
                o.U32(0);
                o.U32(0);
                o.Raw(item.png);
                o.Align();
            }
        }
    }
    o.U32(0);
    o.U32(uint32_t(v.frames.size()));
    for (int32_t b : v.bounds) o.I32(b);
    // The mask count belongs to the timeline header, although the masks themselves come after the
    // frames.
    o.U32(uint32_t(v.masks.size()));
    o.I32(v.width);
    o.I32(v.height);
    for (const VectorFrameWrite& f : v.frames) {
        o.U32(uint32_t(f.objects.size()));
        for (int32_t b : f.bounds) o.I32(b);
        for (const VectorObjectWrite& ob : f.objects) {
            for (int32_t w : {ob.kind, ob.item, ob.depth, ob.clipDepth}) o.I32(w);
            for (int32_t m : ob.mul) o.I32(m);
            for (int32_t a : ob.add) o.I32(a);
            for (int32_t b : ob.bounds) o.I32(b);
            for (float m : ob.matrix) o.F32(m);
            for (int i = 0; i < 3; ++i) o.U32(0);
        }
    }
    for (const auto& mask : v.masks) {
        // The length leaves out the padding: a 5-byte mask is stored with length 5 but occupies 8
        // bytes.
        o.U32(uint32_t(mask.size()));
        o.Raw(mask);
        o.Align();
    }
    return o.bytes;
}
