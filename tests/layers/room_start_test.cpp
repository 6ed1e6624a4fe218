// A tool-written room with layers of every kind, started through the runner's room start: the
// placed instances are bound to their layers, every element is copied with its id and the tile
// stream is decoded.
#include "runner/layers/layer_pools.h"
#include "tests/layers/layer_world.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {
using namespace layertest;

// One manifest room with seven layers is built into game data, read back through the chunk readers
// and copied into a running room. Both tests share this text, so the ids, depths and counts they
// expect follow from it. Load has to come before Start or CopyFrom, because both work from the
// room definition it produces. The first test starts the room and compares it with its definition,
// the second makes two copies without starting anything.
const char* kRooms = R"([{"name": "rm_kitchen", "width": 320, "height": 240, "record_version": 2,
  "instances": [{"object": "obj", "id": 100007}, {"object": "obj", "id": 100008}, {"object": "obj", "id": 100009},
                {"object": "obj", "id": 100010, "x": 5}],
  "layers": [
    {"name": "Instances", "id": 3, "type": "instances", "depth": 100, "instances": [100007, 100008, 100009]},
    {"name": "gui_layer_hud", "id": 4, "type": "instances", "depth": -50, "instances": [100010]},
    {"name": "Sky", "id": 5, "type": "background", "depth": 400, "hspeed": 2,
     "background": {"sprite": 3, "colour": "0x80FF0000", "image_speed": 0.5, "speed_type": 1}},
    {"name": "Props", "id": 6, "type": "assets", "depth": 200,
     "assets": {"tiles": [{"x": 8, "y": 16, "sprite": 2, "width": 16, "height": 16, "colour": "0xFF00FF00"}],
                "sprites": [{"name": "lamp", "sprite": 4, "x": 10, "y": 20, "image_index": 2, "image_speed": 0.25}],
                "sequences": [{"name": "intro", "sequence": 0, "head_position": 3}],
                "particle_systems": [{"name": "steam", "asset": 1}],
                "texts": [{"name": "sign", "text": "Kavrasto", "font": 0, "alignment": 257}]}},
    {"name": "Floor", "id": 7, "type": "tilemap", "depth": 300,
     "tilemap": {"tileset": 1, "width": 3, "height": 2, "tiles": [5, 5, 5, 6, 7, 7]}},
    {"name": "gui_gui_layer", "id": 8, "type": "effect", "depth": 0,
     "effect": {"type": "_filter_tint", "properties": [
        {"kind": "number", "name": "g_Strength", "value": "0.5"},
        {"kind": "texture", "name": "g_Map", "value": "maps/tint.png"},
        {"kind": "colour", "name": "g_Colour", "value": "#FF204080"}]}},
    {"name": "Empty", "id": 9, "type": "tilemap", "depth": 500, "tilemap": {"tileset": -1, "width": 4, "height": 4}}
  ]}])";

