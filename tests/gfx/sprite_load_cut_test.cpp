// A decoded image cut into the frames of a background sprite load: strips of equal width, each entry
// trimmed to its visible pixels, and the bounds over all frames.
#include <gtest/gtest.h>

#include <vector>

#include "runner/gfx/sprite_load_request.h"
#include "runner/gfx/texture_table.h"

namespace VH_UNITY_ID {

namespace {

struct Opaque {
    int x, y;
};

std::vector<uint8_t> Image(int width, int height, const std::vector<Opaque>& opaque) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 0);
    for (const Opaque& p : opaque) rgba[(size_t(p.y) * size_t(width) + size_t(p.x)) * 4 + 3] = 255;
    return rgba;
}

std::vector<int> Fields(const TexturePageEntry& e) {
    return {e.x, e.y, e.w, e.h, e.x_offset, e.y_offset, e.crop_width, e.crop_height, e.original_width,
            e.original_height, e.texture};
}

TEST(SpriteLoadCut, FramesAreTrimmedStripsAndTheBoundsSpanThem) {
    // Three frames of 33 over 100 columns: frame 0 shows (2, 1)-(5, 3), frame 1 nothing, frame 2
    // shows (70, 0) and column 99, which lies in no frame.
    const std::vector<uint8_t> rgba = Image(100, 4, {{2, 1}, {5, 3}, {70, 0}, {99, 2}});
    const SpriteFrameCut cut = SpriteLoad_CutFrames(rgba.data(), 100, 4, 3);
    ASSERT_EQ(cut.frames, 3);
    EXPECT_EQ(Fields(*cut.entries[0]), (std::vector<int>{2, 1, 4, 3, 2, 1, 4, 3, 33, 4, -1}));
    EXPECT_EQ(Fields(*cut.entries[1]), (std::vector<int>{33, 0, 0, 0, 0, 0, 0, 0, 33, 4, -1})) << "nothing visible";
    EXPECT_EQ(Fields(*cut.entries[2]), (std::vector<int>{70, 0, 1, 1, 4, 0, 1, 1, 33, 4, -1}));
    EXPECT_EQ(std::vector<int>({cut.left, cut.top, cut.right, cut.bottom}), (std::vector<int>{2, 0, 5, 3}));
    SpriteLoad_FreeFrames(cut.entries, cut.frames);
}

TEST(SpriteLoadCut, FrameCountsAreKeptWithinOneAndTheImageWidth) {
    const std::vector<uint8_t> rgba = Image(4, 1, {{0, 0}});
    const struct {
        int asked, frames, width;
    } cases[] = {{0, 1, 4}, {-3, 1, 4}, {9, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const SpriteFrameCut cut = SpriteLoad_CutFrames(rgba.data(), 4, 1, c.asked);
        EXPECT_EQ(cut.frames, c.frames);
        EXPECT_EQ(cut.entries[0]->original_width, c.width);
        SpriteLoad_FreeFrames(cut.entries, cut.frames);
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
