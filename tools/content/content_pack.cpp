#include "tools/content/content_pack.h"

#include <cairo.h>
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstring>

#include "tools/gamedata/manifest.h"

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
    // Each rectangle carries the padding on its left and top; the page keeps it on the right and bottom.
    const int room = kContentPageMax - kContentPadding;
    std::vector<stbrp_node> nodes(static_cast<size_t>(room));
    while (!pending.empty()) {
        std::vector<stbrp_rect> rects(pending.size());
        for (size_t i = 0; i < pending.size(); ++i) {
            rects[i].id = int(pending[i]);
            rects[i].w = frames[pending[i]]->width + kContentPadding;
            rects[i].h = frames[pending[i]]->height + kContentPadding;
        }
        stbrp_context context;
        stbrp_init_target(&context, room, room, nodes.data(), int(nodes.size()));
        stbrp_pack_rects(&context, rects.data(), int(rects.size()));
        std::vector<size_t> left;
        for (const stbrp_rect& r : rects) {
            if (!r.was_packed) {
                left.push_back(size_t(r.id));
                continue;
            }
            pages.placed[size_t(r.id)] = {pages.pageCount, r.x + kContentPadding, r.y + kContentPadding};
        }
        ++pages.pageCount;
        pending.swap(left);
    }
    return pages;
}

void ContentPack_WritePage(const ContentPages& pages, int page, const std::vector<const ContentImage*>& frames,
                           const std::filesystem::path& file) {
    int width = 1, height = 1;
    for (size_t i = 0; i < frames.size(); ++i)
        if (pages.placed[i].page == page) {
            width = std::max(width, pages.placed[i].x + frames[i]->width + kContentPadding);
            height = std::max(height, pages.placed[i].y + frames[i]->height + kContentPadding);
        }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::memset(data, 0, size_t(stride) * size_t(height));
    for (size_t i = 0; i < frames.size(); ++i) {
        const ContentPlacement& p = pages.placed[i];
        if (p.page != page) continue;
        for (int y = 0; y < frames[i]->height; ++y)
            std::memcpy(data + (p.y + y) * stride + p.x * 4, &frames[i]->argb[size_t(y) * frames[i]->width],
                        size_t(frames[i]->width) * 4);
    }
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw ManifestError("content: cannot write " + file.string() + ": " + cairo_status_to_string(status));
}
