/*
 * Turns a JSON manifest into the bytes of a game data file, plus the extra files and debug file
 * that go beside it. The text is parsed into one json-c tree, which build() walks section by
 * section: the code table and name-to-index tables are set up first, the record readers resolve
 * references through them, and the records go to chunks added to the GameDataWriter. Rooms must be
 * read before GEN8, which takes the last instance id from them, and CODE must be written before
 * VARI and FUNC, which point into it. The tree stays alive until the writer has finished.
 */
#include "tools/gamedata/manifest.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/build_workers.h"
#include "tools/gamedata/code_links.h"
#include "tools/gamedata/debug_writer.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/manifest_assets.h"
#include "tools/gamedata/manifest_particles.h"
#include "tools/gamedata/manifest_json.h"
#include "tools/gamedata/manifest_layers.h"
#include "tools/gamedata/manifest_shaders.h"
#include "tools/gamedata/manifest_sounds.h"
#include "tools/gamedata/manifest_fonts.h"
#include "tools/gamedata/manifest_sprites.h"
#include "tools/gamedata/manifest_textures.h"
#include "tools/gamedata/record_writers.h"

namespace {
using Names = std::map<std::string, int32_t>;

// The position of a name is the type number stored in the record, so the order is fixed. Slot 11
// has no name; its empty text keeps CleanUp at 12, Gesture at 13 and PreCreate at 14.
constexpr const char* kEventTypes[] = {"Create",  "Destroy",  "Alarm",      "Step",    "Collision",
                                       "Keyboard", "Mouse",   "Other",      "Draw",    "KeyPress",
                                       "KeyRelease", "",      "CleanUp",    "Gesture", "PreCreate"};

// Spaces are dropped before the digits are paired, so they may fall anywhere: "0A 1B" and "0 A1B"
// both give the bytes 0A and 1B. A field that is left out reads as empty text and gives no bytes.
std::vector<uint8_t> hexBytes(const ManifestNode& node) {
    const char* text = node.Text("");
    std::vector<uint8_t> bytes;
    std::string digits;
    for (const char* p = text; *p; ++p)
        if (*p != ' ') digits += *p;
    if (digits.size() % 2) node.Fail("hex text must have an even number of digits");
    for (size_t i = 0; i < digits.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = digits.substr(i, 2);
        // strtol leaves end at the first character it cannot use, so for "1G" it stops at the G
        // and the pair is refused; a good pair leaves end on the terminating zero.
        const long v = std::strtol(pair.c_str(), &end, 16);
        if (*end) node.Fail("not hex: \"" + pair + "\"");
        bytes.push_back(uint8_t(v));
    }
    return bytes;
}

// What the readers of one build share. The name tables and the code table are filled before any
// object or room is read. It has to live until the CODE chunk is written, because the code records
// hold bare pointers into bytecode.
struct Manifest {
    uint32_t version = kGameDataFormatVersion;
    ManifestCodeTable code;
    Names objects, rooms, sprites;
    int32_t nextLayerId = 1;
    std::vector<std::vector<RoomLayerRecord>> layers;  // per room index
    std::vector<std::vector<uint8_t>> bytecode;  // keeps the bytes the code records point at
    std::vector<CodeDebugRecord> debug;           // per code entry, for the debug file
    std::vector<CodeNames> names;                 // per code entry: the names its instructions use
};

// Fills m.bytecode, m.names and m.debug alongside the returned records, one item each per code
// entry, so index i means the same entry in all four. Expects m.version to be set already, since
// it decides whether an entry may use names.
std::vector<CodeEntryRecord> readCode(const ManifestNode& list, Manifest& m) {
    std::vector<CodeEntryRecord> entries;
    // Sized once, then filled by index. The records take pointers into the inner vectors, so none
    // of them may be resized or replaced until the CODE chunk has been written.
    m.bytecode.resize(list.Length());
    for (size_t i = 0; i < list.Length(); ++i) {
        const ManifestNode n = list.At(i);
        n.CheckKeys({"name", "locals", "arguments", "flags", "start", "bytecode", "source", "lines", "variables",
                     "functions", "texts"});
        CodeEntryRecord e;
        e.name = n["name"].Text(nullptr);
        m.bytecode[i] = hexBytes(n["bytecode"]);
        e.bytecode = m.bytecode[i].data();
        e.length = uint32_t(m.bytecode[i].size());
        e.localsCount = uint16_t(n["locals"].Int(0));
        // The argument count takes the low 13 bits and the flags the top three: 2 arguments with
        // flags 4 give 2 | 4 << 13, which is 32770. The masks keep either value from spilling into
        // the other.
        e.argumentWord = uint16_t((n["arguments"].Int(0) & 0x1FFF) | (n["flags"].Int(0) & 7) << 13);
        e.startOffset = uint32_t(n["start"].Int(0));
        entries.push_back(e);
        m.names.push_back(GameData_ReadCodeNames(n, m.bytecode[i]));
        if (!m.names.back().Empty() && m.version < kNewCodeFormatVersion)
            n.Fail("links are computed for format version " + std::to_string(kNewCodeFormatVersion) + " and later");
        CodeDebugRecord debug;
        if (n["source"].Present()) debug.source = n["source"].Text("");
        const ManifestNode lines = n["lines"];
        for (size_t k = 0; k < lines.Length(); ++k) {
            const ManifestNode pair = lines.At(k);
            if (pair.Length() != 2) pair.Fail("a line entry is [bytecode offset, source position]");
            const int64_t offset = pair.At(0).Int(0), position = pair.At(1).Int(0);
            // An offset equal to the length is allowed and stands for the end of the bytecode. The
            // test runs on 64-bit values, so a large position is caught before the cast to
            // int32_t.
            if (offset < 0 || offset > int64_t(e.length) || position < 0 || position > INT32_MAX)
                pair.Fail("line entry out of range");
            // Equal offsets may follow one another; only a step back fails. Offsets 0, 8, 8 pass,
            // while 0, 8, 4 is refused.
            if (!debug.lines.empty() && offset < debug.lines.back().first) pair.Fail("line entries must be in offset order");
            debug.lines.emplace_back(int32_t(offset), int32_t(position));
        }
        // Pushed even when the entry has neither source nor lines, which keeps the debug records
        // in step with the code entries.
        m.debug.push_back(std::move(debug));
    }
    return entries;
}

// Builds one object's record. Sprite, parent, mask and event objects may be given by name, and
// since m.objects already covers the whole list, a parent may stand later in the manifest than its
// child.
ObjectRecord readObject(const ManifestNode& n, const Manifest& m) {
    n.CheckKeys({"name", "sprite", "visible", "managed", "solid", "depth", "persistent", "parent", "mask",
                 "physics", "events"});
    ObjectRecord o;
    o.name = n["name"].Text(nullptr);
    o.spriteIndex = int32_t(n["sprite"].IntOrName(-1, m.sprites, "sprite"));
    o.visible = n["visible"].Bool(true);
    o.managed = n["managed"].Bool(false);
    o.solid = n["solid"].Bool(false);
    o.depth = int32_t(n["depth"].Int(0));
    o.persistent = n["persistent"].Bool(false);
    o.parentIndex = int32_t(n["parent"].IntOrName(-1, m.objects, "object"));
    o.maskIndex = int32_t(n["mask"].IntOrName(-1, m.sprites, "sprite"));
    const ManifestNode p = n["physics"];
    p.CheckKeys({"enabled", "sensor", "shape", "density", "restitution", "group", "linear_damping",
                 "angular_damping", "friction", "awake", "kinematic", "points"});
    o.usesPhysics = p["enabled"].Bool(false);
    o.isSensor = p["sensor"].Bool(false);
    o.shape = int32_t(p["shape"].Int(0));
    o.density = float(p["density"].Number(0.5));
    o.restitution = float(p["restitution"].Number(0.1));
    o.group = int32_t(p["group"].Int(0));
    o.linearDamping = float(p["linear_damping"].Number(0.1));
    o.angularDamping = float(p["angular_damping"].Number(0.1));
    o.friction = float(p["friction"].Number(0.2));
    o.awake = p["awake"].Bool(true);
    o.kinematic = p["kinematic"].Bool(false);
    for (size_t i = 0; i < p["points"].Length(); ++i) {
        const ManifestNode pt = p["points"].At(i);
        if (pt.Length() != 2) pt.Fail("a point is [x, y]");
        o.points.push_back({float(pt.At(0).Number(0)), float(pt.At(1).Number(0))});
    }
    Names types;
    for (int32_t t = 0; t < int32_t(std::size(kEventTypes)); ++t)
        if (*kEventTypes[t]) types.emplace(kEventTypes[t], t);
    const ManifestNode events = n["events"];
    for (size_t i = 0; i < events.Length(); ++i) {
        const ManifestNode e = events.At(i);
        e.CheckKeys({"type", "number", "code"});
        ObjectEventRecord r;
        r.type = int32_t(e["type"].IntOrName(0, types, "event type"));
        // The limit is wider than the table of names: a type given as a number, such as 20, passes
        // although no name stands for it.
        if (r.type < 0 || r.type > 255) e["type"].Fail("event type out of range");
        r.number = int32_t(e["number"].IntOrName(0, m.objects, "object"));
        r.codeIndex = m.code.Reference(e["code"]);
        o.events.push_back(r);
    }
    return o;
}

// Leaves a and b untouched when the node is absent, so the caller's record keeps its own defaults;
// a node that is there must hold exactly two items.
void readPair(const ManifestNode& n, int32_t& a, int32_t& b) {
    if (!n.Present()) return;
    if (n.Length() != 2) n.Fail("must be [a, b]");
    a = int32_t(n.At(0).Int(0));
    b = int32_t(n.At(1).Int(0));
}

// Reads a room with its views and instances, but not its layers, which build() reads afterwards.
// nextId is carried from room to room, so the ids given out here go on rising across the whole
// file.
RoomRecord readRoom(const ManifestNode& n, const Manifest& m, int32_t& nextId) {
    n.CheckKeys({"name", "caption", "width", "height", "speed", "persistent", "colour", "show_colour",
                 "creation_code", "flags", "record_version", "physics", "views", "instances", "layers", "sequences"});
    RoomRecord r;
    r.name = n["name"].Text(nullptr);
    r.caption = n["caption"].Text(nullptr);
    r.width = int32_t(n["width"].Int(640));
    r.height = int32_t(n["height"].Int(480));
    if (r.width <= 0) n["width"].Fail("must be positive");
    if (r.height <= 0) n["height"].Fail("must be positive");
    r.speed = int32_t(n["speed"].Int(30));
    r.persistent = n["persistent"].Bool(false);
    r.colour = uint32_t(n["colour"].Int(0xC0C0C0));
    r.showColour = n["show_colour"].Bool(true);
    r.creationCode = m.code.Reference(n["creation_code"]);
    r.flags = uint16_t(n["flags"].Int(0));
    r.recordVersion = int16_t(n["record_version"].Int(1));
    for (size_t i = 0; i < n["sequences"].Length(); ++i) r.sequences.push_back(int32_t(n["sequences"].At(i).Int(-1)));
    const ManifestNode p = n["physics"];
    p.CheckKeys({"world", "gravity_x", "gravity_y", "pixels_to_metres"});
    r.physicsWorld = p["world"].Bool(false);
    r.gravityX = float(p["gravity_x"].Number(0));
    r.gravityY = float(p["gravity_y"].Number(10));
    r.pixelsToMetres = float(p["pixels_to_metres"].Number(0.1));
    for (size_t i = 0; i < n["views"].Length(); ++i) {
        const ManifestNode v = n["views"].At(i);
        v.CheckKeys({"visible", "view", "port", "border", "speed", "follow"});
        RoomViewRecord view;
        view.visible = v["visible"].Bool(false);
        const ManifestNode area = v["view"], port = v["port"];
        // Without a view or port rectangle the record keeps the values RoomViewRecord starts with;
        // one that is given needs all four numbers.
        if (area.Present()) {
            if (area.Length() != 4) area.Fail("must be [x, y, width, height]");
            view.viewX = int32_t(area.At(0).Int(0)), view.viewY = int32_t(area.At(1).Int(0));
            view.viewWidth = int32_t(area.At(2).Int(0)), view.viewHeight = int32_t(area.At(3).Int(0));
        }
        if (port.Present()) {
            if (port.Length() != 4) port.Fail("must be [x, y, width, height]");
            view.portX = int32_t(port.At(0).Int(0)), view.portY = int32_t(port.At(1).Int(0));
            view.portWidth = int32_t(port.At(2).Int(0)), view.portHeight = int32_t(port.At(3).Int(0));
        }
        readPair(v["border"], view.borderH, view.borderV);
        readPair(v["speed"], view.speedH, view.speedV);
        view.followObject = int32_t(v["follow"].IntOrName(-1, m.objects, "object"));
        r.views.push_back(view);
    }
    for (size_t i = 0; i < n["instances"].Length(); ++i) {
        const ManifestNode s = n["instances"].At(i);
        s.CheckKeys({"x", "y", "object", "id", "creation_code", "pre_create_code", "scale_x", "scale_y",
                     "image_speed", "image_index", "colour", "angle"});
        RoomInstanceRecord in;
        in.x = int32_t(s["x"].Int(0));
        in.y = int32_t(s["y"].Int(0));
        in.objectIndex = int32_t(s["object"].IntOrName(-1, m.objects, "object"));
        // An instance without an id takes the counter's value, and the counter then moves past the
        // id if it has to. Starting at 100001, two instances without ids get 100001 and 100002; an
        // explicit 100500 lifts the counter to 100501, while an explicit 50 leaves it alone.
        in.id = int32_t(s["id"].Int(nextId));
        nextId = std::max(nextId, in.id + 1);
        in.creationCode = m.code.Reference(s["creation_code"]);
        in.preCreateCode = m.code.Reference(s["pre_create_code"]);
        in.scaleX = float(s["scale_x"].Number(1));
        in.scaleY = float(s["scale_y"].Number(1));
        in.imageSpeed = float(s["image_speed"].Number(1));
        in.imageIndex = int32_t(s["image_index"].Int(0));
        in.colour = uint32_t(s["colour"].Int(0xFFFFFFFF));
        in.angle = float(s["angle"].Number(0));
        r.instances.push_back(in);
    }
    return r;
}

// A null item leaves its slot empty instead of being dropped, so later items keep their index: in
// [a, null, b], b stays at 2. Items are read in list order, which readRoom needs for its running
// instance id.
template <typename T, typename F>
std::vector<std::optional<T>> readSparse(const ManifestNode& list, F read) {
    std::vector<std::optional<T>> items(list.Length());
    for (size_t i = 0; i < items.size(); ++i)
        if (!list.At(i).IsNull()) items[i] = read(list.At(i));
    return items;
}

// Reads the record that goes into GEN8. roomCount and lastId come from the rooms already read, and
// serve as defaults for the room order and the last instance id.
GeneralRecord readGeneral(const ManifestNode& n, const Manifest& m, size_t roomCount, int32_t lastId) {
    if (!n.Present()) n.Fail("required (the game's name, window and room order; {} takes every default)");
    n.CheckKeys({"name", "display_name", "config", "debug_disabled", "game_id", "guid", "last_instance_id",
                 "last_tile_id", "window_width", "window_height", "window_flags", "active_targets",
                 "function_classifications", "debugger_port", "room_order", "fps"});
    GeneralRecord g;
    g.version = uint8_t(m.version);
    g.projectName = n["name"].Text(nullptr);
    g.displayName = n["display_name"].Text(g.projectName);
    g.configName = n["config"].Text("Default");
    g.debugDisabled = n["debug_disabled"].Bool(true);
    g.gameId = uint32_t(n["game_id"].Int(0));
    if (n["guid"].Present()) {
        const std::vector<uint8_t> guid = hexBytes(n["guid"]);
        // The length is checked before the copy, since g.guid is a fixed array and a longer text
        // would run past its end.
        if (guid.size() != sizeof g.guid) n["guid"].Fail("must be 32 hex digits");
        std::copy(guid.begin(), guid.end(), g.guid);
    }
    g.lastInstanceId = uint32_t(n["last_instance_id"].Int(lastId));
    g.lastTileId = uint32_t(n["last_tile_id"].Int(0));
    g.windowWidth = uint32_t(n["window_width"].Int(640));
    g.windowHeight = uint32_t(n["window_height"].Int(480));
    g.windowFlags = uint32_t(n["window_flags"].Int(0));
    g.activeTargets = uint64_t(n["active_targets"].Int(0));
    g.functionClassifications = uint64_t(n["function_classifications"].Int(0));
    g.debuggerPort = uint32_t(n["debugger_port"].Int(kDefaultDebuggerPort));
    g.fps = float(n["fps"].Number(60));
    g.hasFps = g.version >= 14;
    const ManifestNode order = n["room_order"];
    // A given order may name rooms or number them, and is taken as it stands. Without one, the
    // rooms run in list order: three rooms give 0, 1, 2.
    if (order.Present()) {
        for (size_t i = 0; i < order.Length(); ++i)
            g.roomOrder.push_back(uint32_t(order.At(i).IntOrName(0, m.rooms, "room")));
    } else {
        for (size_t i = 0; i < roomCount; ++i) g.roomOrder.push_back(uint32_t(i));
    }
    return g;
}

// oldLayout is handed back beside the record because it does not change what is read, only which
// of the two OPTN writers build() calls.
OptionsRecord readOptions(const ManifestNode& n, bool& oldLayout) {
    n.CheckKeys({"layout", "flags", "value_a", "window_colour", "value_b", "value_c", "loading_image",
                 "loading_alpha", "pairs"});
    OptionsRecord o;
    const std::string layout = n["layout"].Text("new");
    if (layout != "new" && layout != "old") n["layout"].Fail("must be \"new\" or \"old\"");
    oldLayout = layout == "old";
    o.flags = uint32_t(n["flags"].Int(kOptionDefaultFlags));
    o.valueA = int32_t(n["value_a"].Int(100));
    o.windowColour = uint32_t(n["window_colour"].Int(0xFFFFFF));
    o.valueB = int32_t(n["value_b"].Int(0));
    o.valueC = int32_t(n["value_c"].Int(0));
    o.loadingImage = n["loading_image"].Text(nullptr);
    o.loadingAlpha = n["loading_alpha"].Bool(true) ? 1 : 0;
    for (size_t i = 0; i < n["pairs"].Length(); ++i) {
        const ManifestNode p = n["pairs"].At(i);
        if (p.Length() != 2) p.Fail("a pair is [name, value]");
        o.pairs.push_back({p.At(0).Text(""), p.At(1).Text("")});
    }
    return o;
}

ScriptChunkEntry readScript(const ManifestNode& n, const Manifest& m) {
    n.CheckKeys({"name", "code"});
    ScriptChunkEntry e;
    e.present = true;
    e.name = n["name"].Text(nullptr);
    // The null test comes first because Text(nullptr) yields a null pointer for a missing name,
    // which must not be dereferenced.
    if (!e.name || !*e.name) n["name"].Fail("a script needs a name");
    e.codeIndex = m.code.Reference(n["code"], -1, true);
    return e;
}

std::vector<int32_t> readIds(const ManifestNode& list, const Manifest& m) {
    std::vector<int32_t> ids;
    for (size_t i = 0; i < list.Length(); ++i) ids.push_back(m.code.Reference(list.At(i), 0));
    return ids;
}

// The JSON text's tree (the caller owns it); `what` names the text in the error ("" for the manifest).
json_object* parseJson(const std::string& text, const std::string& what) {
    // Deeper than json-c's default of 32: sequence tracks nest (each level an object and an array).
    json_tokener* tokener = json_tokener_new_ex(256);
    // The length takes in the terminating zero, which tells the tokener that the text is over;
    // without it a bare number at the top level would be left waiting for more digits.
    json_object* root = json_tokener_parse_ex(tokener, text.c_str(), int(text.size()) + 1);
    const json_tokener_error error = json_tokener_get_error(tokener);
    const size_t where = json_tokener_get_parse_end(tokener);
    json_tokener_free(tokener);
    if (root && error == json_tokener_success) return root;
    if (root) json_object_put(root);
    throw ManifestError("manifest: " + (what.empty() ? "" : what + ": ") + "not valid JSON near byte " + std::to_string(where) +
                        ": " + json_tokener_error_desc(error));
}

// Adds the chunks to w and fills files and debug. The steps depend on one another: fonts come
// before the textures that take their pages, the code table before whatever refers to code, and
// the rooms before the general record. Errors leave by exception, with w partly filled.
void build(const ManifestNode root, GameDataWriter& w, const std::filesystem::path& base,
           std::vector<GameDataExtraFile>& files, std::vector<uint8_t>& debug) {
    root.CheckKeys({"version", "general", "options", "code", "objects", "rooms", "functions", "variables",
                    "scripts", "global_scripts", "game_end_scripts", "features", "texture_pages", "tpes", "embedded_images",
                    "texture_groups", "audio_groups", "sounds", "shaders", "sprites", "paths", "timelines", "tilesets",
                    "languages", "tags", "fonts", "particle_emitters", "particle_systems",
                    "curves", "effects", "sequences", "strings"});
    // `code` may name a file holding the array, as `gamedata asm` writes it.
    if (const ManifestNode c = root["code"]; c.Present() && json_object_is_type(c.Raw(), json_type_string)) {
        const std::vector<uint8_t> text = c.ReadFile(base / c.Text(""));
        json_object* list = parseJson(std::string(text.begin(), text.end()), std::string("code: ") + c.Text(""));
        // The tree takes over ownership of the parsed list, so it must not be released here; from
        // now on root["code"] yields the array as if it had been written inline.
        json_object_object_add(root.Raw(), "code", list);
        if (!json_object_is_type(list, json_type_array)) c.Fail(std::string(c.Text("")) + " must hold an array of code entries");
    }
    std::vector<std::string> placed;
    for (size_t i = 0; i < root["strings"].Length(); ++i) placed.push_back(root["strings"].At(i).Text(""));
    FontSection fonts = GameData_RenderFonts(root, base);
    GameData_BuildTextureChunks(root, base, w, files, &fonts.pages);
    GameData_BuildSoundChunks(root, base, w, files);
    GameData_BuildShaderChunk(root, base, w);
    // The fonts' entries follow the manifest's in TPAG: references into it count them all.
    const size_t tpagEntries = root["tpes"].Length() + fonts.pages.tpes.size();
    GameData_BuildSpriteChunk(root, base, w, tpagEntries);
    Manifest m;
    const int64_t version = root["version"].Int(kGameDataFormatVersion);
    // Tested at 64 bits before narrowing: GEN8 keeps the version in a uint8_t, where 257 would
    // turn into 1.
    if (version < 1 || version > 255) root["version"].Fail("must be 1 to 255");
    m.version = uint32_t(version);
    m.code = ManifestCode(root["code"]);
    m.objects = ManifestNames(root["objects"]);
    m.rooms = ManifestNames(root["rooms"]);
    m.sprites = ManifestNames(root["sprites"]);

    GameData_BuildAssetChunks(root, w, m.code, tpagEntries);
    GameData_BuildFontChunk(root, fonts, w, m.version);
    GameData_BuildParticleChunks(root, w);
    // Has to run before the strings are placed, as it fills the m.names and m.bytecode that
    // GameData_NumberCodeTexts takes.
    const std::vector<CodeEntryRecord> code = readCode(root["code"], m);
    w.PlaceStrings(GameData_NumberCodeTexts(std::move(placed), m.names, m.bytecode));
    const auto objects = readSparse<ObjectRecord>(root["objects"], [&](const ManifestNode& n) { return readObject(n, m); });
    // The first id for an instance that gives none. With no instances at all the counter stays
    // here, and the default last instance id becomes 100000.
    int32_t nextId = 100001;
    const auto rooms = readSparse<RoomRecord>(root["rooms"], [&](const ManifestNode& n) { return readRoom(n, m, nextId); });
    // One slot per room index, nulls included, so that rooms and layers can go to the room writer
    // as parallel lists.
    m.layers.resize(rooms.size());
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (!rooms[i]) continue;
        const ManifestNode list = root["rooms"].At(i)["layers"];
        m.layers[i] = GameData_ReadManifestLayers(list, m.nextLayerId);
        if (!m.layers[i].empty() && m.version < 6) list.Fail("layers need format version 6 or later");
    }

    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), readGeneral(root["general"], m, rooms.size(), nextId - 1));
    if (root["options"].Present()) {
        bool old = false;
        const OptionsRecord options = readOptions(root["options"], old);
        old ? GameData_WriteOptionsOld(w.Add(GameData_Tag("OPTN")), options)
            : GameData_WriteOptions(w.Add(GameData_Tag("OPTN")), options);
    }
    if (root["scripts"].Present())
        GameData_WriteScripts(w.Add(GameData_Tag("SCPT")),
                              readSparse<ScriptChunkEntry>(root["scripts"], [&](const ManifestNode& n) { return readScript(n, m); }));
    if (root["global_scripts"].Present()) GameData_WriteIdList(w.Add(GameData_Tag("GLOB")), readIds(root["global_scripts"], m));
    if (root["objects"].Present()) GameData_WriteObjects(w.Add(GameData_Tag("OBJT")), objects, m.version);
    if (root["rooms"].Present()) GameData_WriteRooms(w.Add(GameData_Tag("ROOM")), rooms, m.version, m.layers);
    // The links the code entries' names call for follow the manifest's own link entries.
    CodeLinks links;
    if (root["code"].Present()) {
        // The result of GameData_WriteCode feeds GameData_ChainCodeNames together with the names
        // per entry. The links stay empty when the manifest has no code, and the tests for VARI
        // and FUNC below rely on that.
        ChunkBuilder& chunk = w.Add(GameData_Tag("CODE"));
        links = GameData_ChainCodeNames(chunk, GameData_WriteCode(chunk, code, m.version), m.names);
    }
    debug = GameData_BuildDebugFile(m.debug);
    if (const ManifestNode v = root["variables"]; v.Present() || !links.variables.empty()) {
        v.CheckKeys({"globals", "members", "flags", "entries"});
        VariablesRecord vars;
        vars.globalCount = uint32_t(v["globals"].Int(0));
        vars.memberCount = uint32_t(v["members"].Int(0));
        vars.flags = uint32_t(v["flags"].Int(0));
        for (size_t i = 0; i < v["entries"].Length(); ++i) {
            const ManifestNode e = v["entries"].At(i);
            e.CheckKeys({"name", "kind", "id", "occurrences", "first"});
            vars.entries.push_back({e["name"].Text(""), int32_t(e["kind"].Int(0)), int32_t(e["id"].Int(-1)),
                                    uint32_t(e["occurrences"].Int(0)), uint32_t(e["first"].Int(0))});
        }
        // The linked entries go after the manifest's own, so link k sits at own + k: with 3
        // entries of its own and 2 links, the second link is entry 4.
        const size_t own = vars.entries.size();
        vars.entries.insert(vars.entries.end(), links.variables.begin(), links.variables.end());
        ChunkBuilder& chunk = w.Add(GameData_Tag("VARI"));
        // The writer returns one position per entry, and RefChunkAt uses those to point the linked
        // entries into CODE. The manifest's own entries are not touched: their first value stays
        // as given.
        const std::vector<uint32_t> first = GameData_WriteVariables(chunk, vars, m.version);
        for (size_t k = 0; k < links.variables.size(); ++k)
            chunk.RefChunkAt(first[own + k], GameData_Tag("CODE"), links.variableFirst[k]);
    }
    if (const ManifestNode f = root["functions"]; f.Present() || !links.functions.empty()) {
        std::vector<FunctionLinkRecord> records;
        for (size_t i = 0; i < f.Length(); ++i) {
            const ManifestNode e = f.At(i);
            e.CheckKeys({"name", "occurrences", "first"});
            records.push_back({e["name"].Text(""), uint32_t(e["occurrences"].Int(0)), uint32_t(e["first"].Int(0))});
        }
        // Same scheme as for the variables: the manifest's entries first, the links after them,
        // and only the links are pointed into CODE.
        const size_t own = records.size();
        records.insert(records.end(), links.functions.begin(), links.functions.end());
        ChunkBuilder& chunk = w.Add(GameData_Tag("FUNC"));
        const std::vector<uint32_t> first = GameData_WriteFunctions(chunk, records, m.version);
        for (size_t k = 0; k < links.functions.size(); ++k)
            chunk.RefChunkAt(first[own + k], GameData_Tag("CODE"), links.functionFirst[k]);
    }
    if (const ManifestNode f = root["features"]; f.Present()) {
        std::vector<const char*> texts;
        for (size_t i = 0; i < f.Length(); ++i) texts.push_back(f.At(i).Text(""));
        GameData_WriteStringList(w.Add(GameData_Tag("FEAT")), texts);
    }
    if (root["game_end_scripts"].Present())
        GameData_WriteIdList(w.Add(GameData_Tag("VHEN")), readIds(root["game_end_scripts"], m));
}
}  // namespace

