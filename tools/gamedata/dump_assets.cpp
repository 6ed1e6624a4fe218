/*
 * Turns the asset chunks into text lines appended to a caller's string, one line per record. Most
 * of the cases go through one helper that walks the chunk's offset list and hands each record's
 * file offset to a small lambda, which reads fixed positions within the record. Fonts take two
 * steps instead: they are first read into summaries, which are then formatted, so the summaries
 * can also be used without the text.
 */
#include "tools/gamedata/dump_assets.h"

#include <cstdio>

#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/gfx/gamedata_textures.h"

namespace {
// Stands in for a null name, which neither "%s" nor std::string may be given.
const char* q(const char* text) { return text ? text : "(none)"; }

template <typename... Args>
void line(std::string& out, const char* format, Args... args) {
    // snprintf stops at 511 characters, so a long name cannot overrun the buffer.
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    out += text;
}

// Each record of a counted offset list, or "(none)" where the offset is 0.
template <typename Each>
void records(const GameDataFile& file, const GameDataChunk& chunk, const char* what, std::string& out, Each each) {
    const std::vector<uint32_t> offsets = GameDataChunkReader(file, chunk).CountedList(0, what);
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) line(out, "  [%zu] (none)\n", i);
        else each(i, offsets[i]);
    }
}
}  // namespace

bool GameData_DumpAssetChunk(const GameDataFile& file, const GameDataChunk& chunk, std::string& out) {
    switch (chunk.tag) {
        case GameData_Tag("SPRT"):
            records(file, chunk, "sprite", out, [&](size_t i, uint32_t o) {
                // The writer's records are version 3: the type at 64, its part from 84.
                const bool vector = file.I32(o + 64) == 1;
                // The word at 84 is the data version for a vector sprite and the frame count
                // otherwise; both formats take the same arguments in the same order.
                line(out, vector ? "  [%zu] \"%s\" vector data version %u, %dx%d, origin %d,%d, collision kind %d\n"
                                 : "  [%zu] \"%s\" %u frames, %dx%d, origin %d,%d, collision kind %d\n",
                     i, q(file.String(file.U32(o))), file.U32(o + 84), file.I32(o + 4), file.I32(o + 8),
                     file.I32(o + 48), file.I32(o + 52), file.I32(o + 44));
            });
            return true;
        case GameData_Tag("SOND"):
            records(file, chunk, "sound", out, [&](size_t i, uint32_t o) {
                line(out, "  [%zu] \"%s\" group %d\n", i, q(file.String(file.U32(o))), file.I32(o + 28));
            });
            return true;
        case GameData_Tag("AGRP"):
            records(file, chunk, "audio group", out,
                    [&](size_t i, uint32_t o) { line(out, "  [%zu] \"%s\"\n", i, q(file.String(file.U32(o)))); });
            return true;
        case GameData_Tag("TGIN"): {
            const auto groups = GameData_ReadTextureGroups(file, chunk);
            // Still true without groups: the result tells whether the tag is known, not whether
            // lines were added.
            if (!groups) return true;
            for (size_t i = 0; i < groups->size(); ++i) {
                // An empty slot gets no line here, but the printed index still counts it.
                if (!(*groups)[i]) continue;
                const TextureGroupRecord& g = *(*groups)[i];
                line(out, "  [%zu] \"%s\" %zu pages, %zu sprites\n", i, q(g.name), g.textures.size(), g.sprites.size());
            }
            return true;
        }
        default: return false;
    }
}

std::vector<std::optional<FontSummary>> GameData_ReadFontSummaries(const GameDataFile& file, const GameDataChunk& chunk,
                                                                   uint32_t formatVersion) {
    // From 17 on the size is a float, and four more words, the SDF spread among them, stand before
    // the glyph count. That moves the count from 40 to 56.
    const bool newLayout = formatVersion >= 17;
    std::vector<std::optional<FontSummary>> out;
    for (uint32_t o : GameDataChunkReader(file, chunk).CountedList(0, "font")) {
        if (o == 0) {
            // Keeps the slot, so that positions in the result stay font indices.
            out.emplace_back();
            continue;
        }
        FontSummary f;
        f.name = q(file.String(file.U32(o)));
        f.size = newLayout ? file.F32(o + 8) : float(file.I32(o + 8));
        f.sdfSpread = newLayout ? file.I32(o + 48) : 0;
        const uint32_t list = newLayout ? o + 56 : o + 40;
        const uint32_t count = file.U32(list);
        // The count is followed by one file offset per glyph, and a glyph record starts with its
        // 16-bit code. With the count at 1000, glyph 2's offset is read at 1012. The 64-bit sums
        // keep a large count from wrapping round to an earlier position.
        for (uint32_t k = 0; k < count; ++k) f.codes.push_back(file.U16(file.U32(uint64_t(list) + 4 + 4 * uint64_t(k))));
        out.push_back(std::move(f));
    }
    return out;
}

std::string GameData_DumpFonts(const std::vector<std::optional<FontSummary>>& fonts) {
    std::string out;
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (!fonts[i]) {
            line(out, "  [%zu] (none)\n", i);
            continue;
        }
        const FontSummary& f = *fonts[i];
        line(out, "  [%zu] \"%s\" size %g, %zu glyphs, ", i, f.name.c_str(), double(f.size), f.codes.size());
        if (f.sdfSpread > 0) line(out, "SDF spread %d\n", f.sdfSpread);
        else out += "no SDF\n";
    }
    return out;
}
