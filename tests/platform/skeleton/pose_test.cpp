/*
 * Checks world transforms, skin lookups and attachment vertices against values worked out by hand.
 * Most tests load one of two small JSON skeletons, change the skeleton or its active skin, and
 * read back bones, slots or vertices; the last builds an atlas in code and needs no skeleton. Bone
 * world values are computed by spSkeleton_updateWorldTransform, so it has to run again after a
 * change to the skeleton's position or scale, or to the y direction, before they are read.
 */
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/attachment_loader.h"
#include "platform/skeleton/skin.h"
#include "tests/platform/skeleton/skeleton_fixture.h"

#include <cmath>

namespace VH_UNITY_ID {

namespace {

const char* const kChain = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root", "rotation": 90}, {"name": "arm", "parent": "root", "x": 10}]
})";

// The y direction is set without naming a skeleton, so it is state that outlasts a test. Resetting
// it in TearDown also covers a test that a failed ASSERT ends early.
class YDown : public ::testing::Test {
protected:
    void TearDown() override { spBone_setYDown(0); }
};

TEST_F(YDown, AChildBoneFollowsItsRotatedParentAndYDownMirrorsTheWorld) {
    LoadedSkeleton s(kChain);
    ASSERT_NE(s.data, nullptr) << s.error;
    EXPECT_EQ(s.skeleton->x, 0);
    EXPECT_EQ(s.skeleton->y, 0);
    EXPECT_EQ(s.skeleton->scaleX, 1);
    EXPECT_EQ(s.skeleton->scaleY, 1);
    spSkeleton_updateWorldTransform(s.skeleton);
    EXPECT_NEAR(s.Bone("arm")->worldX, 0, 1e-5);
    EXPECT_NEAR(s.Bone("arm")->worldY, 10, 1e-5);
    EXPECT_NEAR(spBone_getWorldRotationX(s.Bone("arm")), 90, 1e-4);

    // Changing the direction does not touch the loaded data; the same skeleton is recomputed, and
    // the arm's (0, 10) at 90 degrees becomes (0, -10) at -90.
    spBone_setYDown(1);
    spSkeleton_updateWorldTransform(s.skeleton);
    EXPECT_NEAR(s.Bone("arm")->worldX, 0, 1e-5);
    EXPECT_NEAR(s.Bone("arm")->worldY, -10, 1e-5);
    EXPECT_NEAR(spBone_getWorldRotationX(s.Bone("arm")), -90, 1e-4);
}

TEST_F(YDown, SkeletonPositionAndScaleCarryIntoWorldAndBackToLocal) {
    LoadedSkeleton s(kChain);
    ASSERT_NE(s.data, nullptr) << s.error;
    s.skeleton->x = 100;
    s.skeleton->y = 50;
    s.skeleton->scaleX = 2;
    s.skeleton->scaleY = 3;
    // The arm is 10 along the root's x axis, which points up: (0, 10), scaled by (2, 3) to (0,
    // 30), then moved by (100, 50) to (100, 80).
    spSkeleton_updateWorldTransform(s.skeleton);
    const spBone* arm = s.Bone("arm");
    EXPECT_NEAR(arm->worldX, 100, 1e-4);
    EXPECT_NEAR(arm->worldY, 80, 1e-4);
    EXPECT_NEAR(spBone_getWorldScaleX(arm), 3, 1e-5);  // the arm's x axis points along world y
    EXPECT_NEAR(spBone_getWorldScaleY(arm), 2, 1e-5);
    // A world point goes to the parent's space and back.
    float lx = 0, ly = 0, wx = 0, wy = 0;
    // Through the root: (100, 80) less its origin (100, 50) is (0, 30), and undoing the y scale of
    // 3 leaves 10 along the root's turned x axis.
    spBone_worldToLocal(s.Bone("root"), 100, 80, &lx, &ly);
    EXPECT_NEAR(lx, 10, 1e-4);
    EXPECT_NEAR(ly, 0, 1e-4);
    spBone_localToWorld(s.Bone("root"), lx, ly, &wx, &wy);
    EXPECT_NEAR(wx, 100, 1e-4);
    EXPECT_NEAR(wy, 80, 1e-4);
}

