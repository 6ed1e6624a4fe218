/*
 * Parses atlas texts held in memory and checks the pages, regions, attachments and error messages
 * that come out. The fixture installs two page callbacks that only log to globals, so a test can
 * tell when a page was made or disposed and how many regions existed by then. Tests parse through
 * Read or spAtlas_create, look regions up by name and dispose the atlas themselves, while the
 * callbacks are still installed. kDemo serves both the geometry test and the attachment test.
 */
#include "platform/skeleton/atlas.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/attachment_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VH_UNITY_ID {

namespace {

// A snapshot taken inside the create callback. The region count has to be copied there, because
// the atlas's list goes on growing; counted after the parse, it would be the same for each page.
struct PageCall {
    std::string name, path;
    int regionsBefore;
};
// The callbacks have no context argument, so what they record has to live in globals.
std::vector<PageCall> g_created;
std::vector<std::string> g_disposed;

int CountRegions(const spAtlas* atlas) {
    int n = 0;
    for (const spAtlasRegion* r = atlas->regions; r; r = r->next) ++n;
    return n;
}

// Needs page->name and page->atlas to be set before the reader calls it, since it reads both.
void CreatePage(spAtlasPage* page, const char* path) {
    g_created.push_back({page->name, path, CountRegions(page->atlas)});
    // Only this name is resized; pages called anything else keep the size given in their text.
    if (page->name == "first.png") page->width = page->height = 64;  // the decoded image's size wins
}
void DisposePage(spAtlasPage* page) { g_disposed.push_back(page->name); }

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The logs outlive a test, so entries from an earlier one would upset the size checks.
        g_created.clear();
        g_disposed.clear();
        spAtlasPage_setTextureCallbacks(CreatePage, DisposePage);
    }
    // The setter takes no atlas, so the callbacks apply to whichever atlas is read next; left in
    // place, they would go on logging for tests outside this fixture.
    void TearDown() override { spAtlasPage_setTextureCallbacks(nullptr, nullptr); }
};

// The length comes from the string, not from a terminator, so a text with a NUL inside reaches the
// reader whole.
spAtlas* Read(const std::string& text, const char* dir = "art") {
    return spAtlas_create(text.data(), static_cast<int>(text.size()), dir, nullptr);
}

TEST_F(AtlasTest, EachPageIsCreatedInOrderAfterItsEntriesAndBeforeItsRegions) {
    // The text mixes CRLF, lone CR and LF line ends, with entries indented by a tab, by spaces or
    // not at all. It opens with a blank line and an entry that belongs to no page, and the blank
    // line after "hand" is what lets "second page.png" start a page instead of a region.
    spAtlas* atlas = Read(
        "\r\n"
        "header: 1\r\n"
        "first.png\r\n"
        "\tsize: 128, 128\r\n"
        "\tfilter: Linear, MipMapLinearLinear\r\n"
        "head\r\n"
        "\tbounds: 0, 0, 32, 32\r\n"
        "hand\r\n"
        "\tbounds: 32, 0, 32, 16\r\n"
        "\r\n"
        "second page.png\r"
        "size: 256,128\r"
        "repeat: xy\r"
        "body\r"
        "  bounds: 128, 64, 64, 32\r"
        "  rotate: 90\n");
    ASSERT_NE(atlas, nullptr) << spAtlas_getError();
    ASSERT_EQ(g_created.size(), 2u);
    EXPECT_EQ(g_created[0].path, "art/first.png");
    EXPECT_EQ(g_created[0].regionsBefore, 0);
    EXPECT_EQ(g_created[1].name, "second page.png");
    // Two, for "head" and "hand": the regions of the first page are already linked when the second
    // page is made, while "body" is not.
    EXPECT_EQ(g_created[1].regionsBefore, 2);
    // A filter entry gives the minifying filter first, so the second value is the one expected
    // here.
    EXPECT_EQ(atlas->pages->magFilter, "MipMapLinearLinear");
    EXPECT_TRUE(atlas->pages->next->repeatU && atlas->pages->next->repeatV);

    // The callback's size (the decoded image's) places the regions.
    const spAtlasRegion* head = spAtlas_findRegion(atlas, "head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->page->width, 64);
    // The right edge is (0 + 32) / 64 = 0.5. Had the text's 128 been used, it would be 0.25.
    EXPECT_FLOAT_EQ(head->u2, 0.5f);
    EXPECT_FLOAT_EQ(head->v2, 0.5f);
    EXPECT_EQ(spAtlas_findRegion(atlas, "missing"), nullptr);

    spAtlas_dispose(atlas);
    EXPECT_EQ(g_disposed, (std::vector<std::string>{"first.png", "second page.png"}));
}

// Two pages; a region turned 90 degrees, one turned 45, one with stripped edges, and one in the older
// per-field form.
const char* const kDemo = R"(demo.png
	size: 256, 128
	format: RGBA8888
	filter: Linear, Linear
	repeat: none
	pma: true
body
	bounds: 2, 2, 64, 80
sleeve
	bounds: 68, 2, 40, 60
	rotate: 90
tilted
	bounds: 130, 2, 20, 10
	rotate: 45
	index: 3

demo2.png
	size: 128, 128
	filter: Nearest, Nearest
body-alt
	bounds: 2, 2, 60, 76
	offsets: 2, 1, 64, 80
sleeve-old
  rotate: true
  xy: 68, 2
  size: 40, 60
  orig: 44, 62
  offset: 3, 1
  index: -1
)";

