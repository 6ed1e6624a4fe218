/*
 * Sizes and fills a YUYV buffer from a decoded frame, with FFmpeg's scaler doing resizing and
 * pixel conversion in one pass. The caller keeps the scaler between calls.
 */
#include "runner/audio/video/video_picture.h"

#include "runner/audio/video/ffmpeg_library.h"
#include "runner/audio/video/video_convert.h"

size_t VideoPicture_YuyvSize(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    // Width 5, height 4: rows of 2 * (5 + 1) = 12 bytes, 48 in all.
    return size_t(Video_YuyvStride(width)) * size_t(height);
}

bool VideoPicture_ToYuyv(SwsContext** scaler, const AVFrame* frame, int width, int height, uint8_t* out) {
    const FfmpegLibrary* av = Ffmpeg_Library();
    if (!av || !out || width <= 0 || height <= 0) return false;
    *scaler = av->sws_getCachedContext(*scaler, frame->width, frame->height, AVPixelFormat(frame->format), width,
                                       height, AV_PIX_FMT_YUYV422, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!*scaler) return false;
    // The scaler writes whole pairs: an odd width's row ends with the pair its last pixel begins.
    uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    // YUYV is packed, so only the first plane has a pointer and stride.
    int strides[4] = {Video_YuyvStride(width), 0, 0, 0};
    av->sws_scale(*scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    return true;
}
