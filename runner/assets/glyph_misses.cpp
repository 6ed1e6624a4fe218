#include "runner/assets/glyph_misses.h"

#include <mutex>

namespace {
std::mutex g_lock;
std::map<std::pair<std::string, uint32_t>, uint64_t> g_misses;
}  // namespace

void GlyphMisses_Count(const std::string& font, uint32_t code) {
    std::lock_guard<std::mutex> hold(g_lock);
    ++g_misses[{font, code}];
}

std::map<std::pair<std::string, uint32_t>, uint64_t> GlyphMisses_Take() {
    std::lock_guard<std::mutex> hold(g_lock);
    std::map<std::pair<std::string, uint32_t>, uint64_t> taken;
    taken.swap(g_misses);
    return taken;
}