TEST_F(AtlasTest, RegionsOfBothFormsGiveTheirBoxOnThePageAndTheirStrippedEdges) {
    spAtlas* atlas = Read(kDemo);
    ASSERT_NE(atlas, nullptr) << spAtlas_getError();
    EXPECT_TRUE(atlas->pages->pma);
    EXPECT_FALSE(atlas->pages->next->pma);
    // Far edges are position plus packed size, over the page size: "body" ends at 2 + 64 = 66 of
    // 256. For "sleeve-old", "rotate: true" counts as 90, so its 40 x 60 swaps and it ends at 68 +
    // 60 = 128 of 128. Without an offsets entry the original size equals the packed size and both
    // offsets are 0.
    const struct {
        const char* name;
        float u, v, u2, v2;
        int rotate, offsetX, offsetY, originalWidth, originalHeight;
    } cases[] = {
        {"body", 2 / 256.f, 2 / 128.f, 66 / 256.f, 82 / 128.f, 0, 0, 0, 64, 80},
        // Turned a quarter: the 40 x 60 image lies 60 wide and 40 high on the page.
        {"sleeve", 68 / 256.f, 2 / 128.f, 128 / 256.f, 42 / 128.f, 90, 0, 0, 40, 60},
        // Other angles keep the packed box.
        {"tilted", 130 / 256.f, 2 / 128.f, 150 / 256.f, 12 / 128.f, 45, 0, 0, 20, 10},
        {"body-alt", 2 / 128.f, 2 / 128.f, 62 / 128.f, 78 / 128.f, 0, 2, 1, 64, 80},
        {"sleeve-old", 68 / 128.f, 2 / 128.f, 128 / 128.f, 42 / 128.f, 90, 3, 1, 44, 62},
    };
    for (const auto& c : cases) {
        const spAtlasRegion* r = spAtlas_findRegion(atlas, c.name);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_FLOAT_EQ(r->u, c.u) << c.name;
        EXPECT_FLOAT_EQ(r->v, c.v) << c.name;
        EXPECT_FLOAT_EQ(r->u2, c.u2) << c.name;
        EXPECT_FLOAT_EQ(r->v2, c.v2) << c.name;
        EXPECT_EQ(r->rotate, c.rotate) << c.name;
        EXPECT_EQ(r->offsetX, c.offsetX) << c.name;
        EXPECT_EQ(r->offsetY, c.offsetY) << c.name;
        EXPECT_EQ(r->originalWidth, c.originalWidth) << c.name;
        EXPECT_EQ(r->originalHeight, c.originalHeight) << c.name;
    }
    EXPECT_EQ(spAtlas_findRegion(atlas, "tilted")->index, 3);
    // "body" has no index entry, so this is the default.
    EXPECT_EQ(spAtlas_findRegion(atlas, "body")->index, -1);
    spAtlas_dispose(atlas);
}

