#include "tools/content/content_sheet_check.h"

#include <algorithm>
#include <cstring>

namespace {
bool Empty(const SheetFrame& f) {
    for (size_t i = 3; i < f.rgba.size(); i += 4)
        if (f.rgba[i] != 0) return false;
    return true;
}

// Every drawn pixel has one colour and the drawn pixels fill their bounding box. Edge pixels that a
// rasteriser softens count as drawn with their own colour, so any outline, shade or rounded corner
// makes a frame more than a flat rectangle.
bool FlatRectangle(const SheetFrame& f) {
    const uint8_t* first = nullptr;
    int left = f.width, top = f.height, right = -1, bottom = -1;
    size_t drawn = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const uint8_t* p = &f.rgba[(size_t(y) * size_t(f.width) + size_t(x)) * 4];
            if (p[3] == 0) continue;
            if (!first) first = p;
            else if (std::memcmp(first, p, 4) != 0) return false;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
            ++drawn;
        }
    return first && drawn == size_t(right - left + 1) * size_t(bottom - top + 1);
}
}  // namespace

std::vector<std::string> ContentSheet_CheckSprite(const std::string& name, const std::vector<SheetFrame>& frames) {
    std::vector<std::string> faults;
    if (frames.size() > 1 && !Empty(frames[0]) &&
        std::all_of(frames.begin() + 1, frames.end(), [&](const SheetFrame& f) { return f.rgba == frames[0].rgba; }))
        faults.push_back(name + ": its " + std::to_string(frames.size()) + " frames are all the same picture");
    for (size_t i = 0; i < frames.size(); ++i)
        if (FlatRectangle(frames[i]))
            faults.push_back(name + ": frame " + std::to_string(i) + " is a flat rectangle of one colour");
    return faults;
}

std::vector<std::string> ContentSheet_Check(const std::filesystem::path& data) {
    std::vector<std::string> faults;
    ContentSheet_ForEachSprite(data, [&](const std::string& name, const std::vector<SheetFrame>& frames) {
        for (std::string& f : ContentSheet_CheckSprite(name, frames)) faults.push_back(std::move(f));
    });
    return faults;
}