GameDataBuild GameData_BuildAllFromManifestText(const std::string& text, const std::filesystem::path& base) {
    json_object* root = parseJson(text, "");
    // Frees the tree on the way out, exceptions included. It is declared before the writer, so the
    // writer is destroyed first, and pointers to texts of the tree stay valid through Finish().
    std::unique_ptr<json_object, decltype(&json_object_put)> keep(root, json_object_put);
    GameDataWriter writer;
    GameDataBuild out;
    build(ManifestNode(root, ""), writer, base, out.files, out.debug);
    out.bytes = writer.Finish();
    return out;
}

std::vector<uint8_t> GameData_BuildFromManifestText(const std::string& text, const std::filesystem::path& base) {
    return GameData_BuildAllFromManifestText(text, base).bytes;
}

GameDataBuild GameData_BuildAllFromManifest(const std::filesystem::path& path) {
    // Opened in binary so the text reaches the parser unchanged and the byte position in an error
    // message matches the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ManifestError("manifest: cannot read " + path.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Files named in the manifest are thereby looked up beside it, not in the working folder.
    return GameData_BuildAllFromManifestText(text, path.parent_path());
}

std::vector<uint8_t> GameData_BuildFromManifest(const std::filesystem::path& path) {
    return GameData_BuildAllFromManifest(path).bytes;
}

void GameData_WriteBuild(const GameDataBuild& build, const std::filesystem::path& path) {
    GameData_WriteFileAtomically(path, build.bytes);
    // The path is copied because replace_extension changes it in place; out/game.win gives
    // out/game.qbdebug.
    if (!build.debug.empty()) GameData_WriteFileAtomically(std::filesystem::path(path).replace_extension(".qbdebug"), build.debug);
    // Folders are made in a first pass, so that each worker call below only has to write its own
    // file. A name may hold folders: audio/a.ogg beside out/game.win needs out/audio.
    for (const auto& [name, bytes] : build.files)
        std::filesystem::create_directories((path.parent_path() / name).parent_path());
    BuildWorkers_ForEach(build.files.size(), [&](size_t i) {
        GameData_WriteFileAtomically(path.parent_path() / build.files[i].first, build.files[i].second);
    });
}
