#include "platform/skeleton/animation.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skin.h"
#include "tests/platform/skeleton/skeleton_fixture.h"

#include <cstring>
#include <memory>

namespace VH_UNITY_ID {

namespace {

const char* const kHero = R"({
  "bones": [{"name": "root"}, {"name": "torso", "parent": "root", "length": 30}],
  "slots": [{"name": "body", "bone": "torso", "attachment": "shirt", "blend": "additive"}],
  "events": [{"name": "step", "string": "thud"}],
  "skins": [{"name": "default", "attachments": [
              {"slot": "body", "name": "shirt", "path": "hero/shirt", "width": 32, "height": 32}]},
            {"name": "winter"}],
  "animations": [{"name": "idle", "duration": 2, "timelines": [
                   {"kind": "event", "keys": [{"time": 0.5, "event": "step"}]}]},
                 {"name": "walk"}]
}
)";

const char* const kHeroAtlas = "page 64 64 hero.png\nregion 0 0 32 32 hero/shirt\n";

TEST(SkeletonText, ReadsEveryPartFindableByName) {
    LoadedSkeleton s(kHero, kHeroAtlas);
    ASSERT_NE(s.data, nullptr) << s.error;
    EXPECT_EQ(spSkeletonData_findBone(s.data, "torso")->parent, spSkeletonData_findBone(s.data, "root"));
    const spSlotData* body = spSkeletonData_findSlot(s.data, "body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->blendMode, SP_BLEND_MODE_ADDITIVE);
    EXPECT_EQ(s.data->defaultSkin->name, "default");
    EXPECT_NE(spSkeletonData_findSkin(s.data, "winter"), nullptr);
    EXPECT_EQ(spSkeletonData_findSkin(s.data, "summer"), nullptr);
    EXPECT_FLOAT_EQ(spSkeletonData_findAnimation(s.data, "idle")->duration, 2);
    EXPECT_EQ(spSkeletonData_findAnimation(s.data, "run"), nullptr);
    EXPECT_EQ(spSkeletonData_findEvent(s.data, "step")->stringValue, "thud");
    // The event timeline is found by its type, as the engine's event-frame search does.
    const spAnimation* idle = spSkeletonData_findAnimation(s.data, "idle");
    ASSERT_EQ(idle->timelines.size(), 1u);
    ASSERT_EQ(idle->timelines[0]->type, 23);
    const auto* events = static_cast<const spEventTimeline*>(idle->timelines[0]);
    EXPECT_FLOAT_EQ(events->frames[0], 0.5f);
    EXPECT_EQ(events->events[0]->data->name, "step");
    // The region attachment found its atlas region.
    const auto* shirt = static_cast<const spRegionAttachment*>(s.Slot("body")->attachment);
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(static_cast<const spAtlasRegion*>(shirt->rendererObject)->name, "hero/shirt");
    EXPECT_FLOAT_EQ(shirt->uvs[4], 0.5f);
}

TEST(SkeletonText, ReadsOnlyTheGivenLength) {
    const size_t length = std::strlen(kHero);
    // No terminator after the text: a read past its end is caught by the address sanitizer.
    std::unique_ptr<char[]> exact(new char[length]);
    std::memcpy(exact.get(), kHero, length);
    spSkeletonJson* json = spSkeletonJson_create(nullptr);
    spSkeletonData* data = spSkeletonJson_readSkeletonDataLength(json, exact.get(), static_cast<int>(length));
    EXPECT_NE(data, nullptr) << json->error;
    spSkeletonData_dispose(data);
    spSkeletonJson_dispose(json);
}

std::string Bones(const std::string& rest) { return R"({"bones": [{"name": "root"}])" + rest + "}"; }

TEST(SkeletonText, BadTextsGiveNoDataAndAnErrorNamingTheFault) {
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const struct {
        std::string text, error;
    } cases[] = {
        // Names that refer to nothing.
        {Bones(R"(, "slots": [{"name": "s", "bone": "arm"}])"), "slot 's': bone 'arm' not found"},
        {Bones(R"(, "skins": [{"name": "default", "attachments": [{"slot": "hand", "name": "x"}]}])"),
         "slot 'hand' not found"},
        {Bones(R"(, "skins": [{"name": "red", "include": ["blue"]}])"), "included skin 'blue' not found"},
        {Bones(R"(, "animations": [{"name": "a", "timelines": [{"kind": "rotate", "bone": "leg", "keys": [{}]}]}])"),
         "animation 'a' timeline 0: bone 'leg' not found"},
        {Bones(R"(, "animations": [{"name": "a", "timelines": [{"kind": "event", "keys": [{"event": "boom"}]}]}])"),
         "event 'boom' not found"},
        {Bones(R"(, "slots": [{"name": "s", "bone": "root"}], "skins": [{"name": "d", "attachments": [
            {"slot": "s", "name": "c", "kind": "clipping", "end": "t", "vertices": [0, 0, 1, 0, 0, 1]}]}])"),
         "end slot 't' not found"},
        {Bones("") + R"(, "x": 1})", "not valid JSON"},
        // References that could loop.
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})", "bone 'a': parent bone 'b'"},
        {R"({"bones": [{"name": "a", "parent": "a"}]})", "parent bone 'a' not found before it"},
        {Bones(R"(, "skins": [{"name": "red", "include": ["red"]}])"), "included skin 'red' not found before it"},
        // Numbers that make no pose.
        {R"({"bones": [{"name": "a", "x": 1e999}]})", "bone 'a': 'x' is not a finite number"},
        {R"({"bones": [{"name": "a", "scaleY": 1e300}]})", "'scaleY' is not a finite number"},
        {R"({"bones": [{"name": "a", "rotation": NaN}]})", "'rotation' is not a finite number"},
        {Bones(R"(, "animations": [{"name": "a", "duration": -Infinity}])"), "'duration' is not a finite number"},
        {Bones(R"(, "animations": [{"name": "a", "duration": "long"}])"), "'duration' is not a number"},
        {Bones(R"(, "animations": [{"name": "a", "timelines": [{"kind": "rotate", "bone": "root",
            "keys": [{"time": 1}, {"time": 0.5}]}]}])"), "before the key before it"},
        // Shapes that do not fit.
        {Bones(R"(, "slots": [{"name": "s", "bone": "root"}], "skins": [{"name": "d", "attachments": [
            {"slot": "s", "name": "m", "kind": "mesh", "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1],
             "triangles": [0, 1, 3]}]}])"), "'triangles' names a vertex that does not exist"},
        {Bones(R"(, "slots": [{"name": "s", "bone": "root"}], "skins": [{"name": "d", "attachments": [
            {"slot": "s", "name": "b", "kind": "boundingbox", "weights": [2, 0, 0, 0, 1]}]}])"), "'weights'"},
        {Bones(R"(, "slots": [{"name": "s", "bone": "root"}], "skins": [{"name": "d", "attachments": [
            {"slot": "s", "name": "b", "kind": "boundingbox", "vertices": [0, 0, 1, 1]}]}])"), "at least 3 vertices"},
        {Bones(R"(, "slots": [{"name": "s", "bone": "root"}, {"name": "t", "bone": "root"}], "animations": [
            {"name": "a", "timelines": [{"kind": "draworder", "keys": [{"order": ["s", "s"]}]}]}])"),
         "'order' must name every slot once"},
        {Bones(R"(, "slots": [{"name": "s", "bone": "root", "colour": [1, 2, 1, 1]}])"), "outside 0 to 1"},
        {Bones(R"(, "slots": [{"name": "s", "bone": "root", "blend": "burn"}])"), "unknown blend 'burn'"},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "bone 'a': name is used twice"},
        {R"({"bones": {"name": "a"}})", "'bones' is not a list"},
        {R"([1, 2])", "not an object"},
        {R"({"bones": [)", "ends too early"},
        {deep, "not valid JSON"},
        {"", "no skeleton text"},
    };
    for (const auto& c : cases) {
        spSkeletonJson* json = spSkeletonJson_create(nullptr);
        spSkeletonData* data = spSkeletonJson_readSkeletonData(json, c.text.c_str());
        EXPECT_EQ(data, nullptr) << c.text;
        EXPECT_NE(json->error.find(c.error), std::string::npos) << c.text << "\n  -> " << json->error;
        spSkeletonData_dispose(data);
        spSkeletonJson_dispose(json);
    }
}

TEST(SkeletonText, AnAttachmentWhoseRegionTheAtlasLacksIsAnError) {
    LoadedSkeleton s(kHero, "page 64 64 hero.png\nregion 0 0 32 32 hero/coat\n");
    EXPECT_EQ(s.data, nullptr);
    EXPECT_NE(s.error.find("region 'hero/shirt' of attachment 'shirt' is not in the atlas"), std::string::npos)
        << s.error;
}

}  // namespace
}  // namespace VH_UNITY_ID
