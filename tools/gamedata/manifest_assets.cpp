/*
 * Reads the manifest's paths, curves, sequences, time lines, tilesets, languages, effects and
 * asset tags, and adds a chunk for each section that is present. GameData_BuildAssetChunks drives
 * it: it hands list items to their reader, gathers the results and passes them to the matching
 * writer, except for sequences, whose nodes go to their writer unread. A null item in a list of
 * optionals leaves its slot empty, so later indices hold. The code table and the count of TPAG
 * entries come ready from the caller, and bad input ends the build through Fail.
 */
#include "tools/gamedata/manifest_assets.h"

#include <optional>
#include <vector>

#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/asset_writers.h"
#include "tools/gamedata/curve_writers.h"
#include "tools/gamedata/effect_writers.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/manifest_json.h"
#include "tools/gamedata/sequence_writers.h"

namespace {
using Names = std::map<std::string, int32_t>;

// Asset kinds by name, in kind order.
constexpr const char* kAssetKinds[] = {"object",   "sprite",   "sound",     "room",
                                       "path",     "script",   "font",      "timeline",
                                       "shader",   "sequence", "animcurve", "particle_system_resource",
                                       "tilemap",  "tileset"};

// Refuses a missing name but lets an empty one through.
const char* RequiredName(const ManifestNode& n, const char* what) {
    const char* name = n["name"].Text(nullptr);
    if (!name) n["name"].Fail(std::string("a ") + what + " needs a name");
    return name;
}

PathWrite ReadPath(const ManifestNode& n) {
    n.CheckKeys({"name", "kind", "closed", "precision", "points"});
    PathWrite p;
    p.name = RequiredName(n, "path");
    p.kind = int32_t(n["kind"].Int(0));
    // Values out of range are refused rather than clamped, here and for the precision below.
    if (p.kind != 0 && p.kind != 1) n["kind"].Fail("0 (straight) or 1 (smooth)");
    p.closed = n["closed"].Bool(false);
    p.precision = int32_t(n["precision"].Int(4));
    if (p.precision < 0 || p.precision > 8) n["precision"].Fail("0 to 8");
    for (size_t i = 0; i < n["points"].Length(); ++i) {
        const ManifestNode point = n["points"].At(i);
        point.CheckKeys({"x", "y", "speed"});
        // Only the speed has a default other than zero: an empty point is 0, 0 at speed 100.
        p.points.push_back({float(point["x"].Number(0)), float(point["y"].Number(0)), float(point["speed"].Number(100))});
    }
    return p;
}

TimeLineWrite ReadTimeLine(const ManifestNode& n, const ManifestCodeTable& code) {
    n.CheckKeys({"name", "moments"});
    TimeLineWrite t;
    t.name = RequiredName(n, "time line");
    for (size_t i = 0; i < n["moments"].Length(); ++i) {
        const ManifestNode m = n["moments"].At(i);
        m.CheckKeys({"step", "code"});
        const int32_t step = int32_t(m["step"].Int(0));
        // Steps must rise strictly, so 0, 10, 10 fails at the third moment; the first may be any
        // number.
        if (!t.moments.empty() && step <= t.moments.back().step) m["step"].Fail("steps must ascend");
        t.moments.push_back({step, code.Reference(m["code"])});
    }
    return t;
}

TilesetWrite ReadTileset(const ManifestNode& n, size_t tpeCount) {
    n.CheckKeys({"name", "tpe", "transparent", "smooth", "preload", "tile_width", "tile_height", "separator_x",
                 "separator_y", "columns", "frames_per_tile", "tile_count", "frame_length", "frames"});
    TilesetWrite t;
    t.name = RequiredName(n, "tileset");
    t.tpe = int32_t(n["tpe"].Int(-1));
    // Compared as signed 64-bit values, so the default -1 passes; against the unsigned tpeCount it
    // would turn into a huge number and fail.
    if (t.tpe >= int64_t(tpeCount)) n["tpe"].Fail("no texture-page entry " + std::to_string(t.tpe));
    t.transparent = n["transparent"].Bool(false);
    t.smooth = n["smooth"].Bool(false);
    t.preload = n["preload"].Bool(false);
    // Giving tile_width is what sets the tiles flag; tile_height then defaults to the width, so a
    // lone 16 means 16 by 16.
    t.tiles = n["tile_width"].Present();
    t.tileWidth = int32_t(n["tile_width"].Int(0));
    t.tileHeight = int32_t(n["tile_height"].Int(t.tileWidth));
    t.separatorX = int32_t(n["separator_x"].Int(0));
    t.separatorY = int32_t(n["separator_y"].Int(0));
    t.columns = int32_t(n["columns"].Int(1));
    t.framesPerTile = int32_t(n["frames_per_tile"].Int(1));
    t.tileCount = int32_t(n["tile_count"].Int(0));
    t.frameLength = uint64_t(n["frame_length"].Int(0));
    // A tile count of zero passes and calls for an empty frame list; frames_per_tile needs at
    // least one.
    if (t.framesPerTile < 1 || t.tileCount < 0) n["frames_per_tile"].Fail("frames per tile and tile count must be positive");
    // The list runs tile by tile, with frames_per_tile indices for each. For 3 tiles of 2 frames
    // it must hold 6 numbers, and when left out it is filled with 0 0 1 1 2 2.
    const ManifestNode frames = n["frames"];
    if (frames.Present()) {
        for (size_t i = 0; i < frames.Length(); ++i) t.frames.push_back(uint32_t(frames.At(i).Int(0)));
        if (t.frames.size() != size_t(t.tileCount) * size_t(t.framesPerTile))
            frames.Fail("must hold tile_count x frames_per_tile tile indices");
    } else {
        // Unanimated: each tile shows itself in every frame.
        for (int32_t tile = 0; tile < t.tileCount; ++tile)
            for (int32_t f = 0; f < t.framesPerTile; ++f) t.frames.push_back(uint32_t(tile));
    }
    return t;
}

// `asset` by name (objects, sounds, rooms, shaders, time lines, tilesets), or `kind` and `index`.
AssetTagsWrite ReadAssetTags(const ManifestNode& n, const ManifestNode& root) {
    n.CheckKeys({"asset", "kind", "index", "tags"});
    AssetTagsWrite a;
    if (const char* name = n["asset"].Text(nullptr)) {
        // Each number is the kind's position in kAssetKinds, so the two tables must change
        // together. Kinds not listed here, such as sprites or paths, need kind and index instead.
        const std::pair<const char*, int32_t> sections[] = {{"objects", 0}, {"sounds", 2},  {"rooms", 3},
                                                            {"shaders", 8}, {"timelines", 7}, {"tilesets", 13}};
        bool found = false;
        for (const auto& [section, kind] : sections) {
            const Names names = ManifestNames(root[section]);
            // The first section that holds the name wins: with a "door" in both objects and rooms,
            // the tags go to the object, kind 0.
            if (auto it = names.find(name); it != names.end() && !found) {
                a.kind = kind;
                a.index = it->second;
                found = true;
            }
        }
        if (!found) n["asset"].Fail(std::string("no asset named \"") + name + "\"");
    } else {
        Names kinds;
        for (int32_t k = 0; k < int32_t(std::size(kAssetKinds)); ++k) kinds.emplace(kAssetKinds[k], k);
        a.kind = int32_t(n["kind"].IntOrName(-1, kinds, "asset kind"));
        if (a.kind < 0 || a.kind >= int32_t(std::size(kAssetKinds))) n["kind"].Fail("no asset kind");
        a.index = int32_t(n["index"].Int(-1));
        // The limit is the largest 24-bit number; the default of -1 makes a missing index fail
        // here.
        if (a.index < 0 || a.index > 0xFFFFFF) n["index"].Fail("an asset index is 0 to 16777215");
    }
    for (size_t i = 0; i < n["tags"].Length(); ++i) {
        const char* tag = n["tags"].At(i).Text("");
        if (!*tag) n["tags"].At(i).Fail("a tag is a non-empty text");
        a.tags.push_back(tag);
    }
    return a;
}

// A description is JSON: an object is written as its text, a text as it stands (so a test can give
// one that is not JSON).
EffectWrite ReadEffect(const ManifestNode& n) {
    n.CheckKeys({"name", "description"});
    EffectWrite e;
    e.name = RequiredName(n, "effect");
    // The text of a serialised object belongs to its json-c node and ends when the node is freed
    // or serialised again, so the tree must outlive the use of it.
    const ManifestNode d = n["description"];
    if (!d.Present()) d.Fail("an effect needs a description");
    if (const char* text = json_object_is_type(d.Raw(), json_type_string) ? d.Text(nullptr) : nullptr)
        e.description = text;
    else
        e.description = json_object_to_json_string_ext(d.Raw(), JSON_C_TO_STRING_PLAIN);
    return e;
}

}  // namespace

