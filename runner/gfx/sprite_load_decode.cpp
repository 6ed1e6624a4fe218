// The worker side of a background sprite load: the file's arrival, the decode by its first bytes and
// the decoded image cut into trimmed frames. Each touches the request only under the manager's lock,
// looks it up again after every unlock, and scans pixels without the lock.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "runner/core/base/console.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/image/gif_reader.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/image/jpeg_reader.h"
#include "runner/gfx/image/png_reader.h"
#include "runner/gfx/image/qiof.h"
#include "runner/gfx/sprite_load_request.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"

namespace {

// The default serves kind 4. Data of no known kind fails before decoderKind is set, so it does not
// reach this message.
const char* KindName(int32_t kind) {
    switch (kind) {
        case 1: return "PNG";
        case 2: return "QIOF";
        case 3: return "GIF";
        default: return "JPEG";
    }
}

void Failed(SpriteLoadRequest& r) {
    Console_PrintfDebug("sprite_add_ext() - couldn't decompress %s\n", KindName(r.decoderKind));
    r.state = kSpriteLoadDecodeFailed;
}

// Owns pixels from here on: they end up in the request when prefetch is set and are freed
// otherwise, also when the request has gone. Null pixels mean that the decode failed.
void OnDecoded(uint8_t* pixels, int width, int height, void* user) {
    TextureLoadManager& manager = TextureLoadManager_Get();
    const int32_t id = SpriteLoad_FromCookie(user);
    int32_t frames = 1;
    {
        std::lock_guard<Mutex> hold(manager.Lock());
        SpriteLoadRequest* r = manager.FindSpriteRequest(id);
        if (!r) {
            Image_Free(pixels);
            // DropSpriteRequests parked the file data under this id because the decode was still
            // reading it. The decode is over, so the data can go now.
            manager.FreeSpriteOrphan(id);
            return;
        }
        // From here on a drop frees the file data together with the request instead of parking it.
        // That is why the second lookup below has only the pixels and the new frames to free.
        r->decoding = false;
        if (!pixels) {
            Failed(*r);
            return;
        }
        // Copied under the lock, since the cut runs without it and must not touch the request.
        frames = r->frames;
    }
    const SpriteFrameCut cut = SpriteLoad_CutFrames(pixels, width, height, frames);
    std::lock_guard<Mutex> hold(manager.Lock());
    SpriteLoadRequest* r = manager.FindSpriteRequest(id);
    if (!r) {
        Image_Free(pixels);
        SpriteLoad_FreeFrames(cut.entries, cut.frames);
        return;
    }
    // Must run before r->frames is overwritten: the old entries have to be freed with the count
    // they were allocated with.
    SpriteLoad_FreeFrames(r->entries, r->frames);
    r->entries = cut.entries;
    r->frames = cut.frames;
    r->left = cut.left, r->right = cut.right, r->top = cut.top, r->bottom = cut.bottom;
    r->width = width, r->height = height;
    if (r->prefetch) Image_Free(r->pixels.exchange(pixels));
    else Image_Free(pixels);
    r->state = kSpriteLoadBuild;
}

// Adapts the callback form with a fifth argument, which the QIOF and JPEG decoders take, by
// dropping that argument.
void OnDecodedExtra(uint8_t* pixels, int width, int height, void* user, uint8_t) {
    OnDecoded(pixels, width, height, user);
}

}  // namespace

// Takes ownership of bytes on every path. The lookup and SpriteLoad_Decode lock the same mutex
// again while it is held here, so it has to be a recursive one.
void SpriteLoad_ReceiveFile(char* bytes, int32_t size, int32_t id) {
    TextureLoadManager& manager = TextureLoadManager_Get();
    std::lock_guard<Mutex> hold(manager.Lock());
    SpriteLoadRequest* r = manager.FindSpriteRequest(id);
    if (!r) {
        VH_FREE(bytes);
        return;
    }
    if (!bytes || size <= 0) {
        VH_FREE(bytes);
        r->state = kSpriteLoadFileFailed;
        return;
    }
    VH_FREE(r->data.exchange(bytes));
    r->length = uint32_t(size);
    SpriteLoad_Decode(*r);
}

void SpriteLoad_Decode(SpriteLoadRequest& r) {
    std::lock_guard<Mutex> hold(TextureLoadManager_Get().Lock());
    const auto* d = reinterpret_cast<const uint8_t*>(r.data.load());
    const uint32_t n = r.length;
    const int32_t kind = SpriteLoad_KindOf(d, n);
    if (kind < 0) {
        r.state = kSpriteLoadDecodeFailed;
        return;
    }
    r.decoderKind = kind;
    // Before the submit: a decode without workers calls back at once.
    r.decoding = true;
    // The id travels as user data instead of the request's address, so a decode that outlives its
    // request finds nothing rather than a dangling pointer.
    if (!SpriteLoad_StartDecode(kind, d, n, OnDecoded, OnDecodedExtra, SpriteLoad_Cookie(r.id), -1)) {
        r.decoding = false;
        Failed(r);
    }
}

