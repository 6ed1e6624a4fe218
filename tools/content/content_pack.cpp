/*
 * Cuts frames to their visible part, assigns them places on texture pages and writes those pages
 * as PNG files. Placing works on sizes alone and fills one page at a time, trying two packing
 * orders for each and carrying what did not fit over to the next. Writing takes the placement
 * together with the frames and matches them by position, so both calls need the same list in the
 * same order. Frames hold premultiplied colour, which is divided back out by alpha only when a
 * page is written.
 */
#include "tools/content/content_pack.h"

#include <png.h>
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/gamedata/manifest.h"

namespace {
// Fast deflate: the pages are mostly flat colour, and the build runs on every clean test run.
void writePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, const int width, const int height) {
    FILE* f = std::fopen(file.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, which then returns non-zero; a failure
    // in a png_ call below therefore also ends in this clean-up and the exception.
    if (!f || !png || !info || setjmp(png_jmpbuf(png))) {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        if (f) std::fclose(f);
        throw ManifestError("content: cannot write " + file.string());
    }
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, uint32_t(width), uint32_t(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, &rgba[size_t(y) * size_t(width) * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only here, so a full disk can first show up as a failing
    // fclose.
    if (std::fclose(f) != 0) throw ManifestError("content: cannot write " + file.string());
}
}  // namespace

ContentCrop ContentPack_Crop(ContentImage frame) {
    const int width = frame.width, height = frame.height;
    // The box starts inside out, so the first visible pixel sets all four sides, and `right` still
    // at -1 means that none was found.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (frame.argb[size_t(y) * size_t(width) + size_t(x)] >> 24)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    if (right < 0) return {ContentImage{1, 1, {0}}, 0, 0, width, height};
    // Widens the box by the transparent border. A single visible pixel at (4, 5) of a 10 x 10
    // frame gives columns 3 to 5 and rows 4 to 6: a 3 x 3 cut lying at (3, 4).
    left = std::max(left - 1, 0), top = std::max(top - 1, 0);
    right = std::min(right + 1, width - 1), bottom = std::min(bottom + 1, height - 1);
    // Nothing to cut off, so the pixels are moved and not copied.
    if (left == 0 && top == 0 && right == width - 1 && bottom == height - 1) return {std::move(frame), 0, 0, width, height};
    ContentImage cut{right - left + 1, bottom - top + 1, {}};
    cut.argb.reserve(size_t(cut.width) * size_t(cut.height));
    for (int y = top; y <= bottom; ++y) {
        const auto row = frame.argb.begin() + ptrdiff_t(size_t(y) * size_t(width));
        cut.argb.insert(cut.argb.end(), row + left, row + right + 1);
    }
    return {std::move(cut), left, top, width, height};
}

namespace {
// One page's placement of the pending frames by stb_rect_pack's skyline, which takes the rectangles
// tallest first; `turned` packs them with width and height swapped (widest first) and turns the
// result back. What it holds: the frames' area placed and the page's extent.
struct PageTry {
    std::vector<stbrp_rect> rects;
    int64_t area = 0, extent = 0;
    bool all = true;
};

PageTry tryPage(const std::vector<size_t>& pending, const std::vector<const ContentImage*>& frames, bool turned) {
    // Each rectangle carries the padding on its left and top; the page keeps it on the right and bottom.
    const int room = kContentPageMax - kContentPadding;
    // One node for each pixel of width keeps stb_rect_pack from rounding widths up to save nodes.
    // The context points into this array, so it must live until packing is done.
    std::vector<stbrp_node> nodes(static_cast<size_t>(room));
    PageTry t;
    t.rects.resize(pending.size());
    for (size_t i = 0; i < pending.size(); ++i) {
        const int w = frames[pending[i]]->width + kContentPadding, h = frames[pending[i]]->height + kContentPadding;
        // The id carries the frame's index in the full list, which differs from its position here
        // once earlier pages have taken some frames.
        t.rects[i].id = int(pending[i]);
        t.rects[i].w = turned ? h : w;
        t.rects[i].h = turned ? w : h;
    }
    stbrp_context context;
    stbrp_init_target(&context, room, room, nodes.data(), int(nodes.size()));
    stbrp_pack_rects(&context, t.rects.data(), int(t.rects.size()));
    int64_t right = 0, bottom = 0;
    for (stbrp_rect& r : t.rects) {
        // Back to upright coordinates before measuring, so both orders can be compared directly.
        if (turned) std::swap(r.x, r.y), std::swap(r.w, r.h);
        t.all = t.all && r.was_packed;
        if (!r.was_packed) continue;
        // Padding is counted in, equally for both orders.
        t.area += int64_t(r.w) * r.h;
        right = std::max<int64_t>(right, r.x + r.w), bottom = std::max<int64_t>(bottom, r.y + r.h);
    }
    t.extent = right * bottom;
    return t;
}
}  // namespace

ContentPages ContentPack_Place(const std::vector<const ContentImage*>& frames) {
    ContentPages pages;
    pages.placed.resize(frames.size());
    std::vector<size_t> pending(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        pending[i] = i;
        if (frames[i]->width + kContentPadding > kContentPageMax ||
            frames[i]->height + kContentPadding > kContentPageMax)
            throw ManifestError("content: a frame of " + std::to_string(frames[i]->width) + " x " +
                                std::to_string(frames[i]->height) + " does not fit on a texture page");
    }
    // A wide frame placed tallest first can leave the page's whole width empty beneath it: each page
    // takes whichever order fills it more, or, when both take every frame left, gives the smaller page.
    while (!pending.empty()) {
        PageTry upright = tryPage(pending, frames, false), turned = tryPage(pending, frames, true);
        // When both orders place everything their areas are equal, so the smaller extent decides,
        // and a tie stays upright. Otherwise the larger placed area wins.
        const bool takeTurned = upright.all && turned.all ? turned.extent < upright.extent : turned.area > upright.area;
        const PageTry& best = takeTurned ? turned : upright;
        std::vector<size_t> left;
        for (const stbrp_rect& r : best.rects) {
            if (!r.was_packed) {
                left.push_back(size_t(r.id));
                continue;
            }
            // Skips the padding on the rectangle's left and top. A 30 pixel wide frame in a
            // rectangle at x = 0 is drawn at 2 to 31; the next rectangle starts at 32 and its
            // frame at 34, leaving 2 pixels between them.
            pages.placed[size_t(r.id)] = {pages.pageCount, r.x + kContentPadding, r.y + kContentPadding};
        }
        ++pages.pageCount;
        // Only the frames left over compete for the next page.
        pending.swap(left);
    }
    return pages;
}

void ContentPack_WritePage(const ContentPages& pages, int page, const std::vector<const ContentImage*>& frames,
                           const std::filesystem::path& file) {
    // The page is only as large as its frames and the closing padding need; without frames it is a
    // single transparent pixel.
    int width = 1, height = 1;
    for (size_t i = 0; i < frames.size(); ++i)
        if (pages.placed[i].page == page) {
            width = std::max(width, pages.placed[i].x + frames[i]->width + kContentPadding);
            height = std::max(height, pages.placed[i].y + frames[i]->height + kContentPadding);
        }
    // Straight RGBA rows, as the page's readers take them.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        const ContentPlacement& p = pages.placed[i];
        if (p.page != page) continue;
        for (int y = 0; y < frames[i]->height; ++y)
            for (int x = 0; x < frames[i]->width; ++x) {
                const uint32_t argb = frames[i]->argb[size_t(y) * frames[i]->width + x];
                const uint32_t a = argb >> 24;
                uint8_t* out = &rgba[(size_t(p.y + y) * size_t(width) + size_t(p.x + x)) * 4];
                // Bytes go out as red, green, blue, taken from bits 16, 8 and 0 of the word.
                for (int c = 0; c < 3; ++c) {
                    const uint32_t v = (argb >> (16 - 8 * c)) & 255;
                    // Undoes the premultiplication, rounded to nearest: a stored 64 at alpha 128
                    // gives (16320 + 64) / 128 = 128. Alpha 0 has no colour to recover and would
                    // divide by zero.
                    out[c] = uint8_t(a ? std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0);
                }
                out[3] = uint8_t(a);
            }
    }
    writePng(file, rgba, width, height);
}
