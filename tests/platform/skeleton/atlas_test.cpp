#include "platform/skeleton/atlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VH_UNITY_ID {

namespace {

struct PageCall {
    std::string name, path;
    int regionsBefore;
};
std::vector<PageCall> g_created;
std::vector<std::string> g_disposed;

int CountRegions(const spAtlas* atlas) {
    int n = 0;
    for (const spAtlasRegion* r = atlas->regions; r; r = r->next) ++n;
    return n;
}

void CreatePage(spAtlasPage* page, const char* path) {
    g_created.push_back({page->name, path, CountRegions(page->atlas)});
    if (page->name == "first.png") page->width = page->height = 64;  // the decoded image's size wins
}
void DisposePage(spAtlasPage* page) { g_disposed.push_back(page->name); }

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_created.clear();
        g_disposed.clear();
        spAtlasPage_setTextureCallbacks(CreatePage, DisposePage);
    }
    void TearDown() override { spAtlasPage_setTextureCallbacks(nullptr, nullptr); }
};

spAtlas* Read(const std::string& text, const char* dir = "art") {
    return spAtlas_create(text.data(), static_cast<int>(text.size()), dir, nullptr);
}

TEST_F(AtlasTest, EachPageIsCreatedInOrderBeforeItsRegionsAndSizesThem) {
    spAtlas* atlas = Read(
        "# two pages\n"
        "page 128 128 first.png\n"
        "region 0 0 32 32 head\n"
        "region 32 0 32 16 hand\n"
        "page 256 128 second page.png\n"
        "region 128 64 64 64 body\n"
        "rotate\n");
    ASSERT_NE(atlas, nullptr) << spAtlas_getError();
    ASSERT_EQ(g_created.size(), 2u);
    EXPECT_EQ(g_created[0].path, "art/first.png");
    EXPECT_EQ(g_created[0].regionsBefore, 0);
    EXPECT_EQ(g_created[1].name, "second page.png");
    EXPECT_EQ(g_created[1].regionsBefore, 2);

    const spAtlasRegion* head = spAtlas_findRegion(atlas, "head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->page->width, 64);
    EXPECT_FLOAT_EQ(head->u2, 0.5f);
    EXPECT_FLOAT_EQ(head->v2, 0.5f);
    // A rotated region lies turned on its page: its width runs down the page.
    const spAtlasRegion* body = spAtlas_findRegion(atlas, "body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->rotate, 90);
    EXPECT_FLOAT_EQ(body->u, 0.5f);
    EXPECT_FLOAT_EQ(body->v2, 1.0f);
    EXPECT_EQ(spAtlas_findRegion(atlas, "missing"), nullptr);

    spAtlas_dispose(atlas);
    EXPECT_EQ(g_disposed, (std::vector<std::string>{"first.png", "second page.png"}));
}

TEST_F(AtlasTest, TrimRecordsTheOriginalSizeAndOffset) {
    spAtlas* atlas = Read("page 64 64 p.png\nregion 0 0 10 20 leaf\ntrim 16 24 2 3\n");
    ASSERT_NE(atlas, nullptr) << spAtlas_getError();
    const spAtlasRegion* leaf = spAtlas_findRegion(atlas, "leaf");
    EXPECT_EQ(leaf->originalWidth, 16);
    EXPECT_EQ(leaf->originalHeight, 24);
    EXPECT_EQ(leaf->offsetX, 2);
    EXPECT_EQ(leaf->offsetY, 3);
    spAtlas_dispose(atlas);
}

TEST_F(AtlasTest, BadTextsGiveNoAtlasAndDisposeThePagesAlreadyMade) {
    const struct {
        std::string text, error;
    } cases[] = {
        {"", "no page"},
        {"region 0 0 4 4 r\n", "line 1: region before any page"},
        {"page 64 p.png\n", "line 1: page needs a width"},
        {"page 64 64\n", "page needs a name"},
        {"page 0 64 p.png\n", "page needs a width"},
        {"page 99999999999999999999 64 p.png\n", "page needs a width"},
        {"page 64 64 p.png\nregion -1 0 4 4 r\n", "line 2: region needs x"},
        {"page 64 64 p.png\nregion 0 0 4 4\n", "region needs a name"},
        {"page 64 64 p.png\nregion 0 0 4 4 r\ntrim 2 2 0 0\n", "smaller than the region"},
        {"page 64 64 p.png\ntrim 4 4 0 0\n", "trim without a region"},
        {"page 64 64 p.png\nfilter linear\n", "unknown line 'filter'"},
        {std::string("page 64 64 p.png\nregion 0 0 4 4 r\0x\n", 36), "NUL byte"},
    };
    for (const auto& c : cases) {
        g_created.clear();
        g_disposed.clear();
        EXPECT_EQ(Read(c.text), nullptr) << c.text;
        EXPECT_NE(std::string(spAtlas_getError()).find(c.error), std::string::npos)
            << c.text << " -> " << spAtlas_getError();
        EXPECT_EQ(g_created.size(), g_disposed.size()) << c.text;
    }
}

TEST_F(AtlasTest, ReadsOnlyTheGivenLength) {
    const std::string text = "page 64 64 p.png\nregion 0 0 4 4 r\n";
    // No terminator after the text: a read past its end is caught by the address sanitizer.
    std::vector<char> exact(text.begin(), text.end());
    spAtlas* atlas = spAtlas_create(exact.data(), static_cast<int>(exact.size()), "", nullptr);
    ASSERT_NE(atlas, nullptr) << spAtlas_getError();
    EXPECT_NE(spAtlas_findRegion(atlas, "r"), nullptr);
    spAtlas_dispose(atlas);
}

}  // namespace
}  // namespace VH_UNITY_ID