TEST_F(AtlasTest, AttachmentsMapTheImageThroughTheTurnAndTheStrippedEdges) {
    spAtlas* atlas = Read(kDemo);
    ASSERT_NE(atlas, nullptr) << spAtlas_getError();
    spAttachmentLoader* loader = spAtlasAttachmentLoader_create(atlas);
    // A quarter turn counter-clockwise: the image's top edge lies along the box's left edge.
    auto* sleeve = static_cast<spRegionAttachment*>(
        spAttachmentLoader_createAttachment(loader, nullptr, SP_ATTACHMENT_REGION, "sleeve", "sleeve"));
    ASSERT_NE(sleeve, nullptr) << loader->error;
    const spAtlasRegion* r = spAtlas_findRegion(atlas, "sleeve");
    // The turn moves the corners round by one place: the image's bottom left, which is (u, v2) on
    // an unturned region, lands on the box's bottom right, (u2, v2).
    const float corners[8] = {r->u2, r->v2, r->u, r->v2, r->u, r->v, r->u2, r->v};  // BL, TL, TR, BR
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(sleeve->uvs[i], corners[i]) << i;

    // Mesh uvs span the original image: its stripped edges fall outside the packed box.
    auto* mesh = static_cast<spMeshAttachment*>(
        spAttachmentLoader_createAttachment(loader, nullptr, SP_ATTACHMENT_MESH, "alt", "body-alt"));
    ASSERT_NE(mesh, nullptr) << loader->error;
    // Two vertices are enough: the top-left and bottom-right corners of the original image.
    mesh->regionUVs = {0, 0, 1, 1};
    spMeshAttachment_updateUVs(mesh);
    // The box starts at x = 2 and 2 px were stripped on the left, so the original image starts at
    // 2 - 2 = 0.
    EXPECT_FLOAT_EQ(mesh->uvs[0], 0);  // 2 px left of the box
    // Offsets count from the bottom left, so the strip on top is what remains: 80 - 76 - 1 = 3.
    // The box starts at y = 2, giving 2 - 3 = -1, which is kept and not clamped to the page.
    EXPECT_FLOAT_EQ(mesh->uvs[1], -1 / 128.f);  // 3 px above it
    EXPECT_FLOAT_EQ(mesh->uvs[2], 64 / 128.f);
    // The full height counted from that top edge: -1 + 80 = 79.
    EXPECT_FLOAT_EQ(mesh->uvs[3], 79 / 128.f);
    // Turned: the image's top-left corner is the box's bottom-left.
    mesh->rendererObject = const_cast<spAtlasRegion*>(r);
    // The region is read from rendererObject on each call, so changing the pointer and updating
    // again maps the same mesh onto "sleeve".
    spMeshAttachment_updateUVs(mesh);
    EXPECT_FLOAT_EQ(mesh->uvs[0], r->u);
    EXPECT_FLOAT_EQ(mesh->uvs[1], r->v2);
    EXPECT_FLOAT_EQ(mesh->uvs[2], r->u2);
    EXPECT_FLOAT_EQ(mesh->uvs[3], r->v);
    // Attachments go before the atlas, because their rendererObject points at regions the atlas
    // owns.
    spAttachment_dispose(sleeve);
    spAttachment_dispose(mesh);
    spAttachmentLoader_dispose(loader);
    spAtlas_dispose(atlas);
}

