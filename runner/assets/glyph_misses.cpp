/*
 * Keeps the tally of missing glyphs in the shared asset state, with counting and taking under one
 * mutex.
 */
#include "runner/assets/glyph_misses.h"

#include <mutex>

#include "runner/assets/assets_state.h"

void GlyphMisses_Count(const std::string& font, uint32_t code) {
    GlyphMissCounts& misses = Assets_State().glyphMisses;
    std::lock_guard<std::mutex> hold(misses.lock);
    ++misses.counts[{font, code}];
}

std::map<std::pair<std::string, uint32_t>, uint64_t> GlyphMisses_Take() {
    GlyphMissCounts& misses = Assets_State().glyphMisses;
    std::lock_guard<std::mutex> hold(misses.lock);
    std::map<std::pair<std::string, uint32_t>, uint64_t> taken;
    // Swapping with an empty map reads and clears in one step.
    taken.swap(misses.counts);
    return taken;
}
