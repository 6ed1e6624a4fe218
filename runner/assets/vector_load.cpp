// Reading a vector sprite's shape data. Little-endian 32-bit words (16-bit indices in the low half of
// a word); floats where said:
//   header h (negative: prefix length h & 0x7FFFFFFF and a version word follow; else prefix length h,
//   version 4); the shared JPEG prefix, padded to 4; item count N and N items {kind, id, ...}:
//     1 shape: 4 kept floats, subshape count, subshapes {fill count F, stroke colour count C, part
//       count P, F fills {type; 1: colour | 2: kind, [v8: page entry], 6 floats, 3 reserved, record
//       count, {ratio, colour}... | 3: mode, bitmap id, 6 floats, 3 reserved}, C colours, P parts
//       {kept, fill index, stroke index, nVert, nPair, nTri, nSVert, nSTri, [v5: nEdge, nOff],
//       [v6: nSEdge, nSOff], then the arrays in that order}};
//     2 bitmap: kind, width, height, then [v8: page entry] or [sizes s1, s2, s3 and the image, alpha
//       and palette bytes, padded together to 4].
//   The timeline {kept, frame count T, left, right, top, bottom (x 0.05), mask count M, width,
//   height}, T frames {object count K, bounds, K objects of 25 words}, M masks {size, run bytes padded}.
// Every count is checked against the bytes left and every index against its table: a part or object
// that fails is dropped, data that ends early ends the reading there, and either is said once per
// sprite.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/assets/sprite.h"
#include "runner/assets/vector_data.h"
#include "runner/core/base/console.h"
#include "runner/gfx/texture_table.h"

