// Asset tags: the TAGS chunk from the gamedata tool, a version the runner does not know, bad chunks,
// and the tag operations the asset tag built-ins wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "runner/assets/tag_manager.h"
#include "tests/assets/asset_data.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

// The tests look lists up by an index and one of these kind numbers. The manifest below reaches
// the same kinds in three ways: as the word "sprite", through a time line's name and as the bare
// number 13.
constexpr int32_t kSprite = 1, kTimeLine = 7, kTileset = 13;

constexpr const char* kTags = R"(,
  "timelines": [{"name": "tl_cook"}],
  "tags": [{"kind": "sprite", "index": 4, "tags": ["food", "hot"]},
           {"asset": "tl_cook", "tags": ["hot"]},
           {"kind": 13, "index": 0, "tags": ["floor"]}])";

class Tags : public ::testing::Test {
protected:
    void SetUp() override { TagManager::Init(); }
    void TearDown() override { data.Finalise(); }
    // The interned pointer of a tag text, null for a text that is no tag.
    static const char* Tag(const char* text) {
        // Intern swaps the array's entries for the map's own pointers, so after a success texts[0]
        // is no longer the argument. With false as the last argument an unknown text makes the
        // call fail.
        const char* texts[1] = {text};
        return TagManager::Intern(texts, 1, false) ? texts[0] : nullptr;
    }
    static std::vector<std::string> TagsOf(int32_t index, int32_t kind) {
        std::vector<std::string> out;
        // The texts are copied so that tests compare contents, not addresses. A missing list and
        // an empty one both come back as an empty vector.
        if (const AssetTagList* list = TagManager::GetTags(index, kind))
            for (int32_t i = 0; i < list->count; ++i) out.emplace_back(list->tags[i]);
        return out;
    }
    assettest::LoadedData data;
};

TEST_F(Tags, ToolWrittenTagsAreTheVeryPointersOfTheTagNameMap) {
    data.Load(kTags);
    const AssetTagList* list = TagManager::GetTags(4, kSprite);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 2);
    // EXPECT_EQ on two char pointers compares addresses, so an equal text stored twice would fail
    // here.
    EXPECT_EQ(list->tags[0], Tag("food"));
    EXPECT_EQ(list->tags[1], Tag("hot"));
    EXPECT_EQ(TagManager::GetTags(0, kTimeLine)->tags[0], Tag("hot")) << "one text for every use";
    EXPECT_TRUE(TagManager::HasTags(0, kTileset, std::vector<const char*>{"floor"}.data(), 1, true));

    const char* hot[] = {"hot"};
    EXPECT_EQ(TagManager::GetAssetIds(hot, kSprite, 1), (std::vector<int32_t>{4})) << "kind 1 lists only sprites";
    // Kind -1 searches across kinds and gives bare indices: 0 is the time line and 4 the sprite.
    // The sort keeps the test from depending on the order of the result.
    std::vector<int32_t> all = TagManager::GetAssetIds(hot, -1, 1);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int32_t>{0, 4}));
    const char* none[] = {"cold"};
    EXPECT_TRUE(TagManager::GetAssetIds(none, -1, 1).empty());
}

