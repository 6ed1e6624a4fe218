/*
 * Reads one vector description from the manifest into a `VectorWrite`, working from the outside
 * in: items contain subshapes, which contain fills and parts, while frames contain placed objects.
 * Number lists pass through `List`, which checks their grouping, and those of fixed length through
 * `Fixed`, which keeps the defaults when the member is absent. The version is settled before the
 * items, because it decides how a picture item is stored.
 */
#include "tools/gamedata/manifest_vector.h"

#include "runner/gfx/image/png_reader.h"
#include "tools/gamedata/manifest_json.h"

namespace {

// Floating-point element types are read as numbers and the others as integers. The length must be
// a multiple of `group`: 7 values in groups of 3 leave a remainder of 1 and fail, while an empty
// list passes.
template <class T>
std::vector<T> List(const ManifestNode& n, size_t group) {
    std::vector<T> out;
    for (size_t i = 0; i < n.Length(); ++i) {
        if constexpr (std::is_floating_point_v<T>) out.push_back(T(n.At(i).Number(0)));
        else out.push_back(T(n.At(i).Int(0)));
    }
    if (out.size() % group) n.Fail("needs groups of " + std::to_string(group) + " numbers");
    return out;
}

// An absent member leaves `out` as the caller set it, but a present one must have exactly `N`
// values, so a partly filled array cannot result. The length is already checked here, hence the
// group of 1.
template <class T, size_t N>
void Fixed(const ManifestNode& n, std::array<T, N>& out) {
    if (!n.Present()) return;
    if (n.Length() != N) n.Fail("needs " + std::to_string(N) + " numbers");
    const std::vector<T> v = List<T>(n, 1);
    std::copy(v.begin(), v.end(), out.begin());
}

// The first member found decides the type, in the order `solid`, `records`, `bitmap`. A fill with
// both `solid` and `records` becomes type 1 and its records are not read; `type` is used when none
// of the three is there.
VectorFillWrite ReadFill(const ManifestNode& n) {
    n.CheckKeys({"solid", "gradient", "radial", "records", "tpe", "bitmap", "mode", "matrix", "type"});
    VectorFillWrite f;
    if (n["solid"].Present()) {
        f.type = 1;
        f.colour = uint32_t(n["solid"].Int(0));
    } else if (n["records"].Present()) {
        f.type = 2;
        f.gradientKind = n["radial"].Bool(false) ? 1 : 0;
        f.tpe = int32_t(n["tpe"].Int(-1));
        const std::vector<uint32_t> r = List<uint32_t>(n["records"], 2);
        // `List` has ensured an even count, so `r[i + 1]` exists. The values 0, 10, 255, 20 become
        // the records {0, 10} and {255, 20}.
        for (size_t i = 0; i < r.size(); i += 2) f.records.push_back({r[i], r[i + 1]});
    } else if (n["bitmap"].Present()) {
        f.type = 3;
        f.bitmapId = int32_t(n["bitmap"].Int(0));
        f.bitmapMode = int32_t(n["mode"].Int(0));
    } else {
        f.type = int32_t(n["type"].Int(0));
    }
    // The matrix is read for whichever type was chosen, solid fills included.
    Fixed(n["matrix"], f.matrix);
    return f;
}

// The group sizes state the shape of each list: 2 for points and index pairs, 3 for triangles. Six
// numbers in `tris` are two triangles; eight are refused. A missing `fill` or `stroke` is stored
// as -1, since 0 is a valid index.
VectorPartWrite ReadPart(const ManifestNode& n) {
    n.CheckKeys({"fill", "stroke", "verts", "pairs", "tris", "stroke_verts", "stroke_tris", "edges", "offsets",
                 "stroke_edges", "stroke_offsets"});
    VectorPartWrite p;
    p.fill = int32_t(n["fill"].Int(-1));
    p.stroke = int32_t(n["stroke"].Int(-1));
    p.verts = List<float>(n["verts"], 2);
    p.pairs = List<uint16_t>(n["pairs"], 2);
    p.tris = List<uint16_t>(n["tris"], 3);
    p.strokeVerts = List<float>(n["stroke_verts"], 2);
    p.strokeTris = List<uint16_t>(n["stroke_tris"], 3);
    p.edges = List<uint16_t>(n["edges"], 2);
    p.offsets = List<float>(n["offsets"], 2);
    p.strokeEdges = List<uint16_t>(n["stroke_edges"], 2);
    p.strokeOffsets = List<float>(n["stroke_offsets"], 2);
    return p;
}

VectorItemWrite ReadItem(const ManifestNode& n, const std::filesystem::path& base, int32_t version) {
    n.CheckKeys({"id", "subshapes", "png", "tpe", "kind"});
    VectorItemWrite item;
    item.id = int32_t(n["id"].Int(0));
    // Either member makes this a picture of kind 2 and returns early, so `kind` and `subshapes`
    // have no effect on it.
    if (n["png"].Present() || n["tpe"].Present()) {
        item.kind = 2;
        // From version 8 on a picture refers to a texture-page entry; earlier versions carry the
        // PNG bytes themselves, with the size taken from the image.
        if (version >= 8) {
            item.tpe = int32_t(n["tpe"].Int(-1));
        } else {
            const ManifestNode file = n["png"];
            item.png = file.ReadFile(base / file.Text(""));
            if (!ReadPNG_GetSize(item.png.data(), item.png.size(), &item.width, &item.height))
                file.Fail("not a PNG image");
        }
        return item;
    }
    item.kind = int32_t(n["kind"].Int(1));
    const ManifestNode subs = n["subshapes"];
    for (size_t i = 0; i < subs.Length(); ++i) {
        const ManifestNode s = subs.At(i);
        s.CheckKeys({"fills", "strokes", "parts"});
        VectorSubshapeWrite w;
        for (size_t k = 0; k < s["fills"].Length(); ++k) w.fills.push_back(ReadFill(s["fills"].At(k)));
        w.strokes = List<uint32_t>(s["strokes"], 1);
        for (size_t k = 0; k < s["parts"].Length(); ++k) w.parts.push_back(ReadPart(s["parts"].At(k)));
        item.subshapes.push_back(std::move(w));
    }
    return item;
}

}  // namespace