namespace {

// A cursor over the data that refuses to read past its end.
class Words {
public:
    Words(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Left() const { return size_ - pos_; }
    bool Has(uint64_t count, uint64_t each = 4) const { return each == 0 || count <= Left() / each; }
    bool I32(int32_t* out) {
        uint32_t u = 0;
        if (!U32(&u)) return false;
        *out = int32_t(u);
        return true;
    }
    bool U32(uint32_t* out) {
        if (!Has(1)) return false;
        std::memcpy(out, data_ + pos_, 4);
        pos_ += 4;
        return true;
    }
    bool F32(float* out) {
        uint32_t u = 0;
        if (!U32(&u)) return false;
        std::memcpy(out, &u, 4);
        return true;
    }
    // Bytes left for `count` entries of `each` words; false when they are not there.
    bool Count(int32_t* out, uint64_t each) {
        return I32(out) && *out >= 0 && Has(uint64_t(*out) * each);
    }
    bool Floats(std::vector<float>& out, uint64_t n) {
        if (!Has(n)) return false;
        out.resize(size_t(n));
        if (n) std::memcpy(out.data(), data_ + pos_, size_t(n) * 4);
        pos_ += size_t(n) * 4;
        return true;
    }
    bool Shorts(std::vector<uint16_t>& out, uint64_t n) {
        if (!Has(n)) return false;
        out.resize(size_t(n));
        for (size_t i = 0; i < n; ++i) {
            uint32_t u = 0;
            U32(&u);
            out[i] = uint16_t(u);
        }
        return true;
    }
    const uint8_t* Bytes(uint64_t n) {
        const uint64_t padded = (n + 3) & ~uint64_t(3);
        if (padded > Left()) return nullptr;
        const uint8_t* at = data_ + pos_;
        pos_ += size_t(padded);
        return at;
    }
    bool Skip(uint64_t words) { return Has(words) && (pos_ += size_t(words) * 4, true); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

struct Damage {
    int32_t skipped = 0;
    bool endedEarly = false;
};

bool ReadMatrix(Words& w, Matrix* out) {
    float f[6];
    for (float& v : f)
        if (!w.F32(&v)) return false;
    *out = Vector_MatrixFromSix(f);
    return true;
}

bool ReadFill(Words& w, int32_t version, std::unique_ptr<VectorFill>& out) {
    int32_t type;
    if (!w.I32(&type)) return false;
    auto fill = std::make_unique<VectorFill>();
    fill->type = type;
    if (type == kVectorFillSolid) {
        if (!w.U32(&fill->colour)) return false;
    } else if (type == kVectorFillGradient) {
        if (!w.I32(&fill->gradientKind)) return false;
        if (version >= 8 && !w.I32(&fill->tpeIndex)) return false;
        int32_t count;
        if (!ReadMatrix(w, &fill->matrix) || !w.Skip(3) || !w.Count(&count, 2)) return false;
        fill->records.resize(size_t(count));
        for (VectorGradientRecord& r : fill->records) w.I32(&r.ratio), w.U32(&r.colour);
    } else if (type == kVectorFillBitmap) {
        if (!w.I32(&fill->bitmapMode) || !w.I32(&fill->bitmapId) || !ReadMatrix(w, &fill->matrix) || !w.Skip(3))
            return false;
    } else {
        fill.reset();  // an unknown type is kept empty
    }
    out = std::move(fill);
    return true;
}

bool IndicesBelow(const std::vector<uint16_t>& indices, size_t count) {
    for (uint16_t i : indices)
        if (i >= count) return false;
    return true;
}

// Whether the part's indices stay inside their tables (fringe edges also inside the offsets).
bool PartSound(const VectorPart& p, const VectorSubshape& s) {
    const size_t verts = p.verts.size() / 2, strokeVerts = p.strokeVerts.size() / 2;
    if (p.fillIndex >= 0 && size_t(p.fillIndex) >= s.fills.size()) return false;
    if (p.strokeIndex >= 0 && size_t(p.strokeIndex) >= s.strokeColours.size()) return false;
    if (!IndicesBelow(p.tris, verts) || !IndicesBelow(p.strokeTris, strokeVerts)) return false;
    if (!p.edges.empty() && !IndicesBelow(p.edges, std::min(verts, p.offsets.size() / 2))) return false;
    if (!p.strokeEdges.empty() && !IndicesBelow(p.strokeEdges, std::min(strokeVerts, p.strokeOffsets.size() / 2)))
        return false;
    return true;
}

bool ReadPart(Words& w, int32_t version, VectorPart& p) {
    int32_t kept, n[9] = {};
    const int counts = version >= 6 ? 9 : version >= 5 ? 7 : 5;
    if (!w.I32(&kept) || !w.I32(&p.fillIndex) || !w.I32(&p.strokeIndex)) return false;
    for (int i = 0; i < counts; ++i)
        if (!w.I32(&n[i]) || n[i] < 0) return false;
    // nVert, nPair, nTri, nSVert, nSTri, nEdge, nOff, nSEdge, nSOff in words.
    return w.Floats(p.verts, uint64_t(n[0]) * 2) && w.Shorts(p.pairs, uint64_t(n[1]) * 2) &&
           w.Shorts(p.tris, uint64_t(n[2]) * 3) && w.Floats(p.strokeVerts, uint64_t(n[3]) * 2) &&
           w.Shorts(p.strokeTris, uint64_t(n[4]) * 3) && w.Shorts(p.edges, uint64_t(n[5]) * 2) &&
           w.Floats(p.offsets, uint64_t(n[6]) * 2) && w.Shorts(p.strokeEdges, uint64_t(n[7]) * 2) &&
           w.Floats(p.strokeOffsets, uint64_t(n[8]) * 2);
}

bool ReadShape(Words& w, int32_t version, VectorItem& item, const std::vector<std::unique_ptr<VectorItem>>& earlier,
               Damage& damage) {
    int32_t subshapes;
    for (float& f : item.kept)
        if (!w.F32(&f)) return false;
    if (!w.Count(&subshapes, 3)) return false;
    item.subshapes.resize(size_t(subshapes));
    for (VectorSubshape& s : item.subshapes) {
        int32_t fills, colours, parts;
        if (!w.Count(&fills, 1) || !w.Count(&colours, 1) || !w.Count(&parts, 3)) return false;
        s.fills.resize(size_t(fills));
        for (auto& fill : s.fills) {
            if (!ReadFill(w, version, fill)) return false;
            if (fill && fill->type == kVectorFillBitmap)
                for (size_t i = 0; i < earlier.size() && fill->bitmapItem < 0; ++i)
                    if (earlier[i]->id == fill->bitmapId) fill->bitmapItem = int32_t(i);
            if (fill && fill->type == kVectorFillGradient) Vector_MakeGradientTexture(*fill);
        }
        if (!w.Has(uint64_t(colours))) return false;
        s.strokeColours.resize(size_t(colours));
        for (uint32_t& c : s.strokeColours) w.U32(&c);
        for (int32_t i = 0; i < parts; ++i) {
            VectorPart p;
            if (!ReadPart(w, version, p)) return false;
            if (PartSound(p, s)) s.parts.push_back(std::move(p));
            else ++damage.skipped;
        }
    }
    return true;
}

bool ReadBitmap(Words& w, int32_t version, VectorItem& item, const uint8_t* prefix, size_t prefixSize) {
    int32_t kind;
    if (!w.I32(&kind) || !w.I32(&item.width) || !w.I32(&item.height)) return false;
    if (version >= 8) return w.I32(&item.tpeIndex);
    uint32_t sizes[3];
    for (uint32_t& s : sizes)
        if (!w.U32(&s)) return false;
    const uint64_t total = uint64_t(sizes[0]) + sizes[1] + sizes[2];
    const uint8_t* bytes = w.Bytes(total);
    if (!bytes) return false;
    Vector_DecodeBitmap(item, kind, item.width, item.height, bytes, sizes[0], bytes + sizes[0], sizes[1],
                        bytes + sizes[0] + sizes[1], sizes[2], prefix, prefixSize);
    return true;
}

bool ReadObject(Words& w, VectorPlacedObject& o) {
    int32_t m[4], a[4], bounds[4];
    float f[6];
    if (!w.Has(25)) return false;
    w.I32(&o.kind), w.I32(&o.item), w.I32(&o.depth), w.I32(&o.clipDepth);
    for (int32_t& v : m) w.I32(&v);
    for (int32_t& v : a) w.I32(&v);
    for (int32_t& v : bounds) w.I32(&v);
    for (float& v : f) w.F32(&v);
    w.Skip(3);
    const int32_t mul[4] = {m[2], m[1], m[0], m[3]}, add[4] = {a[2], a[1], a[0], a[3]},
                  fringe[4] = {0, a[1], a[0], a[3]};
    std::memcpy(o.mul, mul, sizeof mul);
    std::memcpy(o.add, add, sizeof add);
    std::memcpy(o.fringeAdd, fringe, sizeof fringe);
    o.left = float(bounds[0]) * kVectorUnit, o.right = float(bounds[1]) * kVectorUnit;
    o.top = float(bounds[2]) * kVectorUnit, o.bottom = float(bounds[3]) * kVectorUnit;
    o.matrix = Vector_MatrixFromSix(f);
    return true;
}

bool ReadBounds(Words& w, float* left, float* right, float* top, float* bottom) {
    int32_t b[4];
    for (int32_t& v : b)
        if (!w.I32(&v)) return false;
    *left = float(b[0]) * kVectorUnit, *right = float(b[1]) * kVectorUnit;
    *top = float(b[2]) * kVectorUnit, *bottom = float(b[3]) * kVectorUnit;
    return true;
}

}  // namespace

Matrix Vector_MatrixFromSix(const float f[6]) {
    Matrix m = Matrix_Identity();
    m.m[0] = f[0], m.m[4] = f[1], m.m[12] = f[2];
    m.m[1] = f[3], m.m[5] = f[4], m.m[13] = f[5];
    return m;
}

bool CSprite::LoadVectorData(const uint8_t* data, size_t size, int32_t xOriginGiven, int32_t yOriginGiven) {
    if (!data) return false;
    FreeVectorData();
    Words w(data, size);
    Damage damage;
    int32_t header = 0, version = 4, count = 0;
    const uint8_t* prefix = nullptr;
    uint32_t prefixSize = 0;
    std::vector<std::unique_ptr<VectorItem>> items;
    std::vector<const uint8_t*> streams;
    std::vector<int32_t> streamSizes;
    int32_t maskCount = 0, headerWidth = 0, headerHeight = 0;
    auto timeline = std::make_unique<VectorTimeline>();
    bool haveTimeline = false;

    [&] {
        if (!w.I32(&header)) return;
        prefixSize = uint32_t(header) & 0x7FFFFFFFu;
        if (header < 0 && !w.I32(&version)) return;
        if (prefixSize && !(prefix = w.Bytes(prefixSize))) return;
        if (!w.Count(&count, 2)) return;
        for (int32_t i = 0; i < count; ++i) {
            auto item = std::make_unique<VectorItem>();
            if (!w.I32(&item->kind) || !w.I32(&item->id)) return;
            const bool read = item->kind == kVectorItemShape    ? ReadShape(w, version, *item, items, damage)
                              : item->kind == kVectorItemBitmap ? ReadBitmap(w, version, *item, prefix, prefixSize)
                                                                : true;
            items.push_back(std::move(item));
            if (!read) return;
        }
        int32_t frames;
        if (!w.I32(&timeline->kept) || !w.Count(&frames, 5) ||
            !ReadBounds(w, &timeline->left, &timeline->right, &timeline->top, &timeline->bottom) ||
            !w.Count(&maskCount, 1) || !w.I32(&headerWidth) || !w.I32(&headerHeight))
            return;
        timeline->frames.resize(size_t(frames));
        for (VectorFrame& f : timeline->frames) {
            int32_t objects;
            if (!w.I32(&objects) || !ReadBounds(w, &f.left, &f.right, &f.top, &f.bottom) || objects < 0 ||
                !w.Has(uint64_t(objects) * 25))
                return;
            f.objects.resize(size_t(objects));
            for (VectorPlacedObject& o : f.objects) {
                ReadObject(w, o);
                if (o.item < 0 || o.item >= int32_t(items.size())) o.kind = 0, ++damage.skipped;
            }
        }
        haveTimeline = true;
        for (int32_t i = 0; i < maskCount; ++i) {
            int32_t bytes;
            const uint8_t* at;
            if (!w.I32(&bytes) || bytes < 0 || !(at = w.Bytes(uint32_t(bytes)))) return;
            streams.push_back(at);
            streamSizes.push_back(bytes);
        }
    }();
    if (!haveTimeline || int32_t(streams.size()) < maskCount) damage.endedEarly = true;
    if (damage.endedEarly || damage.skipped)
        Console_Printf("Vector sprite%s%s: damaged shape data (%s%d parts or objects skipped)\n", name ? " " : "",
                       name ? name : "", damage.endedEarly ? "ends early, " : "", damage.skipped);

    numVectorItems = int32_t(items.size());
    vectorItems = new VectorItem*[items.size() + 1]();
    for (size_t i = 0; i < items.size(); ++i) vectorItems[i] = items[i].release();
    if (!haveTimeline) {
        numFrames = 0;
        return true;
    }
    const bool withMasks = maskCount > 0;
    if (withMasks) width = headerWidth, height = headerHeight;
    else width = int32_t(timeline->right), height = int32_t(timeline->bottom);
    if (!fromGameData) {
        collisionKind = withMasks ? SPRITE_COLLISION_PRECISE : SPRITE_COLLISION_BOX;
        bboxMode = SPRITE_BBOX_AUTOMATIC;
        preload = true;
        bbox = {timeline->left, timeline->top, timeline->right, timeline->bottom};
        xOrigin = xOriginGiven, yOrigin = yOriginGiven;
    }
    if (!streams.empty()) MasksFromRunLengths(streams.data(), streamSizes.data(), int32_t(streams.size()));
    numFrames = int32_t(timeline->frames.size());
    transparent = true;
    float radius = 0;
    for (float x : {bbox.left, bbox.right})
        for (float y : {bbox.top, bbox.bottom})
            radius = std::max(radius, std::sqrt((x - float(xOrigin)) * (x - float(xOrigin)) +
                                                (y - float(yOrigin)) * (y - float(yOrigin))));
    boundingRadius = int32_t(radius);
    vectorTimeline = timeline.release();
    return true;
}

void CSprite::FreeVectorData() {
    for (int32_t i = 0; i < numVectorItems; ++i) {
        VectorItem* item = vectorItems[i];
        for (VectorSubshape& s : item->subshapes)
            for (auto& fill : s.fills)
                if (fill && fill->type == kVectorFillGradient) GR_Texture_Free(fill->textureId);
        if (item->kind == kVectorItemBitmap) GR_Texture_Free(item->textureId);
        delete item;
    }
    delete[] vectorItems;
    vectorItems = nullptr;
    numVectorItems = 0;
    delete vectorTimeline;
    vectorTimeline = nullptr;
}