TEST_F(Tags, AnUnknownVersionOrABadChunkLeavesBothMapsEmpty) {
    vhtest::ConsoleCapture capture;
    std::vector<uint8_t> bytes = assettest::LoadedData::Build(kTags);
    const uint32_t payload = GameDataFile::FromBytes(bytes).Find(GameData_Tag("TAGS"))->offset;
    const uint32_t two = 2;
    std::vector<uint8_t> version = bytes;
    // The version is the payload's first four bytes. The change goes into a copy, since the intact
    // bytes are needed for the second case.
    std::memcpy(version.data() + payload, &two, 4);
    data.Bytes(version);
    EXPECT_TRUE(capture.Contains("unknown TAGS_VERSION:2 expected:1\n")) << capture.Text();
    EXPECT_EQ(TagManager::GetTags(4, kSprite), nullptr);
    EXPECT_EQ(Tag("food"), nullptr);

    // The first record's tag count runs past the file.
    const GameDataFile probe = GameDataFile::FromBytes(bytes);
    const uint32_t tagCount = probe.U32(payload + 4);
    // With three tags the first record's offset is read at payload + 24. The value counts from the
    // start of the file, not of the chunk.
    const uint32_t record = probe.U32(payload + 12 + 4 * tagCount);
    // Four times this count is 2^32, which is 0 in 32-bit arithmetic, so a bounds check that
    // multiplied in 32 bits would let it pass.
    const uint32_t huge = 0x40000000;
    std::memcpy(bytes.data() + record + 4, &huge, 4);
    capture.Clear();
    data.Bytes(bytes);
    EXPECT_TRUE(capture.Contains("TAGS: asset tags: ")) << capture.Text();
    EXPECT_EQ(TagManager::GetTags(0, kTimeLine), nullptr);
    EXPECT_EQ(Tag("hot"), nullptr);
}

TEST_F(Tags, AddingAndRemovingKeepOneEntryPerTag) {
    const char* food[] = {"food"};
    EXPECT_TRUE(TagManager::AddTags(3, kSprite, food, 1));
    EXPECT_FALSE(TagManager::AddTags(3, kSprite, food, 1)) << "already there";
    const char* twice[] = {"hot", "hot", ""};
    // One new tag is enough for true; the repeated "hot" and the empty text add no entry.
    EXPECT_TRUE(TagManager::AddTags(3, kSprite, twice, 3));
    EXPECT_EQ(TagsOf(3, kSprite), (std::vector<std::string>{"food", "hot"}));
    EXPECT_FALSE(TagManager::AddTags(-1, kSprite, food, 1));

    const char* third[] = {"sweet"};
    TagManager::AddTags(3, kSprite, third, 1);
    // The list is food, hot, sweet; sweet moves from slot 2 to slot 0, so removal does not keep
    // the order.
    EXPECT_TRUE(TagManager::RemoveTags(3, kSprite, food, 1));
    EXPECT_EQ(TagsOf(3, kSprite), (std::vector<std::string>{"sweet", "hot"})) << "the last moves into its place";
    const char* unknown[] = {"never"};
    EXPECT_FALSE(TagManager::RemoveTags(3, kSprite, unknown, 1));
    EXPECT_FALSE(TagManager::RemoveTags(8, kSprite, third, 1)) << "an asset without tags";

    EXPECT_FALSE(TagManager::ClearTags(8, kSprite));
    EXPECT_TRUE(TagManager::ClearTags(3, kSprite));
    EXPECT_TRUE(TagsOf(3, kSprite).empty());
    EXPECT_NE(Tag("sweet"), nullptr) << "the tag itself stays known";
}

TEST_F(Tags, HasTagsAnswersForAllOrAny) {
    const char* mine[] = {"food", "hot"};
    TagManager::AddTags(2, kSprite, mine, 2);
    // This makes "cold" a known tag that sprite 2 lacks, whereas "never" stays unknown; the cases
    // below need both.
    TagManager::AddTags(9, kSprite, std::vector<const char*>{"cold"}.data(), 1);
    struct Case {
        std::vector<const char*> texts;
        bool all, expected;
    };
    const Case cases[] = {
        {{}, true, true},                   // no tags asked for: the all flag
        {{}, false, false},
        {{"food", "hot"}, true, true},
        {{"food", "cold"}, true, false},    // cold is a tag, not this asset's
        {{"food", "cold"}, false, true},
        {{"food", "never"}, true, false},   // a text that is no tag at all
        {{"never"}, false, false},
        {{"cold"}, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagManager::HasTags(2, kSprite, c.texts.data(), int(c.texts.size()), c.all), c.expected)
            << c.texts.size() << (c.all ? " all" : " any");
    EXPECT_FALSE(TagManager::HasTags(5, kSprite, mine, 2, true)) << "an asset without a list";
}

}  // namespace
}  // namespace VH_UNITY_ID