// The mesh is weighted: each vertex gives its bone count, then a bone index, x, y and weight per
// bone. The red skin has only its own "fist", so other names must come from the default skin.
const char* const kSkins = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "a", "parent": "root", "x": -10}, {"name": "b", "parent": "root", "x": 10}],
  "slots": [{"name": "hand", "bone": "root", "attachment": "fist"},
            {"name": "skin", "bone": "root", "attachment": "web"}],
  "skins": [
    {"name": "default", "attachments": {
      "hand": {"fist": {"width": 20, "height": 10}, "open": {"width": 4, "height": 4}},
      "skin": {"web": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
                       "vertices": [1, 1, 0, 0, 1,  1, 2, 0, 0, 1,  2, 1, 0, 4, 0.5, 2, 0, 4, 0.5]}}}},
    {"name": "red", "attachments": {"hand": {"fist": {"path": "redfist", "width": 20, "height": 10}}}}
  ]
})";

TEST(Skins, ByNameThenDefaultSkinAndUnknownNamesChangeNothing) {
    LoadedSkeleton s(kSkins);
    ASSERT_NE(s.data, nullptr) << s.error;
    const spAttachment* defaultFist = s.Slot("hand")->attachment;
    ASSERT_NE(defaultFist, nullptr);
    EXPECT_EQ(s.data->defaultSkin, spSkeletonData_findSkin(s.data, "default"));

    EXPECT_EQ(spSkeleton_setSkinByName(s.skeleton, "red"), 1);
    const spAttachment* redFist = s.Slot("hand")->attachment;
    EXPECT_NE(redFist, defaultFist);
    EXPECT_EQ(static_cast<const spRegionAttachment*>(redFist)->path, "redfist");
    // An unknown skin name returns 0 and leaves the red skin active.
    EXPECT_EQ(spSkeleton_setSkinByName(s.skeleton, "blue"), 0);
    EXPECT_EQ(s.skeleton->skin, spSkeletonData_findSkin(s.data, "red"));

    // Not in the red skin: found in the default skin.
    const int hand = spSkeleton_findSlotIndex(s.skeleton, "hand");
    EXPECT_NE(spSkeleton_getAttachmentForSlotIndex(s.skeleton, hand, "open"), nullptr);
    // Entries are found by slot as well as name: "web" exists, but under the slot "skin".
    EXPECT_EQ(spSkeleton_getAttachmentForSlotIndex(s.skeleton, hand, "web"), nullptr);
    EXPECT_EQ(spSkeleton_setAttachment(s.skeleton, "hand", "open"), 1);
    EXPECT_EQ(s.Showing("hand"), "open");
    EXPECT_EQ(spSkeleton_setAttachment(s.skeleton, "hand", "nothing"), 0);
    EXPECT_EQ(s.Showing("hand"), "open");
    // The setup name "fist" is resolved through the active skin, so the slot gets the red fist
    // back and not the default one.
    spSkeleton_setSlotsToSetupPose(s.skeleton);
    EXPECT_EQ(s.Slot("hand")->attachment, redFist);
}

TEST(Skins, SkinsMadeFromOthersShareAttachmentsAndListTheirEntries) {
    LoadedSkeleton s(kSkins);
    ASSERT_NE(s.data, nullptr) << s.error;
    spSkin* red = spSkeletonData_findSkin(s.data, "red");
    const int hand = spSkeleton_findSlotIndex(s.skeleton, "hand");
    // The later skin added replaces the earlier one's entry of the same name.
    spSkin* both = spSkin_create("both");
    spSkin_addSkin(both, red);
    spSkin_addSkin(both, s.data->defaultSkin);
    EXPECT_EQ(spSkin_getAttachment(both, hand, "fist"), spSkin_getAttachment(s.data->defaultSkin, hand, "fist"));
    std::vector<std::string> names;
    for (const spSkinEntry* e = spSkin_getAttachments(both); e; e = e->next) names.push_back(e->name);
    EXPECT_EQ(names, (std::vector<std::string>{"fist", "open", "web"}));
    spSkin_dispose(both);

    // A skin made at run time from others outlives nothing it shares.
    spSkin* made = spSkin_create("made");
    spSkin_addSkin(made, red);
    // Adding a skin to itself must leave its entries as they were.
    spSkin_addSkin(made, made);
    EXPECT_EQ(spSkin_getAttachment(made, hand, "fist"), spSkin_getAttachment(red, hand, "fist"));
    spSkeleton_setSkin(s.skeleton, made);
    // The skeleton lets go of the skin before it is disposed, or it would keep a pointer to freed
    // memory.
    spSkeleton_setSkin(s.skeleton, nullptr);
    spSkin_dispose(made);
    EXPECT_NE(spSkin_getAttachment(red, hand, "fist"), nullptr);
}