// Each test checks the length before it reads, so null or short data falls through to -1. JPEG
// needs only three bytes: FF D8 FF gives 4.
int32_t SpriteLoad_KindOf(const uint8_t* d, uint32_t n) {
    if (d && n >= 4 && std::memcmp(d, "GIF8", 4) == 0) return 3;
    if (d && n >= 4 && d[0] == 0x89 && std::memcmp(d + 1, "PNG", 3) == 0) return 1;
    if (d && n >= 4 && (std::memcmp(d, "fioq", 4) == 0 || std::memcmp(d, "2zoq", 4) == 0)) return 2;
    if (d && n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return 4;
    return -1;
}

// Kind -1 returns false without calling back. The page decodes count on this: they pass pages of
// unknown kind as well and ignore the result.
bool SpriteLoad_StartDecode(int32_t kind, const uint8_t* d, uint32_t n, ImageCallback done, ImageCallbackExtra doneExtra,
                            void* user, int32_t token) {
    switch (kind) {
        case 1: return ReadPNG_Async(d, n, done, user, token, false);
        case 2: return QIOF_ReadAsync(d, n, doneExtra, user, token, 1);
        case 3: return ReadGIF_Async(d, n, done, user, token, 1);
        case 4: return ReadJPEG_Async(d, n, doneExtra, user, token, 1);
        default: return false;
    }
}

// frames must be the count the array was made with, because the array itself stores no length.
void SpriteLoad_FreeFrames(TexturePageEntry** entries, int32_t frames) {
    if (!entries) return;
    for (int32_t i = 0; i < frames; ++i) delete entries[i];
    delete[] entries;
}

SpriteFrameCut SpriteLoad_CutFrames(const uint8_t* pixels, int32_t width, int32_t height, int32_t frames) {
    SpriteFrameCut into;
    // As the synchronous path: at least one frame, and none 0 pixels wide.
    frames = std::clamp(frames, 1, std::max(width, 1));
    // The division drops leftover columns: 100 pixels in 3 frames give strips of 33 starting at 0,
    // 33 and 66, and column 99 belongs to no frame.
    const int32_t stripWidth = width / frames;
    into.frames = frames;
    into.entries = new TexturePageEntry*[size_t(frames)];
    bool any = false;
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    for (int32_t f = 0; f < frames; ++f) {
        const int32_t start = f * stripWidth;
        // maxX = -1 doubles as the mark for a strip in which no visible pixel was found.
        int32_t minX = INT32_MAX, maxX = -1, minY = INT32_MAX, maxY = -1;
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = pixels + (size_t(y) * size_t(width) + size_t(start)) * 4;
            for (int32_t x = 0; x < stripWidth; ++x) {
                // The fourth byte of a pixel is its alpha; even an alpha of 1 counts as visible.
                if (row[size_t(x) * 4 + 3] == 0) continue;
                minX = std::min(minX, start + x), maxX = std::max(maxX, start + x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
        const auto s16 = [](int32_t v) { return int16_t(v); };
        if (maxX < 0) {
            // Nothing visible: an empty rectangle at the strip's corner, in no bound.
            into.entries[f] = new TexturePageEntry{s16(start), 0, 0, 0, 0, 0, 0, 0, s16(stripWidth), s16(height), -1};
            continue;
        }
        // Bounds are inclusive, hence the + 1. In a strip starting at 32 with visible columns 35
        // to 40, the entry gets x 35, width 6 and an offset inside the frame of 35 - 32 = 3.
        const int32_t w = maxX - minX + 1, h = maxY - minY + 1;
        into.entries[f] = new TexturePageEntry{s16(minX),       s16(minY),     s16(w), s16(h), s16(minX - start),
                                               s16(minY),       s16(w),        s16(h), s16(stripWidth),
                                               s16(height),     -1};
        // The first visible frame sets the bounds outright, so the initial zeros cannot pull left
        // or top down to 0. Frames visible at columns 3 to 8 and 5 to 10 give 3 to 10 together. If
        // no frame has a visible pixel, all four stay 0.
        if (!any) {
            left = minX - start, right = maxX - start, top = minY, bottom = maxY;
            any = true;
        } else {
            left = std::min(left, minX - start), right = std::max(right, maxX - start);
            top = std::min(top, minY), bottom = std::max(bottom, maxY);
        }
    }
    into.left = left, into.right = right, into.top = top, into.bottom = bottom;
    return into;
}
