/*
 * Reads a room's layer list from the manifest into RoomLayerRecord values, one for each array
 * element and in the same order. The per-layer loop fills the common fields, then hands the
 * effect, assets and tilemap sections to their own readers, which write into the same record. Each
 * object's member names are checked before its values are read, so a misspelt member stops the
 * build instead of silently taking a default. Layer ids come from a counter owned by the caller,
 * which carries on from one call to the next.
 */
#include "tools/gamedata/manifest_layers.h"

#include <algorithm>

#include "tools/gamedata/manifest_json.h"

namespace {

// A type may be given by these names or directly as a number; numbers are not checked against the
// table.
const std::map<std::string, int32_t> kLayerTypes = {
    {"background", eRoomLayer_Background}, {"instances", eRoomLayer_Instances}, {"assets", eRoomLayer_Assets},
    {"tilemap", eRoomLayer_Tilemap},       {"effect", eRoomLayer_Effect}};
const std::map<std::string, int32_t> kPropertyKinds = {
    {"number", eEffectProperty_Number}, {"colour", eEffectProperty_Colour}, {"texture", eEffectProperty_Texture}};

// The cast keeps the low 32 bits, so -1 and 0xFFFFFFFF give the same colour. A missing colour has
// all bits set.
uint32_t Colour(const ManifestNode& n) { return uint32_t(n.Int(0xFFFFFFFF)); }
float Real(const ManifestNode& n, double fallback) { return float(n.Number(fallback)); }
int32_t Int(const ManifestNode& n, int64_t fallback) { return int32_t(n.Int(fallback)); }

// Reads an array of objects into records, checking each object's members against `keys` before
// `read` sees it. An absent list gives an empty vector, and a null element passes the check and
// yields a record made of defaults.
template <class T, class Read>
std::vector<T> Items(const ManifestNode& list, std::initializer_list<const char*> keys, Read read) {
    std::vector<T> out;
    for (size_t i = 0; i < list.Length(); ++i) {
        const ManifestNode n = list.At(i);
        n.CheckKeys(keys);
        out.push_back(read(n));
    }
    return out;
}

void ReadEffect(const ManifestNode& e, RoomLayerRecord& r) {
    // Without an effect section the record keeps the effect fields it was constructed with.
    if (!e.Present()) return;
    e.CheckKeys({"type", "properties"});
    r.effectType = e["type"].Text("");
    r.effectProperties = Items<EffectPropertyRecord>(e["properties"], {"kind", "name", "value"}, [](const ManifestNode& p) {
        // `value` must be a JSON string whatever the kind, so a number property is written as
        // "0.5", not 0.5.
        return EffectPropertyRecord{int32_t(p["kind"].IntOrName(0, kPropertyKinds, "property kind")), p["name"].Text(""),
                                    p["value"].Text("")};
    });
}

void ReadAssets(const ManifestNode& n, RoomLayerRecord& r) {
    // The five lists are independent, and a missing one leaves its vector empty. Every `keys` list
    // has to match what its reader looks up: a member read but not listed would be refused as
    // unknown whenever a manifest used it.
    r.legacyTiles = Items<LegacyTileRecord>(
        n["tiles"], {"x", "y", "sprite", "left", "top", "width", "height", "depth", "id", "scale_x", "scale_y", "colour"},
        [](const ManifestNode& t) {
            LegacyTileRecord x;
            // The sprite is an index, as number or numeric text; a sprite's name is refused here.
            // It defaults to -1 because 0 would select an actual index.
            x.x = Int(t["x"], 0), x.y = Int(t["y"], 0), x.sprite = Int(t["sprite"], -1);
            x.left = Int(t["left"], 0), x.top = Int(t["top"], 0), x.width = Int(t["width"], 0), x.height = Int(t["height"], 0);
            x.depth = Int(t["depth"], 0), x.id = Int(t["id"], 0);
            x.xScale = Real(t["scale_x"], 1), x.yScale = Real(t["scale_y"], 1);
            x.colour = Colour(t["colour"]);
            return x;
        });
    r.sprites = Items<SpriteItemRecord>(n["sprites"], {"name", "sprite", "x", "y", "scale_x", "scale_y", "colour", "image_speed",
                                                       "speed_type", "image_index", "angle"},
                                        [](const ManifestNode& s) {
                                            SpriteItemRecord x;
                                            // A missing name stays null rather than becoming empty
                                            // text, and the same holds for the names of the other
                                            // items below.
                                            x.name = s["name"].Text(nullptr);
                                            // Item positions are whole numbers, so 1.5 is refused,
                                            // whereas the layer's own offset accepts fractions.
                                            x.sprite = Int(s["sprite"], -1), x.x = Int(s["x"], 0), x.y = Int(s["y"], 0);
                                            x.xScale = Real(s["scale_x"], 1), x.yScale = Real(s["scale_y"], 1);
                                            x.colour = Colour(s["colour"]);
                                            x.imageSpeed = Real(s["image_speed"], 1);
                                            x.speedType = Int(s["speed_type"], 0);
                                            x.imageIndex = Real(s["image_index"], 0), x.angle = Real(s["angle"], 0);
                                            return x;
                                        });
    r.sequences = Items<SequenceItemRecord>(n["sequences"], {"name", "sequence", "x", "y", "scale_x", "scale_y", "colour",
                                                             "speed_scale", "speed_type", "head_position", "angle"},
                                            [](const ManifestNode& s) {
                                                SequenceItemRecord x;
                                                x.name = s["name"].Text(nullptr);
                                                // As with sprites, the reference defaults to -1 and
                                                // positions must be whole.
                                                x.sequence = Int(s["sequence"], -1), x.x = Int(s["x"], 0), x.y = Int(s["y"], 0);
                                                x.xScale = Real(s["scale_x"], 1), x.yScale = Real(s["scale_y"], 1);
                                                x.colour = Colour(s["colour"]);
                                                x.speedScale = Real(s["speed_scale"], 1);
                                                x.speedType = Int(s["speed_type"], 0);
                                                x.headPosition = Real(s["head_position"], 0), x.angle = Real(s["angle"], 0);
                                                return x;
                                            });
    r.particleSystems = Items<ParticleSystemItemRecord>(
        n["particle_systems"], {"name", "asset", "x", "y", "scale_x", "scale_y", "colour", "angle"}, [](const ManifestNode& p) {
            ParticleSystemItemRecord x;
            x.name = p["name"].Text(nullptr);
            // Particle systems have no speed or start position members, so giving either is
            // refused as unknown.
            x.asset = Int(p["asset"], -1), x.x = Int(p["x"], 0), x.y = Int(p["y"], 0);
            x.xScale = Real(p["scale_x"], 1), x.yScale = Real(p["scale_y"], 1);
            x.colour = Colour(p["colour"]);
            x.angle = Real(p["angle"], 0);
            return x;
        });
    r.texts = Items<TextItemRecord>(
        n["texts"], {"name", "x", "y", "font", "scale_x", "scale_y", "angle", "colour", "origin_x", "origin_y", "text",
                     "alignment", "char_spacing", "line_spacing", "frame_width", "frame_height", "wrap"},
        [](const ManifestNode& t) {
            TextItemRecord x;
            x.name = t["name"].Text(nullptr);
            x.x = Int(t["x"], 0), x.y = Int(t["y"], 0), x.font = Int(t["font"], -1);
            x.xScale = Real(t["scale_x"], 1), x.yScale = Real(t["scale_y"], 1), x.angle = Real(t["angle"], 0);
            x.colour = Colour(t["colour"]);
            x.xOrigin = Real(t["origin_x"], 0), x.yOrigin = Real(t["origin_y"], 0);
            x.text = t["text"].Text(nullptr);
            x.alignment = Int(t["alignment"], 0);
            x.charSpacing = Real(t["char_spacing"], 0), x.lineSpacing = Real(t["line_spacing"], 0);
            // Defaults to -1 so that a frame size left out differs from an explicit 0.
            x.frameWidth = Real(t["frame_width"], -1), x.frameHeight = Real(t["frame_height"], -1);
            x.wrap = t["wrap"].Bool(false) ? 1 : 0;
            return x;
        });
}

void ReadTilemap(const ManifestNode& n, RoomLayerRecord& r) {
    n.CheckKeys({"tileset", "width", "height", "tiles"});
    r.tileset = Int(n["tileset"], -1);
    r.tilemapWidth = Int(n["width"], 0);
    r.tilemapHeight = Int(n["height"], 0);
    // Has to precede the size_t casts below, where -1 would turn into a huge count and let any
    // tile list through.
    if (r.tilemapWidth < 0 || r.tilemapHeight < 0) n.Fail("width and height must not be negative");
    const ManifestNode tiles = n["tiles"];
    // Fewer tiles are accepted and not padded: a 4 by 3 map takes 10 tiles and stores 10, while 13
    // are refused.
    if (tiles.Length() > size_t(r.tilemapWidth) * size_t(r.tilemapHeight)) tiles.Fail("more tiles than width x height");
    // Read as 64-bit and cut to 32, so tile values with the top bit set can be written as plain
    // unsigned numbers. A null tile becomes 0.
    for (size_t i = 0; i < tiles.Length(); ++i) r.tiles.push_back(uint32_t(tiles.At(i).Int(0)));
}

}  // namespace