TEST(WorldVertices, RegionCornersAndWeightedMeshVertices) {
    LoadedSkeleton s(kSkins);
    ASSERT_NE(s.data, nullptr) << s.error;
    s.skeleton->x = 100;
    s.skeleton->y = 50;
    spSkeleton_updateWorldTransform(s.skeleton);
    float corners[8];
    const auto* fist = static_cast<const spRegionAttachment*>(s.Slot("hand")->attachment);
    spRegionAttachment_computeWorldVertices(fist, s.Slot("hand")->bone, corners, 0, 2);
    // Corners run bottom left, top left, top right, bottom right, as x, y pairs: 10 and 5 either
    // side of the centre (100, 50).
    const float expected[8] = {90, 45, 90, 55, 110, 55, 110, 45};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(corners[i], expected[i], 1e-4) << i;

    // Vertex 2 is half on bone a (x -10) and half on bone b (x 10), 4 above each.
    const auto* web = static_cast<const spMeshAttachment*>(s.Slot("skin")->attachment);
    ASSERT_EQ(web->worldVerticesLength, 6);
    float v[6];
    spVertexAttachment_computeWorldVertices(web, s.Slot("skin"), 0, 6, v, 0, 2);
    EXPECT_NEAR(v[0], 90, 1e-4);
    EXPECT_NEAR(v[2], 110, 1e-4);
    EXPECT_NEAR(v[4], 100, 1e-4);
    EXPECT_NEAR(v[5], 54, 1e-4);
    // Only the last vertex, from its start.
    float last[2];
    // The start counts world floats, two per vertex, not entries of the weighted list, so 4 means
    // vertex 2 and the bone lists of the first two vertices must be stepped over.
    spVertexAttachment_computeWorldVertices(web, s.Slot("skin"), 4, 2, last, 0, 2);
    EXPECT_NEAR(last[1], 54, 1e-4);
}

TEST(WorldVertices, CustomRegionAttachmentFromAHandBuiltAtlas) {
    // What the engine does for a sprite frame shown on a slot: a one-page atlas, one region, the loader.
    spAtlas* atlas = spAtlas_createEmpty(nullptr);
    spAtlasPage* page = spAtlasPage_create(atlas, "sprite");
    page->width = page->height = 256;
    spAtlasRegion* region = spAtlasRegion_create(page, "hat");
    region->width = region->originalWidth = 32;
    region->height = region->originalHeight = 16;
    // The coordinates match the region's size on the 256 page: u from 64 to 96 is 32 wide, v from
    // 128 to 144 is 16 high.
    region->u = 0.25f;
    region->v = 0.5f;
    region->u2 = 0.375f;
    region->v2 = 0.5625f;
    spAttachmentLoader* loader = spAtlasAttachmentLoader_create(atlas);
    auto* hat = static_cast<spRegionAttachment*>(
        spAttachmentLoader_createAttachment(loader, nullptr, SP_ATTACHMENT_REGION, "hat", "hat"));
    ASSERT_NE(hat, nullptr) << loader->error;
    EXPECT_EQ(hat->rendererObject, region);
    EXPECT_FLOAT_EQ(hat->uvs[2], 0.25f);  // top-left corner
    EXPECT_FLOAT_EQ(hat->uvs[3], 0.5f);
    hat->width = 32;
    hat->height = 16;
    hat->x = 5;
    hat->scaleX = 2;
    hat->rotation = 90;
    // The offsets are derived from the size, position, scale and rotation, so they must be
    // recomputed once those are set. Bottom left: (-16, -8) scales to (-32, -8), turns to (8, -32)
    // and moves to (13, -32).
    spRegionAttachment_updateOffset(hat);
    // Turned by 90 degrees: the 64-wide (scaled) image runs along y, centred on (5, 0).
    EXPECT_NEAR(hat->offset[0], 13, 1e-4);
    EXPECT_NEAR(hat->offset[1], -32, 1e-4);
    EXPECT_NEAR(hat->offset[4], -3, 1e-4);
    EXPECT_NEAR(hat->offset[5], 32, 1e-4);
    // With no region of that name the loader returns null and names the missing one in its error.
    EXPECT_EQ(spAttachmentLoader_createAttachment(loader, nullptr, SP_ATTACHMENT_REGION, "cap", "cap"), nullptr);
    EXPECT_NE(loader->error.find("'cap'"), std::string::npos) << loader->error;
    // The atlas goes last, since the attachment points at its region and the loader was made from
    // it.
    spAttachment_dispose(hat);
    spAttachmentLoader_dispose(loader);
    spAtlas_dispose(atlas);
}

}  // namespace
}  // namespace VH_UNITY_ID
