// room_get_info: a room definition as nested structs: its settings, then (each on request) its views,
// its layers with their elements and tiles, and its placed instances.
#include <cstdint>
#include <string>

#include "runner/assets/resource_args.h"
#include "runner/assets/resource_families.h"
#include "runner/builtins/method_index.h"
#include "runner/core/builtin_args.h"
#include "runner/core/code.h"
#include "runner/core/gc.h"
#include "runner/core/memory_manager.h"
#include "runner/core/method.h"
#include "runner/core/object.h"
#include "runner/core/object_table.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/struct_builder.h"
#include "runner/core/struct_members.h"
#include "runner/layers/room_layers.h"
#include "runner/layers/tile_data.h"
#include "runner/shell/room.h"

namespace {

// Builds a tree of script structs from a room definition that it only reads. The handler resolves
// the room and the five flags, fills a top struct with the plain settings, then hands that
// struct's builder to the views, layers and instances steps. Each step fills an array held in a
// local value and attaches it to its parent once it is complete. Layers nest deepest: a layer adds
// its effect and its elements, and a tilemap element adds its cells. Parts that were switched off
// leave their key out altogether, while parts asked for but empty give an empty array.
constexpr int32_t kFirstInstanceId = 100000;  // lower followed values are object indices

// A reference value: the type in the high word, the index in the low one.
int64_t RefBits(uint32_t refType, int32_t index) { return int64_t((uint64_t(refType) << 32) | uint32_t(index)); }

using Members = StructBuilder;

// An array built from the last element down, so that it is sized once.
void NewArray(RValue* out) {
    // The fields are overwritten without releasing what `out` held, so callers pass a fresh
    // LocalValue. The kind comes last, when the pointer it describes is already in place.
    out->arr = RValueArray::Create();
    out->kind = KIND_ARRAY;
}

// Element i of `array` becomes a new struct filled by `fill`.
template <class Fill>
void PutStruct(RValue* array, int32_t i, Fill fill) {
    // `fill` runs before the store, so the array receives a struct that already has its keys. The
    // local value keeps that struct while it is being filled.
    LocalValue element;
    Members m(Struct_NewInto(element.get()));
    fill(m);
    RValue_SetArrayElement(array, element.get(), nullptr, i);
}

// The function index of a callable (a layer script or effect), -1 otherwise.
int32_t FunctionIdOf(const RValue& v) { return Method_IsCallable(&v) ? Method_GetIndex(&v) : -1; }
// Creation code as the game sees it: the code's index above the first instance id; -1 for none.
int32_t CodeId(const CCode* code) { return code ? kFirstInstanceId + code->index : -1; }

// "views": the room's eight views as structs; a followed value below the first instance id is an
// object index, above it an instance.
void SetViews(Members& top, const CRoom& r) {
    LocalValue views;
    NewArray(views.get());
    // Hidden views are listed too, so a script can index the array by view number without checking
    // its length. The first store goes to index 7, which fixes the size at eight.
    for (int32_t i = kRoomViewCount - 1; i >= 0; --i)
        PutStruct(views.get(), i, [&](Members& m) {
            const RoomView& v = r.views[i];
            m.Bool("visible", v.visible);
            m.Real("xview", v.viewX);
            m.Real("yview", v.viewY);
            m.Real("wview", v.viewWidth);
            m.Real("hview", v.viewHeight);
            m.Int("xport", v.portX);
            m.Int("yport", v.portY);
            m.Int("wport", v.portWidth);
            m.Int("hport", v.portHeight);
            m.Int("hborder", v.borderH);
            m.Int("vborder", v.borderV);
            m.Int("hspeed", v.speedH);
            m.Int("vspeed", v.speedV);
            // A followed value of 5 gives an object reference with index 5, and 100003 gives an
            // instance reference with id 100003. A negative value also takes the object branch;
            // RefBits narrows it to 32 unsigned bits, so its sign never spills into the type word.
            m.Int64("object", v.followObject < kFirstInstanceId ? RefBits(AssetRefType(ASSET_OBJECT), v.followObject)
                                                                : RefBits(kRefTypeInstance, v.followObject));
            // A plain number, not a reference; -1 means the view has no camera.
            m.Int("cameraID", v.camera);
        });
    top.Value("views", views.get());
}

// One value of an effect parameter by its type.
void ParamValue(RValue* out, const LayerEffectParam& p, int32_t k) {
    // `values` is an untyped pointer, so the type alone decides how wide each entry is and how it
    // is read. The caller must keep k below the parameter's count, as nothing here checks it.
    switch (p.type) {
        case eEffectParam_Float: RValue_AssignReal(out, static_cast<const float*>(p.values)[k]); break;
        // Written by hand so that the script gets an integer kind; RValue_AssignReal would give a
        // real.
        case eEffectParam_Int:
            out->i32 = static_cast<const int32_t*>(p.values)[k];
            out->kind = KIND_INT32;
            break;
        case eEffectParam_Byte:
            // A bool keeps its value in the real field as exactly 1 or 0, so a byte of 7 becomes
            // 1.
            out->real = static_cast<const uint8_t*>(p.values)[k] ? 1 : 0;
            out->kind = KIND_BOOL;
            break;
        case eEffectParam_Text: {
            // The entries are string pointers, and one that is null reads as an empty string.
            const char* text = static_cast<char* const*>(p.values)[k];
            RValue_AssignString(out, text ? text : "");
            break;
        }
        // A type not handled above gives 0 without touching `values`, whose entry size is unknown
        // here. The values array still gets its full length.
        default: RValue_AssignReal(out, 0);
    }
}

// "effectInfo" of a layer with a filter or effect: its type and each parameter's values.
void SetEffectInfo(Members& layer, const LayerEffectInfo& info) {
    LocalValue value;
    Members m(Struct_NewInto(value.get()));
    m.Text("name", info.typeName);
    m.Bool("singleLayerOnly", info.singleLayerOnly);
    LocalValue params;
    NewArray(params.get());
    // An effect without parameters skips the loop and still gets an empty "effectParams" array.
    for (int32_t i = info.paramCount - 1; i >= 0; --i)
        PutStruct(params.get(), i, [&](Members& pm) {
            const LayerEffectParam& p = info.params[i];
            pm.Text("name", p.name);
            LocalValue values;
            NewArray(values.get());
            // Values are always an array, even for one number: a count of 1 gives a single element
            // at index 0.
            for (int32_t k = p.count - 1; k >= 0; --k) {
                LocalValue v;
                ParamValue(v.get(), p, k);
                RValue_SetArrayElement(values.get(), v.get(), nullptr, k);
            }
            pm.Value("values", values.get());
        });
    m.Value("effectParams", params.get());
    layer.Value("effectInfo", value.get());
}

// "tiles": one int64 per cell, decoded from the game data's runs (never past the map's stream).
void SetTiles(Members& m, const TilemapElement& t) {
    LocalValue tiles;
    NewArray(tiles.get());
    // Widened before multiplying, so the product is worked out in 64 bits.
    const int64_t cells = int64_t(t.width) * t.height;
    // Without a copy of the cells the loop is skipped, and "tiles" is still set, as an empty
    // array.
    if (uint32_t* words = TilemapElement_CopyTiles(&t)) {
        for (int64_t i = cells - 1; i >= 0; --i) {
            LocalValue v;
            // The cell is unsigned, so a set top bit stays part of a positive number: 0x80000000
            // becomes 2147483648, not a negative value.
            v->i64 = int64_t(words[i]);
            v->kind = KIND_INT64;
            RValue_SetArrayElement(tiles.get(), v.get(), nullptr, int32_t(i));
        }
        // The copy belongs to this function and must go back through VH_FREE once the cells are in
        // the array.
        VH_FREE(words);
    }
    m.Value("tiles", tiles.get());
}

// One layer element by its kind; each kind adds its own keys after name, id and type.
void SetElement(Members& m, const CRoomLayerElement& e, bool withTiles) {
    // An element without a name has no "name" key at all, so a script must test for it before
    // reading.
    if (e.name) m.Text("name", e.name);
    m.Int("id", e.id);
    // The raw kind number; a script needs it to know which of the keys below to expect.
    m.Int("type", e.kind);
    switch (e.kind) {
        case eLayerElement_Background: {
            // A background without settings reports the default values from this shared constant,
            // so its struct has the same keys as any other background.
            static const BackgroundSettings kNone;
            const auto& b = static_cast<const BackgroundElement&>(e);
            const BackgroundSettings& s = b.settings ? *b.settings : kNone;
            m.Bool("visible", s.visible);
            m.Int64("sprite_index", RefBits(AssetRefType(ASSET_SPRITE), s.spriteIndex));
            m.Bool("htiled", s.tileH);
            m.Bool("vtiled", s.tileV);
            m.Real("xscale", s.xScale);
            m.Real("yscale", s.yScale);
            m.Bool("stretch", s.stretch);
            m.Int("blendColour", s.blend);
            m.Real("blendAlpha", s.alpha);
            m.Real("image_index", s.imageIndex);
            m.Real("image_speed", s.imageSpeed);
            m.Int("speed_type", s.speedType);
            break;
        }
        case eLayerElement_Instance:
            // Only the reference is given here. Placement and scale are in the top-level
            // "instances" array, whose "id" is built the same way and can be matched against this
            // one.
            m.Int64("inst_id", RefBits(kRefTypeInstance, static_cast<const InstanceElement&>(e).instanceId));
            break;
        case eLayerElement_Sprite: {
            const auto& s = static_cast<const SpriteElement&>(e);
            m.Int64("sprite_index", RefBits(AssetRefType(ASSET_SPRITE), s.spriteIndex));
            m.Real("image_index", s.imageIndex);
            m.Real("image_speed", s.imageSpeed);
            m.Int("speed_type", s.speedType);
            m.Real("image_xscale", s.xScale);
            m.Real("image_yscale", s.yScale);
            m.Real("image_angle", s.angle);
            m.Int("image_blend", s.blend);
            m.Real("image_alpha", s.alpha);
            m.Real("x", s.x);
            m.Real("y", s.y);
            break;
        }
        case eLayerElement_Tilemap: {
            const auto& t = static_cast<const TilemapElement&>(e);
            m.Real("x", t.x);
            m.Real("y", t.y);
            m.Int("width", t.width);
            m.Int("height", t.height);
            m.Int("data_mask", t.mask);
            m.Int64("tileset_index", RefBits(AssetRefType(ASSET_TILESET), t.tilesetIndex));
            // Width, height and mask are given either way; only the cell array, one entry per
            // cell, is left out when tiles are not wanted.
            if (withTiles) SetTiles(m, t);
            break;
        }
        case eLayerElement_ParticleSystem: {
            const auto& p = static_cast<const ParticleSystemElement&>(e);
            m.Real("x", p.x);
            m.Real("y", p.y);
            m.Int64("ps", RefBits(kRefTypeParticleSystem, p.systemId));
            m.Real("xscale", p.xScale);
            m.Real("yscale", p.yScale);
            m.Real("angle", p.angle);
            m.Int("blend", p.blend);
            m.Real("alpha", p.alpha);
            break;
        }
        case eLayerElement_Tile: {
            const auto& t = static_cast<const TileElement&>(e);
            m.Bool("visible", t.visible);
            m.Int64("sprite_index", RefBits(AssetRefType(ASSET_SPRITE), t.spriteIndex));
            m.Real("x", t.x);
            m.Real("y", t.y);
            m.Int("width", t.width);
            m.Int("height", t.height);
            m.Real("image_xscale", t.xScale);
            m.Real("image_yscale", t.yScale);
            m.Real("image_angle", t.angle);
            m.Int("image_blend", t.blend);
            m.Int("image_alpha", int32_t(t.alpha));
            m.Int("xo", t.left);
            m.Int("yo", t.top);
            break;
        }
        case eLayerElement_Sequence: {
            const auto& s = static_cast<const SequenceElement&>(e);
            m.Int64("seq_id", RefBits(AssetRefType(ASSET_SEQUENCE), s.sequenceIndex));
            m.Real("image_speed", s.speedScale);
            m.Int("speedType", s.speedType);
            m.Real("image_xscale", s.xScale);
            m.Real("image_yscale", s.yScale);
            m.Real("image_angle", s.angle);
            m.Int("image_blend", s.blend);
            m.Int("image_alpha", int32_t(s.alpha));
            m.Int("x", int32_t(s.x));
            m.Int("y", int32_t(s.y));
            m.Int("head_position", int32_t(s.headPosition));
            break;
        }
        case eLayerElement_Text: {
            const auto& t = static_cast<const TextElement&>(e);
            m.Real("x", t.x);
            m.Real("y", t.y);
            m.Int64("font_index", RefBits(AssetRefType(ASSET_FONT), t.fontIndex));
            m.Real("xscale", t.xScale);
            m.Real("yscale", t.yScale);
            m.Real("angle", t.angle);
            m.Int("blend", t.blend);
            m.Real("alpha", t.alpha);
            m.Real("xorigin", t.xOrigin);
            m.Real("yorigin", t.yOrigin);
            m.Text("text", t.text);
            // Both alignments share one number, horizontal in the low byte and vertical in the
            // next: 0x0201 gives h_align 1 and v_align 2.
            m.Int("h_align", t.alignment & 0xFF);
            m.Int("v_align", (t.alignment >> 8) & 0xFF);
            m.Real("char_spacing", t.charSpacing);
            m.Real("line_spacing", t.lineSpacing);
            m.Real("frame_width", t.frameWidth);
            m.Real("frame_height", t.frameHeight);
            m.Bool("wrap", t.wrap);
            break;
        }
        default: break;  // a legacy tile list has nothing more
    }
}

// One layer; its elements (and their tiles) only when asked for, in the layer's order.
void SetLayer(Members& m, const CRoomLayer& l, bool withElements, bool withTiles) {
    m.Int("id", l.id);
    m.Text("name", l.name);
    m.Int("depth", l.depth);
    m.Real("xoffset", l.xOffset);
    m.Real("yoffset", l.yOffset);
    m.Real("hspeed", l.hSpeed);
    m.Real("vspeed", l.vSpeed);
    m.Bool("visible", l.visible);
    // The three callables are reduced to function indices, so a layer without one shows -1.
    m.Int("beginScript", FunctionIdOf(l.beginScript));
    m.Int("endScript", FunctionIdOf(l.endScript));
    m.Int("effect", FunctionIdOf(l.effect));
    m.Bool("effectEnabled", l.effectEnabled);
    m.Bool("effectToBeEnabled", l.effectEnabledRequested);
    m.Int64("shaderID", RefBits(AssetRefType(ASSET_SHADER), l.shader));
    // Layers without a filter or effect have no "effectInfo" key.
    if (l.effectInfo) SetEffectInfo(m, *l.effectInfo);
    // Leaving here omits the "elements" key, which differs from a layer that has no elements and
    // gets an empty array.
    if (!withElements) return;
    LocalValue elements;
    NewArray(elements.get());
    // Walking back from the last element while counting down keeps the layer's order and sizes the
    // array at the first store: with three elements the last goes to index 2, the first to 0. The
    // test on i stops a chain longer than the count from reaching a negative index. The count has
    // to match the chain for the first element to land at 0.
    int32_t i = l.elementCount;
    for (const CRoomLayerElement* e = l.lastElement; e && i > 0; e = e->previous)
        PutStruct(elements.get(), --i, [&](Members& em) { SetElement(em, *e, withTiles); });
    m.Value("elements", elements.get());
}

// Layers are stored front to back in list order, so here the array grows as it goes. A room with
// no layer list still gets an empty "layers" array.
void SetLayers(Members& top, const CRoom& r, bool withElements, bool withTiles) {
    LocalValue layers;
    NewArray(layers.get());
    if (r.layers) {
        int32_t i = 0;
        for (const CRoomLayer* l = r.layers->first; l; l = l->next)
            PutStruct(layers.get(), i++, [&](Members& m) { SetLayer(m, *l, withElements, withTiles); });
    }
    top.Value("layers", layers.get());
}

// "instances": the room's placed instances as the game data lists them.
void SetInstances(Members& top, const CRoom& r) {
    LocalValue list;
    NewArray(list.get());
    // The test comes before the decrement because k is unsigned: with no records the loop ends at
    // once instead of wrapping round, and with two it visits 1, then 0.
    for (size_t k = r.records.size(); k-- > 0;)
        PutStruct(list.get(), int32_t(k), [&](Members& m) {
            const RoomInstanceEntry& d = r.records[k];
            // The fraction is dropped towards zero, so 10.9 becomes 10 and -10.9 becomes -10.
            m.Int("x", int32_t(d.x));
            m.Int("y", int32_t(d.y));
            // An index naming no object gets an empty name.
            const char* object = Object_Exists(d.objectIndex) ? Object_GetName(d.objectIndex) : nullptr;
            // Despite its key, this holds the object's name as text, not its number.
            m.Text("object_index", object);
            m.Int64("id", RefBits(kRefTypeInstance, d.id));
            // Code with index 12 shows as 100012, and a null code pointer as -1.
            m.Int("creation_code", CodeId(d.creationCode));
            m.Int("pre_creation_code", CodeId(d.preCreateCode));
            m.Real("xscale", d.scaleX);
            m.Real("yscale", d.scaleY);
            m.Real("image_speed", d.imageSpeed);
            m.Int("image_index", int32_t(d.imageIndex));
            m.Int("colour", d.colour);
            m.Real("angle", d.angle);
        });
    top.Value("instances", list.get());
}

// A flag left out counts as true.
bool Flag(const RValue* args, int argc, int i) { return argc <= i || Arg_GetBool(args, argc, i); }

// room_get_info(room, [views, instances, layers, layer_elements, tilemap_data]): undefined for
// a room that does not exist.
BUILTIN_HANDLER(F_RoomGetInfo) {
    // No check options are passed, so the reader reports a bad room argument itself; a null room
    // is then handled below.
    const CRoom* r = Room_Get(Arg_GetRefIndex(args, argc, 0, AssetRefType(ASSET_ROOM), Room_Count(), nullptr));
    // With only a room given, everything is included. The last two flags depend on earlier ones:
    // elements need layers, and tiles need both. Passing (room, false, false, true, false) gives
    // the layers' settings alone.
    const bool views = Flag(args, argc, 1), instances = Flag(args, argc, 2), layers = Flag(args, argc, 3),
               elements = Flag(args, argc, 4), tiles = Flag(args, argc, 5);
    // The result is left untouched here, so the script sees whatever value it held on entry.
    if (!r) return;
    LocalValue info;
    {
        // The inner block ends the builder's life before the finished struct is handed to the
        // result.
        Members m(Struct_NewInto(info.get()));
        m.Int("width", r->width);
        m.Int("height", r->height);
        m.Bool("persistent", r->persistent);
        m.Int("colour", r->colour);
        m.Int("creationCode", CodeId(r->creationCode));
        m.Bool("physicsWorld", r->physicsWorld);
        m.Int("physicsGravityX", int32_t(r->physicsGravityX));
        m.Int("physicsGravityY", int32_t(r->physicsGravityY));
        m.Real("physicsPixToMeters", r->physicsPixToMeters);
        m.Bool("enableViews", r->viewsEnabled);
        m.Bool("clearDisplayBuffer", r->clearDisplayBuffer);
        m.Bool("clearViewportBackground", r->clearViewportBackground);
        if (views) SetViews(m, *r);
        if (layers) SetLayers(m, *r, elements, tiles);
        if (instances) SetInstances(m, *r);
    }
    RValue_Assign(result, info.get());
}

constexpr NamedHandler kRows[] = {{"room_get_info", F_RoomGetInfo}};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const NamedHandler> RoomInfoBuiltins() { return kRows; }
