#pragma once
// YUYV 4:2:2 pictures to the video frame format: rows top first, width x 4 bytes each, R G B A with
// A = 255. BT.601 studio range in integer arithmetic, two pixels per four source bytes.
#include <cstddef>
#include <cstdint>

// Converts height rows of width / 2 pixel pairs; each source row starts `stride` bytes after the
// last. Stops at the first pair whose four bytes would run past `length`; pixels not reached keep
// what `dst` held.
void Video_ConvertYuyv(const uint8_t* src, size_t length, int width, int height, int stride, uint8_t* dst);