std::vector<RoomLayerRecord> GameData_ReadManifestLayers(const ManifestNode& list, int32_t& nextId) {
    std::vector<RoomLayerRecord> layers;
    for (size_t i = 0; i < list.Length(); ++i) {
        const ManifestNode n = list.At(i);
        n.CheckKeys({"name", "id", "type", "depth", "x", "y", "hspeed", "vspeed", "visible", "effect_enabled", "effect",
                     "background", "instances", "assets", "tilemap"});
        RoomLayerRecord r;
        r.name = n["name"].Text(nullptr);
        // An explicit id is kept as given and pushes the counter past itself. Starting from 5,
        // layers with no id, id 9 and no id get 5, 9 and 10, and the counter is left at 11; an id
        // of 2 would not move it back.
        r.id = Int(n["id"], nextId);
        nextId = std::max(nextId, r.id + 1);
        // A layer without a type is an instances layer.
        r.type = int32_t(n["type"].IntOrName(eRoomLayer_Instances, kLayerTypes, "layer type"));
        r.depth = Int(n["depth"], 0);
        r.xOffset = Real(n["x"], 0), r.yOffset = Real(n["y"], 0);
        r.hSpeed = Real(n["hspeed"], 0), r.vSpeed = Real(n["vspeed"], 0);
        r.visible = n["visible"].Bool(true);
        r.effectEnabled = n["effect_enabled"].Bool(true);
        ReadEffect(n["effect"], r);
        // The sections are read when present, whatever the layer's type says. A tilemap layer
        // without a `tilemap` section is therefore accepted and keeps the record's initial values.
        if (const ManifestNode b = n["background"]; b.Present()) {
            b.CheckKeys({"visible", "foreground", "sprite", "tile_h", "tile_v", "stretch", "colour", "image_index",
                         "image_speed", "speed_type"});
            BackgroundLayerRecord& x = r.background;
            x.visible = b["visible"].Bool(true), x.foreground = b["foreground"].Bool(false);
            x.sprite = Int(b["sprite"], -1);
            x.tileH = b["tile_h"].Bool(false), x.tileV = b["tile_v"].Bool(false), x.stretch = b["stretch"].Bool(false);
            x.colour = Colour(b["colour"]);
            x.imageIndex = Real(b["image_index"], 0), x.imageSpeed = Real(b["image_speed"], 1);
            x.speedType = Int(b["speed_type"], 0);
        }
        // Entries are plain integers kept in manifest order; they are not checked here against the
        // room's instances.
        for (size_t k = 0; k < n["instances"].Length(); ++k) r.instances.push_back(Int(n["instances"].At(k), 0));
        if (const ManifestNode a = n["assets"]; a.Present()) {
            // Checks the section's own members, since ReadAssets checks only those of the items
            // inside it. ReadTilemap does both for its section.
            a.CheckKeys({"tiles", "sprites", "sequences", "particle_systems", "texts"});
            ReadAssets(a, r);
        }
        if (const ManifestNode t = n["tilemap"]; t.Present()) ReadTilemap(t, r);
        layers.push_back(r);
    }
    return layers;
}
