#pragma once
// YUYV 4:2:2 pictures to the video frame format: rows top first, width x 4 bytes each, R G B A with
// A = 255. BT.601 studio range in integer arithmetic, two pixels per four source bytes.
#include <cstddef>
#include <cstdint>

// Bytes per YUYV row: pixels go in pairs, so an odd width takes the bytes of one pixel more.
inline int Video_YuyvStride(int width) { return 2 * (width + (width & 1)); }

// Converts height rows of (width + 1) / 2 pixel pairs (an odd width's last pair gives its first
// pixel only); each source row starts `stride` bytes after the last. Stops at the first pair whose
// four bytes would run past `length`; pixels not reached keep what `dst` held.
void Video_ConvertYuyv(const uint8_t* src, size_t length, int width, int height, int stride, uint8_t* dst);
