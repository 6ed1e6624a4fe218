/*
 * Checks the reader of skeleton texts from both sides: one full text must come out with its parts,
 * links and timelines in place, and a table of faulty ones must give no data and a fitting
 * message. The good text is used three times: with an atlas that has its region, from a buffer
 * with no terminator, and with an atlas that lacks the region. The faulty texts are mostly built
 * by small helpers that wrap a fragment in a minimal valid skeleton, so that the fragment is the
 * part at fault.
 */
#include "platform/skeleton/animation.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skin.h"
#include "tests/platform/skeleton/skeleton_fixture.h"

#include <cstring>
#include <memory>

namespace VH_UNITY_ID {

namespace {

// The tests below depend on details of this text. The skin "winter" names one constraint of each
// kind and the bone marked "skin", the keys of "idle" end at different times, and "walk" is empty.
// "shirt" has no "type", which makes it a region, and its "path" differs from its name. A change
// here usually needs a matching change in the expected values.
const char* const kHero = R"({
  "skeleton": {"hash": "h1", "spine": "4.0.64", "x": -16, "y": 0, "width": 32, "height": 62, "images": "./images/"},
  "bones": [{"name": "root"}, {"name": "torso", "parent": "root", "length": 30, "shearX": 4, "transform": "noScale",
             "skin": true, "color": "ff0000ff"}],
  "slots": [{"name": "body", "bone": "torso", "attachment": "shirt", "blend": "additive", "color": "ff8000c0"}],
  "ik": [{"name": "reach", "bones": ["torso"], "target": "root", "mix": 0.5, "bendPositive": false}],
  "transform": [{"name": "follow", "order": 1, "bones": ["torso"], "target": "root", "mixRotate": 0.5}],
  "path": [{"name": "along", "bones": ["torso"], "target": "body", "spacingMode": "proportional"}],
  "skins": [{"name": "default", "attachments": {"body": {
              "shirt": {"path": "hero/shirt", "width": 32, "height": 32},
              "track": {"type": "path", "vertexCount": 3, "vertices": [0, 0, 1, 1, 2, 2], "lengths": [3]},
              "tip": {"type": "point", "x": 3, "rotation": 10}}}},
            {"name": "winter", "bones": ["torso"], "ik": ["reach"], "transform": ["follow"], "path": ["along"]}],
  "events": {"step": {"string": "thud", "audio": "step.ogg", "volume": 0.5}},
  "animations": {
    "idle": {"events": [{"time": 0.5, "name": "step"}],
             "bones": {"torso": {"shear": [{"x": 3}, {"time": 2, "y": 1}]}},
             "ik": {"reach": [{"mix": 0.2, "curve": [0.1, 0.3, 0.2, 0.4, 0.1, 0, 0.2, 0]}, {"time": 1}]},
             "transform": {"follow": [{"mixX": 0.5}]},
             "path": {"along": {"position": [{"value": 0.5}], "mix": [{"mixRotate": 0.5}]}},
             "deform": {"default": {"body": {"track": [{"time": 1.5, "offset": 2, "vertices": [1, 1]}]}}}},
    "walk": {}
  }
}
)";

// The region covers the top left quarter of the page, which gives the texture coordinate checked
// at the end of the first test.
const char* const kHeroAtlas = "hero.png\nsize: 64, 64\nhero/shirt\nbounds: 0, 0, 32, 32\n";