VectorWrite GameData_ReadVector(const ManifestNode& n, const std::filesystem::path& base) {
    n.CheckKeys({"version", "prefix", "items", "bounds", "size", "frames", "masks"});
    VectorWrite v;
    v.version = int32_t(n["version"].Int(6));
    if (v.version < 4) n["version"].Fail("versions start at 4");
    v.prefix = List<uint8_t>(n["prefix"], 1);
    for (size_t i = 0; i < n["items"].Length(); ++i) v.items.push_back(ReadItem(n["items"].At(i), base, v.version));
    Fixed(n["bounds"], v.bounds);
    // Starting from zeros makes an absent `size` give 0 x 0.
    std::array<int32_t, 2> size{};
    Fixed(n["size"], size);
    v.width = size[0], v.height = size[1];
    for (size_t i = 0; i < n["frames"].Length(); ++i) {
        const ManifestNode f = n["frames"].At(i);
        f.CheckKeys({"bounds", "objects"});
        VectorFrameWrite w;
        Fixed(f["bounds"], w.bounds);
        for (size_t k = 0; k < f["objects"].Length(); ++k) {
            const ManifestNode o = f["objects"].At(k);
            o.CheckKeys({"kind", "item", "depth", "clip_depth", "mul", "add", "bounds", "matrix"});
            VectorObjectWrite ob;
            ob.kind = int32_t(o["kind"].Int(1));
            ob.item = int32_t(o["item"].Int(0));
            // The default depth is the position in the list counted from 1, so the third object
            // gets 3 whatever depths the others state.
            ob.depth = int32_t(o["depth"].Int(int64_t(k) + 1));
            ob.clipDepth = int32_t(o["clip_depth"].Int(0));
            Fixed(o["mul"], ob.mul);
            Fixed(o["add"], ob.add);
            Fixed(o["bounds"], ob.bounds);
            Fixed(o["matrix"], ob.matrix);
            w.objects.push_back(ob);
        }
        v.frames.push_back(std::move(w));
    }
    for (size_t i = 0; i < n["masks"].Length(); ++i) v.masks.push_back(List<uint8_t>(n["masks"].At(i), 1));
    return v;
}