TEST(RoomStart, AToolWrittenRoomStartsWithEveryLayerAndItsInstancesBound) {
    World w;
    w.Load(Manifest(kRooms));
    w.Start(0);
    RoomLayers* room = Current();
    ASSERT_NE(room, nullptr);
    // The layers are linked by rising depth, not in manifest order: the hud layer at -50 is listed
    // second but comes first, and Empty at 500 comes last.
    EXPECT_EQ(Depths(room), (std::vector<int32_t>{-50, 0, 100, 200, 300, 400, 500}));

    // The instances layer listed 7, 8, 9: loading reversed them, the room copy put them back.
    EXPECT_EQ(InstanceIds(RoomLayerManager::GetLayerFromID(Room_Get(0)->layers, 3)),
              (std::vector<int32_t>{100009, 100008, 100007}));
    // The name lookup ignores case, so this finds the layer written as "Instances".
    CRoomLayer* instances = Named("instances");
    EXPECT_EQ(InstanceIds(instances), (std::vector<int32_t>{100007, 100008, 100009}));
    for (int32_t id : {100007, 100008, 100009}) {
        CInstance* i = Instance_FindById(id);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->layer, 3);
        EXPECT_TRUE(i->instanceFlags & INSTANCE_FLAG_ON_LAYER);
        // The manifest gives these instances no depth, so the 100 comes from their layer.
        EXPECT_EQ(i->depth, 100.0f);
    }
    // A "gui_layer" name puts the layer in view-port space; its instance carries the mark.
    CInstance* hud = Instance_FindById(100010);
    EXPECT_EQ(Named("gui_layer_hud")->drawSpace, eLayerDrawSpace_ViewPort);
    EXPECT_EQ(hud->layer, 4);
    // Masking with both space bits also shows that the second is clear. A check of the first alone
    // would pass with both set.
    EXPECT_EQ(hud->instanceFlags & (INSTANCE_FLAG_SPACE1 | INSTANCE_FLAG_SPACE2), INSTANCE_FLAG_SPACE1);
    // This name contains "gui_layer" as well, yet it must give GUI space and not view-port space,
    // so the longer form has to win over the shorter one.
    EXPECT_EQ(Named("GUI_GUI_LAYER")->drawSpace, eLayerDrawSpace_GUI);

    // Assets in list order: tile, sprite, sequence (no sequence instance can be made yet), particle
    // system, text.
    CRoomLayer* props = Named("Props");
    EXPECT_EQ(Kinds(props), (std::vector<int32_t>{eLayerElement_Tile, eLayerElement_Sprite, eLayerElement_Sequence,
                                                  eLayerElement_ParticleSystem, eLayerElement_Text}));
    // The downcasts from here on depend on the order of kinds just checked: the tile is first,
    // then the sprite, then the sequence, and the text is last.
    auto* tile = static_cast<TileElement*>(props->firstElement);
    EXPECT_TRUE(tile->visible);
    // The manifest colour 0xFF00FF00 is split in two: the low 24 bits give the blend 0x00FF00, and
    // the top byte 0xFF gives the alpha 255 / 255 = 1.
    EXPECT_EQ(tile->blend, 0x00FF00u);
    EXPECT_EQ(tile->alpha, 1.0f);
    auto* sprite = static_cast<SpriteElement*>(tile->next);
    EXPECT_STREQ(sprite->name, "lamp");
    EXPECT_EQ(sprite->imageIndex, 2.0f);
    // The manifest's image_index of 2 sets both the image index and the sequence position.
    EXPECT_EQ(sprite->sequencePosition, 2.0f);
    EXPECT_FALSE(sprite->next->instantiated);  // the sequence
    auto* text = static_cast<TextElement*>(props->lastElement);
    EXPECT_STREQ(text->text, "Kavrasto");
    EXPECT_EQ(text->alignment, 257);

    auto* sky = static_cast<BackgroundElement*>(Named("sky")->firstElement);
    ASSERT_NE(sky->settings, nullptr);
    EXPECT_EQ(sky->settings->blend, 0xFF0000);
    // The top byte of 0x80FF0000 is 0x80 = 128, so the alpha is about 0.502.
    EXPECT_FLOAT_EQ(sky->settings->alpha, 128.0f / 255.0f);
    // The manifest names no scale for the background, so this is the default.
    EXPECT_EQ(sky->settings->xScale, 1.0f);

    // The running tilemap holds its own decoded words.
    auto* floor = static_cast<TilemapElement*>(Named("floor")->firstElement);
    ASSERT_NE(floor->tiles, nullptr);
    EXPECT_FALSE(GameData_Contains(floor->tiles));
    // Width 3 times height 2 gives six cells, so the range ends at tiles + 6. The words are in the
    // order of the manifest's list.
    EXPECT_EQ(std::vector<uint32_t>(floor->tiles, floor->tiles + 6), (std::vector<uint32_t>{5, 5, 5, 6, 7, 7}));
    EXPECT_EQ(Named("empty")->elementCount, 0);  // tileset -1: no tilemap element

    // The effect: the texture property is skipped, the colour gives its four bytes.
    const LayerEffectInfo* fx = Named("gui_gui_layer")->effectInfo;
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(fx->singleLayerOnly);
    // Three properties are listed, but the skipped texture leaves no gap: the colour moves up to
    // index 1.
    ASSERT_EQ(fx->paramCount, 2);
    EXPECT_STREQ(fx->params[0].name, "g_Strength");
    EXPECT_EQ(fx->params[0].count, 1);
    EXPECT_EQ(static_cast<float*>(fx->params[0].values)[0], 0.5f);
    EXPECT_EQ(fx->params[1].type, eEffectParam_Float);
    // The digits FF 20 40 80 come out in reverse byte order: 0x80 = 128, 0x40 = 64, 0x20 = 32,
    // then 0xFF = 255, each divided by 255. The assert stops the test before four floats are read
    // from a shorter array.
    ASSERT_EQ(fx->params[1].count, 4);
    const float* colour = static_cast<float*>(fx->params[1].values);
    EXPECT_EQ(std::vector<float>(colour, colour + 4),
              (std::vector<float>{128 / 255.0f, 64 / 255.0f, 32 / 255.0f, 255 / 255.0f}));

    // The running copy keeps the definition's element ids.
    RoomLayers* definition = Room_Get(0)->layers;
    for (CRoomLayer* l = room->first; l; l = l->next)
        for (CRoomLayerElement* e = l->firstElement; e; e = e->next) {
            // Receives the layer that holds the element found, so an id that turns up under the
            // wrong layer is caught too.
            CRoomLayer* from = nullptr;
            CRoomLayerElement* d = RoomLayerManager::GetElementFromID(definition, e->id, &from);
            ASSERT_NE(d, nullptr) << "element " << e->id;
            EXPECT_EQ(d->kind, e->kind);
            EXPECT_EQ(from->id, l->id);
        }
}

// Element ids belong to the definition and are not handed out anew for each copy. Neither copy is
// started, so the ids come from CopyFrom alone.
TEST(RoomStart, CopyingARoomTwiceGivesTheSameElementIds) {
    World w;
    w.Load(Manifest(kRooms));
    CRoom first, second;
    first.CopyFrom(Room_Get(0));
    second.CopyFrom(Room_Get(0));
    std::vector<int32_t> a, b;
    for (CRoomLayer* l = first.layers->first; l; l = l->next)
        for (int32_t id : Ids(l)) a.push_back(id);
    for (CRoomLayer* l = second.layers->first; l; l = l->next)
        for (int32_t id : Ids(l)) b.push_back(id);
    // Three instances and one on the hud layer, one background, five assets and one tilemap make
    // 11. The effect layer and the Empty layer add none. The fixed count also keeps two empty
    // lists from passing as equal.
    EXPECT_EQ(a.size(), 11u);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace VH_UNITY_ID
