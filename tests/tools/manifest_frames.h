#pragma once
// Shared by the content build's tests: a sprite frame of a built manifest, read back from its packed
// texture page.
#include <json-c/json.h>

#include <cstdint>
#include <vector>

namespace vhtest {
// The member `key` of a JSON object; null when absent.
json_object* Get(json_object* o, const char* key);
// The texture page entry of a sprite's frame.
json_object* FrameEntry(json_object* manifest, int sprite, int frame);
// The frame's RGBA bytes at its whole size (original_width by original_height): its packed pixels
// where its entry's crop lies, transparent around them.
std::vector<uint8_t> FrameRgba(json_object* manifest, int sprite, int frame);
// The pixel (x, y) of RGBA bytes `width` pixels wide, as 0xRRGGBBAA.
uint32_t RgbaPixel(const std::vector<uint8_t>& rgba, int x, int y, int width);
}  // namespace vhtest