TEST(SkeletonText, ReadsEveryPartFindableByNameAndLeavesOutPoints) {
    LoadedSkeleton s(kHero, kHeroAtlas);
    ASSERT_NE(s.data, nullptr) << s.error;
    EXPECT_EQ(s.data->version, "4.0.64");
    EXPECT_EQ(s.data->hash, "h1");
    EXPECT_FLOAT_EQ(s.data->height, 62);
    // Compares addresses: the parent must be the very bone object that the lookup by name returns,
    // not an equal copy.
    EXPECT_EQ(spSkeletonData_findBone(s.data, "torso")->parent, spSkeletonData_findBone(s.data, "root"));
    const spSlotData* body = spSkeletonData_findSlot(s.data, "body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->blendMode, SP_BLEND_MODE_ADDITIVE);
    // The colour text "ff8000c0" is read as pairs of hexadecimal digits for r, g, b, a: 80 is 128
    // and c0 is 192, both divided by 255.
    EXPECT_FLOAT_EQ(body->color.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(body->color.a, 192 / 255.0f);
    EXPECT_FALSE(body->hasDarkColor);
    // ASSERT rather than EXPECT, because the next lines index the first element and must not run
    // on an empty list.
    ASSERT_EQ(s.data->ikConstraints.size(), 1u);
    EXPECT_EQ(s.data->ikConstraints[0]->name, "reach");
    // "bendPositive": false is stored as a direction of -1.
    EXPECT_EQ(s.data->ikConstraints[0]->bendDirection, -1);
    EXPECT_EQ(spSkeletonData_findTransformConstraint(s.data, "follow")->order, 1);
    EXPECT_EQ(spSkeletonData_findPathConstraint(s.data, "along")->spacingMode, SP_SPACING_MODE_PROPORTIONAL);
    const spBoneData* torso = spSkeletonData_findBone(s.data, "torso");
    EXPECT_EQ(torso->transformMode, SP_TRANSFORMMODE_NOSCALE);
    EXPECT_TRUE(torso->skinRequired);
    EXPECT_FLOAT_EQ(torso->shearX, 4);
    const spSkin* winter = spSkeletonData_findSkin(s.data, "winter");
    // The skin must list the same bone object that the skeleton data holds. The const_cast is
    // there just to match the element type of the skin's list; nothing is changed through it.
    EXPECT_EQ(winter->bones, std::vector<spBoneData*>{const_cast<spBoneData*>(torso)});
    EXPECT_EQ(winter->pathConstraints.size(), 1u);
    // The skin named "default" is also reachable through its own pointer, while other skins are
    // found by name and an unknown name gives null.
    EXPECT_EQ(s.data->defaultSkin->name, "default");
    EXPECT_NE(spSkeletonData_findSkin(s.data, "winter"), nullptr);
    EXPECT_EQ(spSkeletonData_findSkin(s.data, "summer"), nullptr);
    // Paths are kept for their constraints; points steer nothing here and are left out.
    const int slot = body->index;
    // Attachments in a skin are looked up by slot index together with the attachment's name, so
    // the same name under another slot would be a different entry.
    const spAttachment* track = spSkin_getAttachment(s.data->defaultSkin, slot, "track");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->type, SP_ATTACHMENT_PATH);
    EXPECT_EQ(spSkin_getAttachment(s.data->defaultSkin, slot, "tip"), nullptr);
    // An animation lasts to its last key of any timeline, kept or not.
    EXPECT_FLOAT_EQ(spSkeletonData_findAnimation(s.data, "idle")->duration, 2);
    // The 2 above comes from the second shear key; the deform key at 1.5, the ik key at 1 and the
    // event at 0.5 all come earlier. "walk" has no keys, so it lasts 0 but can still be found.
    EXPECT_FLOAT_EQ(spSkeletonData_findAnimation(s.data, "walk")->duration, 0);
    EXPECT_EQ(spSkeletonData_findAnimation(s.data, "run"), nullptr);
    EXPECT_EQ(spSkeletonData_findEvent(s.data, "step")->stringValue, "thud");
    // The event timeline is found by its type, as the engine's event-frame search does.
    const spAnimation* idle = spSkeletonData_findAnimation(s.data, "idle");
    // Comparing the whole list checks the number and the order of the timelines as well as their
    // types.
    std::vector<int> types;
    for (const spTimeline* t : idle->timelines) types.push_back(t->type);
    // Shear, ik, transform, path position and mix, deform, then the event keys.
    EXPECT_EQ(types, (std::vector<int>{SP_TIMELINE_SHEAR, SP_TIMELINE_IKCONSTRAINT, SP_TIMELINE_TRANSFORMCONSTRAINT,
                                       SP_TIMELINE_PATHCONSTRAINTPOSITION, SP_TIMELINE_PATHCONSTRAINTMIX,
                                       SP_TIMELINE_DEFORM, SP_TIMELINE_EVENT}));
    // The number is written out on purpose of the check: if the enum were renumbered, the
    // comparison by names above would still pass and this one would fail. It also guards the cast
    // below, which is valid for an event timeline alone.
    ASSERT_EQ(idle->timelines.back()->type, 23);
    const auto* events = static_cast<const spEventTimeline*>(idle->timelines.back());
    EXPECT_FLOAT_EQ(events->frames[0], 0.5f);
    EXPECT_EQ(events->events[0]->data->name, "step");
    // The region attachment found its atlas region.
    const auto* shirt = static_cast<const spRegionAttachment*>(s.Slot("body")->attachment);
    // Creating the skeleton has already put the slot's setup attachment "shirt" in place, so it
    // can be read here without playing anything.
    ASSERT_NE(shirt, nullptr);
    // The region is found by the attachment's "path", "hero/shirt", and not by its name, "shirt".
    EXPECT_EQ(static_cast<const spAtlasRegion*>(shirt->rendererObject)->name, "hero/shirt");
    // uvs holds u, v pairs, so index 4 is the u of the third corner. That corner lies on the
    // region's right edge: 32 / 64 = 0.5.
    EXPECT_FLOAT_EQ(shirt->uvs[4], 0.5f);
}

TEST(SkeletonText, ReadsOnlyTheGivenLength) {
    // strlen leaves out the terminator, so the buffer below is exactly as long as the text and the
    // byte after it does not belong to the test.
    const size_t length = std::strlen(kHero);
    // No terminator after the text: a read past its end is caught by the address sanitizer.
    std::unique_ptr<char[]> exact(new char[length]);
    std::memcpy(exact.get(), kHero, length);
    // Without an atlas the text still gives data although it names the region "hero/shirt"; an
    // atlas that lacks the region is an error, as the last test shows.
    spSkeletonJson* json = spSkeletonJson_create(nullptr);
    spSkeletonData* data = spSkeletonJson_readSkeletonDataLength(json, exact.get(), static_cast<int>(length));
    EXPECT_NE(data, nullptr) << json->error;
    // The data is disposed of separately from the reader that made it.
    spSkeletonData_dispose(data);
    spSkeletonJson_dispose(json);
}

// A 4.0 text with a root bone, a slot "s" on it and what rest adds.
std::string Text(const std::string& rest) {
    // rest goes in after the slot list, so it must be empty or begin with a comma. Two cases below
    // give "slots" or "bones" a second time, and expect the fault in that second list to be
    // reported.
    return R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}])" +
           rest + "}";
}
std::string Attachment(const std::string& body) {
    // Places body as the attachment "a" of slot "s" in the default skin. The fixed name matters: a
    // linked mesh whose parent is "a" refers to itself. The three braces close the slot, the
    // attachments and the skin.
    return Text(R"(, "skins": [{"name": "default", "attachments": {"s": {"a": )" + body + "}}}]");
}
std::string Animation(const std::string& body) {
    // The default skin is present but empty, so a deform key under "default" gets as far as its
    // attachment and fails there, not at the skin.
    return Text(R"(, "skins": [{"name": "default"}], "animations": {"a": )" + body + "}");
}