// Outside the anonymous namespace, so other sources can read a curve node in the same way. The
// curve needs a name, but its channels may be unnamed or without points.
CurveWrite GameData_ReadCurve(const ManifestNode& n) {
    n.CheckKeys({"name", "channels"});
    CurveWrite c;
    c.name = RequiredName(n, "curve");
    for (size_t i = 0; i < n["channels"].Length(); ++i) {
        const ManifestNode m = n["channels"].At(i);
        m.CheckKeys({"name", "type", "iterations", "points"});
        CurveChannelWrite ch;
        ch.name = m["name"].Text("");
        ch.type = int32_t(m["type"].Int(0));
        ch.iterations = int32_t(m["iterations"].Int(16));
        for (size_t k = 0; k < m["points"].Length(); ++k) {
            const ManifestNode p = m["points"].At(k);
            p.CheckKeys({"posx", "value", "in_dx", "in_dy", "out_dx", "out_dy"});
            // The values fill the point by position, so their order has to match the fields of the
            // point type.
            ch.points.push_back({float(p["posx"].Number(0)), float(p["value"].Number(0)), float(p["in_dx"].Number(0)),
                                 float(p["in_dy"].Number(0)), float(p["out_dx"].Number(0)),
                                 float(p["out_dy"].Number(0))});
        }
        c.channels.push_back(std::move(ch));
    }
    return c;
}

