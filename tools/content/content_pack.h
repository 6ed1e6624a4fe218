#pragma once
// Texture pages of one texture group: the group's frames packed with stb_rect_pack, 2 pixels apart,
// on pages of at most 2048 x 2048.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/content/content_art.h"

constexpr int kContentPageMax = 2048;
constexpr int kContentPadding = 2;

struct ContentPlacement {
    int page = 0;  // within the group
    int x = 0, y = 0;
};

struct ContentPages {
    std::vector<ContentPlacement> placed;  // one per frame, in the order given
    int pageCount = 0;
};

// A frame cut to the box of its visible pixels and one transparent pixel around it (clamped to the
// canvas), so a filtered draw still blends the edge into transparency; a frame without visible pixels
// keeps one transparent pixel. (x, y) is where the cut lies on the frame's canvas.
struct ContentCrop {
    ContentImage image;
    int x = 0, y = 0;
    int canvasWidth = 0, canvasHeight = 0;
};
ContentCrop ContentPack_Crop(ContentImage frame);

// Places every frame; throws ManifestError when one cannot fit on an empty page.
ContentPages ContentPack_Place(const std::vector<const ContentImage*>& frames);

// Writes page `page` of a placement as a PNG file, the frames copied to their places.
void ContentPack_WritePage(const ContentPages& pages, int page, const std::vector<const ContentImage*>& frames,
                           const std::filesystem::path& file);