TEST_F(AtlasTest, BadTextsGiveNoAtlasAndDisposeThePagesAlreadyMade) {
    // The error is a fragment to look for in the message, so a row can pin the line number or
    // leave it out. A missing 'bounds' is reported at the line of the region's name. In the
    // offsets row, 2 + 10 = 12 exceeds the original width of 11. The last row passes its length of
    // 10, because a string built from the bare literal would stop at the NUL.
    const struct {
        std::string text, error;
    } cases[] = {
        {"", "no page"},
        {"\n\nsize: 4, 4\n", "no page"},
        // The runtime's former own format: its lines are names here, and its regions have no place.
        {"page 64 64 p.png\nregion 0 0 4 4 r\n", "line 2: region 'region 0 0 4 4 r': 'bounds' (or 'xy' and 'size') is missing"},
        {"p.png\nr\nxy: 0, 0\n", "'bounds' (or 'xy' and 'size') is missing"},
        {"p.png\nsize: 64\n", "line 2: page 'p.png': 'size' needs 2 values"},
        {"p.png\nsize: 64, x\n", "'size' value 2 is not a whole number from 0"},
        {"p.png\nsize: 99999999999999999999, 64\n", "'size' value 1 is not a whole number"},
        {"p.png\nformat: RGB999\n", "'format' is not a known format"},
        {"p.png\nfilter: Linear\n", "'filter' needs 2 values"},
        {"p.png\nfilter: Linear, Smooth\n", "unknown filter 'Smooth'"},
        {"p.png\nrepeat: z\n", "'repeat' is not x, y, xy or none"},
        {"p.png\npma: yes\n", "'pma' is not true or false"},
        {"p.png\nr\nbounds: 0, 0, 4\n", "region 'r': 'bounds' needs 4 values"},
        {"p.png\nr\nbounds: 0, 0, 4, 4, 4\n", "'bounds' value 4 is not a whole number"},
        {"p.png\nr\nbounds: -1, 0, 4, 4\n", "'bounds' value 1 is not a whole number from 0"},
        {"p.png\nr\nbounds: 0, 0, 4, 4\nrotate: sideways\n", "'rotate' is not true, false or whole degrees"},
        {"p.png\nr\nbounds: 0, 0, 4, 4\nindex: -2\n", "'index' is not a whole number from -1"},
        {"p.png\nr\nbounds: 0, 0, 4, 4\nsplit: 1, 2\n", "'split' needs 4 values"},
        {"p.png\nr\nbounds: 0, 0, 10, 20\noffsets: 2, 3, 11, 24\n", "smaller than the region at its offset"},
        {"p.png\n\nsize: 4, 4\n", "line 3: 'size' is outside any page or region"},
        {std::string("p.png\nr\0x\n", 10), "NUL byte"},
    };
    for (const auto& c : cases) {
        // SetUp runs once for the whole table, so each row has to empty the logs itself.
        g_created.clear();
        g_disposed.clear();
        EXPECT_EQ(Read(c.text), nullptr) << c.text;
        EXPECT_NE(std::string(spAtlas_getError()).find(c.error), std::string::npos)
            << c.text << " -> " << spAtlas_getError();
        // Comparing the two counts covers rows that fail before a page is made as well as rows
        // that fail later, in a region.
        EXPECT_EQ(g_created.size(), g_disposed.size()) << c.text;
    }
}

TEST_F(AtlasTest, ReadsOnlyTheGivenLength) {
    // The text ends on a digit with no line break, so reading the last number is what meets the
    // end of the buffer.
    const std::string text = "p.png\nsize: 64, 64\nr\nbounds: 0, 0, 4, 4";
    // No terminator after the text: a read past its end is caught by the address sanitizer.
    std::vector<char> exact(text.begin(), text.end());
    spAtlas* atlas = spAtlas_create(exact.data(), static_cast<int>(exact.size()), "", nullptr);
    ASSERT_NE(atlas, nullptr) << spAtlas_getError();
    EXPECT_NE(spAtlas_findRegion(atlas, "r"), nullptr);
    spAtlas_dispose(atlas);
}

}  // namespace
}  // namespace VH_UNITY_ID
