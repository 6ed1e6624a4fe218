#pragma once
// A decoded picture scaled to the YUYV rows the player converts: height rows of
// Video_YuyvStride(width) bytes, the bytes of an odd width's padding pixel included.
#include <cstddef>
#include <cstdint>

struct AVFrame;
struct SwsContext;

// The bytes VideoPicture_ToYuyv writes.
size_t VideoPicture_YuyvSize(int width, int height);
// Scales the frame into `out` (VideoPicture_YuyvSize bytes), reusing or replacing *scaler; false
// when no scaler fits the frame. FFmpeg must be loaded.
bool VideoPicture_ToYuyv(SwsContext** scaler, const AVFrame* frame, int width, int height, uint8_t* out);