TEST(SkeletonText, BadTextsGiveNoDataAndAnErrorNamingTheFault) {
    // 200 lists inside one another, with matching brackets. The expected message is the one for
    // invalid JSON, not the "not an object" that a plain list gives, so the text is refused for
    // its depth while it is parsed.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    // error is a fragment of the expected message. Some faults hang on counts: three vertices are
    // numbered 0 to 2, so a triangle naming 3 fails. A weighted vertex is a bone count, then bone,
    // x, y and weight for each bone: [1, 0, 0, 0, 1, 1, 0] has one whole vertex of five numbers
    // and ends inside vertex 1, while three such vertices take 15 numbers, so a sixteenth is left
    // over. With a single slot, an offset of 1 moves it outside the draw order. 1e300 fits a
    // double but not a float, so it counts as not finite.
    const struct {
        std::string text, error;
    } cases[] = {
        // Texts of other versions and of the runtime's former own format.
        {R"({"bones": [{"name": "root"}], "skins": [{"name": "default", "attachments": [{"slot": "s", "name": "x"}]}]})",
         "'skeleton' is missing"},
        {R"({"skeleton": {"spine": "3.8.99"}})", "'spine' is '3.8.99': only texts of editor version 4.0"},
        {R"({"skeleton": {"spine": "4.1.0"}})", "only texts of editor version 4.0"},
        {R"({"skeleton": {"hash": "x"}})", "'spine' is missing"},
        {Text(R"(, "skins": {"default": {}})"), "'skins' is an object of skins"},
        {Text(R"(, "skins": [{"name": "default", "attachments": [{"slot": "s", "name": "x"}]}])"),
         "'attachments' is not an object"},
        {Text(R"(, "animations": [{"name": "a"}])"), "'animations' is not an object"},
        // Names that refer to nothing.
        {Text(R"(, "ik": [{"name": "k", "bones": ["leg"], "target": "root"}])"), "ik constraint 'k': bone 'leg' not found"},
        {Text(R"(, "path": [{"name": "p", "bones": ["root"], "target": "root"}])"), "target slot 'root' not found"},
        {Text(R"(, "ik": [{"name": "k", "bones": ["root", "root"], "target": "root"}])"),
         "'bones' must name a bone and then its child"},
        {Text(R"(, "skins": [{"name": "d", "attachments": {"hand": {"x": {}}}}])"), "slot 'hand' not found"},
        {Text(R"(, "skins": [{"name": "d", "ik": ["k"]}])"), "skin 'd': ik constraint 'k' not found"},
        {Attachment(R"({"type": "clipping", "end": "t", "vertexCount": 3, "vertices": [0, 0, 1, 0, 0, 1]})"),
         "end slot 't' not found"},
        {Attachment(R"({"type": "linkedmesh", "parent": "m"})"), "parent mesh 'm' not found in skin 'default'"},
        {Attachment(R"({"type": "linkedmesh", "parent": "a"})"), "cannot be its own parent"},
        {Animation(R"({"bones": {"leg": {"rotate": [{}]}}})"), "bone 'leg' not found"},
        {Animation(R"({"slots": {"s": {"colour": [{}]}}})"), "'colour': unknown slot timeline"},
        {Animation(R"({"bones": {"root": {"bend": [{}]}}})"), "'bend': unknown bone timeline"},
        {Animation(R"({"events": [{"name": "boom"}]})"), "event 'boom' not found"},
        {Animation(R"({"deform": {"default": {"s": {"m": [{}]}}}})"), "no vertex attachment of that name"},
        {Animation(R"({"ik": {"k": [{}]}})"), "ik constraint not found"},
        {Text("") + R"(, "x": 1})", "not valid JSON"},
        // References that could loop.
        {R"({"skeleton": {"spine": "4.0"}, "bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
         "bone 'a': parent bone 'b'"},
        {R"({"skeleton": {"spine": "4.0"}, "bones": [{"name": "a", "parent": "a"}]})", "parent bone 'a' not found before it"},
        // Numbers that make no pose.
        {R"({"skeleton": {"spine": "4.0"}, "bones": [{"name": "a", "x": 1e999}]})", "bone 'a': 'x' is not a finite number"},
        {R"({"skeleton": {"spine": "4.0"}, "bones": [{"name": "a", "shearY": 1e300}]})", "'shearY' is not a finite number"},
        {R"({"skeleton": {"spine": "4.0"}, "bones": [{"name": "a", "rotation": NaN}]})", "'rotation' is not a finite number"},
        {Animation(R"({"bones": {"root": {"rotate": [{"time": 1}, {"time": 0.5}]}}})"), "before the key before it"},
        {Animation(R"({"bones": {"root": {"rotate": [{"time": -1}]}}})"), "'time' is negative"},
        // Shapes that do not fit.
        {Attachment(R"({"type": "mesh", "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 3]})"),
         "'triangles' names a vertex that does not exist"},
        {Attachment(R"({"type": "mesh", "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0], "triangles": []})"),
         "'uvs' has an odd count"},
        {Attachment(R"({"type": "boundingbox", "vertexCount": 3, "vertices": [1, 0, 0, 0, 1, 1, 0]})"),
         "'vertices' ends inside vertex 1"},
        {Attachment(R"({"type": "boundingbox", "vertexCount": 3, "vertices": [1, 3, 0, 0, 1]})"),
         "bone index that does not exist"},
        {Attachment(R"({"type": "boundingbox", "vertexCount": 3, "vertices": [1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 7]})"),
         "neither 2 numbers a vertex nor exactly the weighted vertices"},
        {Attachment(R"({"type": "boundingbox", "vertexCount": 2, "vertices": [0, 0, 1, 1]})"), "'vertexCount' is not a whole number from 3"},
        {Attachment(R"({"type": "boundingbox", "vertices": [0, 0, 1, 1, 2, 2]})"), "'vertexCount' is missing"},
        {Attachment(R"({"type": "path", "vertexCount": 3, "vertices": [0, 0, 1, 1, 2, 2], "lengths": [1, 2]})"),
         "'lengths' does not hold one length per 3 vertices"},
        {Attachment(R"({"type": "point", "x": "left"})"), "'x' is not a number"},
        {Attachment(R"({"type": "sprite"})"), "'type' has the unknown value 'sprite'"},
        {Attachment(R"({"height": 4})"), "'width' is missing"},
        {Attachment(R"({"width": 4, "height": 4, "color": "ff00ff"})"), "'color' is not a colour of 8 hexadecimal digits"},
        {Animation(R"({"bones": {"root": {"rotate": [{"curve": [0, 0, 1]}]}}})"), "'curve' is not \"stepped\" or a list of 4 numbers"},
        {Animation(R"({"bones": {"root": {"translate": [{"curve": "smooth"}]}}})"), "'curve' is neither \"stepped\""},
        {Animation(R"({"slots": {"s": {"rgba2": [{"light": "ffffffff"}]}}})"), "'dark' is missing"},
        {Animation(R"({"drawOrder": [{"offsets": [{"slot": "s", "offset": 1}]}]})"), "moves the slot outside the draw order"},
        {Animation(R"({"ik": {"k": 1}})"), "'ik': 'k' is not a list"},
        {Text(R"(, "slots": [{"name": "t", "bone": "root", "blend": "burn"}])"), "'blend' has the unknown value 'burn'"},
        {Text(R"(, "bones": [{"name": "b", "transform": "sideways"}])"), "'transform' has the unknown value"},
        {R"({"skeleton": {"spine": "4.0"}, "bones": [{"name": "a"}, {"name": "a"}]})", "bone 'a': name is used twice"},
        {R"({"skeleton": {"spine": "4.0"}, "bones": {"name": "a"}})", "'bones' is not a list"},
        {R"([1, 2])", "not an object"},
        {R"({"bones": [)", "ends too early"},
        {deep, "not valid JSON"},
        {"", "no skeleton text"},
    };
    for (const auto& c : cases) {
        // A new reader for each text, so that a message left by one case cannot satisfy the next.
        spSkeletonJson* json = spSkeletonJson_create(nullptr);
        spSkeletonData* data = spSkeletonJson_readSkeletonData(json, c.text.c_str());
        EXPECT_EQ(data, nullptr) << c.text;
        // The fragment may stand anywhere in the message, so the words around it can change
        // without breaking the case. On failure the text and the actual message are printed.
        EXPECT_NE(json->error.find(c.error), std::string::npos) << c.text << "\n  -> " << json->error;
        // Null when the case holds; if a faulty text was accepted after all, this frees what was
        // read.
        spSkeletonData_dispose(data);
        spSkeletonJson_dispose(json);
    }
}

TEST(SkeletonText, AnAttachmentWhoseRegionTheAtlasLacksIsAnError) {
    // The atlas itself is well formed and differs from kHeroAtlas in the region's name alone, so
    // the missing region is the one possible cause of the failure.
    LoadedSkeleton s(kHero, "hero.png\nsize: 64, 64\nhero/coat\nbounds: 0, 0, 32, 32\n");
    EXPECT_EQ(s.data, nullptr);
    // The message must give both names, the region's path and the attachment's own, since the two
    // differ in this text.
    EXPECT_NE(s.error.find("region 'hero/shirt' of attachment 'shirt' is not in the atlas"), std::string::npos)
        << s.error;
}

}  // namespace
}  // namespace VH_UNITY_ID