// code must be filled before this is called, as the time lines resolve their moments through it.
void GameData_BuildAssetChunks(const ManifestNode& root, GameDataWriter& w, const ManifestCodeTable& code, size_t tpagEntries) {
    if (const ManifestNode list = root["paths"]; list.Present()) {
        std::vector<std::optional<PathWrite>> paths(list.Length());
        for (size_t i = 0; i < list.Length(); ++i)
            if (!list.At(i).IsNull()) paths[i] = ReadPath(list.At(i));
        GameData_WritePaths(w.Add(GameData_Tag("PATH")), paths);
    }
    if (const ManifestNode list = root["curves"]; list.Present()) {
        std::vector<std::optional<CurveWrite>> curves(list.Length());
        for (size_t i = 0; i < list.Length(); ++i)
            if (!list.At(i).IsNull()) curves[i] = GameData_ReadCurve(list.At(i));
        GameData_WriteCurves(w.Add(GameData_Tag("ACRV")), curves);
    }
    if (const ManifestNode list = root["sequences"]; list.Present()) GameData_WriteSequences(w.Add(GameData_Tag("SEQN")), list);
    if (const ManifestNode list = root["timelines"]; list.Present()) {
        std::vector<std::optional<TimeLineWrite>> timeLines(list.Length());
        for (size_t i = 0; i < list.Length(); ++i)
            if (!list.At(i).IsNull()) timeLines[i] = ReadTimeLine(list.At(i), code);
        GameData_WriteTimeLines(w.Add(GameData_Tag("TMLN")), timeLines);
    }
    if (const ManifestNode list = root["tilesets"]; list.Present()) {
        // Tilesets are checked against the manifest's own entries, while the writer gets
        // tpagEntries, which counts the fonts' too: with 10 in tpes and 4 from fonts, the two
        // numbers are 10 and 14.
        const size_t tpeCount = root["tpes"].Length();
        std::vector<std::optional<TilesetWrite>> tilesets(list.Length());
        for (size_t i = 0; i < list.Length(); ++i)
            if (!list.At(i).IsNull()) tilesets[i] = ReadTileset(list.At(i), tpeCount);
        GameData_WriteTilesets(w.Add(GameData_Tag("BGND")), tilesets, tpagEntries);
    }
    if (const ManifestNode l = root["languages"]; l.Present()) {
        l.CheckKeys({"keys", "languages"});
        std::vector<const char*> keys;
        for (size_t i = 0; i < l["keys"].Length(); ++i) keys.push_back(l["keys"].At(i).Text(""));
        std::vector<LanguageWrite> languages;
        for (size_t i = 0; i < l["languages"].Length(); ++i) {
            const ManifestNode n = l["languages"].At(i);
            n.CheckKeys({"name", "second_name", "strings"});
            LanguageWrite language{RequiredName(n, "language"), n["second_name"].Text(nullptr), {}};
            // Strings belong to keys by position alone, so a list longer or shorter than the keys
            // is refused; the loop below can then index both by k.
            if (n["strings"].Length() != keys.size()) n["strings"].Fail("must hold one string per key");
            for (size_t k = 0; k < keys.size(); ++k) language.strings.push_back(n["strings"].At(k).Text(nullptr));
            languages.push_back(std::move(language));
        }
        GameData_WriteLanguages(w.Add(GameData_Tag("LANG")), keys, languages);
    }
    if (const ManifestNode list = root["effects"]; list.Present()) {
        std::vector<std::optional<EffectWrite>> effects(list.Length());
        for (size_t i = 0; i < list.Length(); ++i)
            if (!list.At(i).IsNull()) effects[i] = ReadEffect(list.At(i));
        GameData_WriteEffects(w.Add(GameData_Tag("FEDS")), effects);
    }
    if (const ManifestNode list = root["tags"]; list.Present()) {
        std::vector<AssetTagsWrite> assets;
        // Not a sparse list: null items are not skipped. Names are looked up in the manifest
        // through root, so the order in which the chunks are added does not matter.
        for (size_t i = 0; i < list.Length(); ++i) assets.push_back(ReadAssetTags(list.At(i), root));
        GameData_WriteTags(w.Add(GameData_Tag("TAGS")), assets);
    }
}
