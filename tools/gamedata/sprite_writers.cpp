/*
 * Writes the sprite offset table, then for each filled slot a fixed header, a body that depends on
 * the sprite's type, and the optional nine-slice and sequence blocks. The header refers to those
 * two blocks through labels that are bound once the body is out. Bad masks and frame indices throw
 * in the middle of the work, so the builder then holds a partial chunk.
 */
#include "tools/gamedata/sprite_writers.h"

#include <stdexcept>
#include <string>

#include "runner/assets/skeleton_text_scramble.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/record_writers.h"
#include "tools/gamedata/texture_writers.h"

// Both edges count, and each started group of eight columns takes a byte: 0 to 7 gives 1, 0 to 8
// gives 2.
int32_t GameData_SpriteMaskStride(int32_t left, int32_t right) { return int32_t(uint32_t(right - left + 1 + 7) >> 3); }
int32_t GameData_SpriteMaskRows(int32_t top, int32_t bottom) { return bottom - top + 1; }

void GameData_WriteSprites(ChunkBuilder& out, const std::vector<std::optional<SpriteWrite>>& sprites,
                           size_t tpeCount) {
    const std::vector<ChunkBuilder::Label> labels = GameData_WriteOffsetList(out, sprites);
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (!sprites[i]) continue;
        const SpriteWrite& s = *sprites[i];
        // A box of 0 to 15 across and 0 to 9 down needs 2 x 10 = 20 bytes per mask. The reader
        // gets no mask size of its own, so a wrong length would shift all that follows.
        const size_t maskSize = size_t(GameData_SpriteMaskRows(s.bboxTop, s.bboxBottom)) *
                                size_t(GameData_SpriteMaskStride(s.bboxLeft, s.bboxRight));
        for (const auto& mask : s.masks)
            if (mask.size() != maskSize) throw std::invalid_argument("sprite mask does not fit its box");
        out.Bind(labels[i]);
        out.String(s.name);
        // The box goes out as left, right, bottom, top, which is not the order of the struct's
        // fields.
        for (int32_t v : {s.width, s.height, s.bboxLeft, s.bboxRight, s.bboxBottom, s.bboxTop}) out.I32(v);
        out.U32(s.transparent);
        out.U32(s.smooth);
        out.U32(s.preload);
        const int32_t type = s.skeleton ? 2 : s.vector ? 1 : 0;
        // The -1 and 3 announce the extended record and its version; the type after them selects
        // the body.
        for (int32_t v : {s.bboxMode, s.collisionKind, s.xOrigin, s.yOrigin, -1, 3, type}) out.I32(v);
        out.F32(s.playbackSpeed);
        out.I32(s.playbackSpeedType);
        const ChunkBuilder::Label sequence = out.NewLabel();
        if (s.sequence) out.Ref(sequence);
        else out.U32(0);
        const ChunkBuilder::Label nine = out.NewLabel();
        if (s.nineSlice) out.Ref(nine);
        else out.U32(0);
        // Vector data before version 8 keeps no page entries.
        const bool entries = !s.vector || s.vector->version >= 8;
        if (s.vector) out.I32(s.vector->version);
        if (entries) out.U32(uint32_t(s.frames.size()));
        for (int32_t tpe : entries ? s.frames : std::vector<int32_t>{}) {
            // A frame without an entry still takes a word, so later frames keep their index.
            if (tpe < 0) {
                out.U32(0);
                continue;
            }
            if (size_t(tpe) >= tpeCount) throw std::out_of_range("sprite entry " + std::to_string(tpe) + " is not in TPAG");
            // The target lies in another chunk, and its position depends on the entry count as
            // well as the index, so tpeCount must match the TPAG that is written.
            out.RefChunk(GameData_Tag("TPAG"), GameData_TpePosition(tpeCount, size_t(tpe)));
        }
        if (s.vector) {
            const std::vector<uint8_t> bytes = GameData_VectorBytes(*s.vector);
            out.Raw(bytes.data(), bytes.size());
        } else if (s.skeleton) {
            // Version 3: the texts' lengths, the page record count, both texts scrambled, then the pages.
            const SpriteWrite::Skeleton& k = *s.skeleton;
            for (int32_t v : {3, 0}) out.I32(v);
            out.U32(uint32_t(k.json.size()));
            out.U32(uint32_t(k.atlas.size()));
            out.I32(int32_t(k.pageSizes.size()));
            for (const std::string* text : {&k.json, &k.atlas}) {
                // Scrambling works in place, so it runs on a copy and the caller's text stays
                // readable. The lengths written above still hold, as the buffer keeps its size.
                std::vector<uint8_t> bytes(text->begin(), text->end());
                SkeletonText_Scramble(bytes.data(), bytes.size());
                out.Raw(bytes.data(), bytes.size());
            }
            for (const auto& [width, height] : k.pageSizes) {
                out.I32(width);
                out.I32(height);
                out.I32(0);
            }
            out.Align(4);
        } else {
            // The masks follow one another without padding; only the end of the last one is
            // aligned.
            out.U32(uint32_t(s.masks.size()));
            for (const auto& mask : s.masks) out.Raw(mask.data(), mask.size());
            out.Align(4);
        }
        // This block comes before the sequence although its reference comes second; the labels
        // make the order of the blocks independent of the header.
        if (s.nineSlice) {
            out.Bind(nine);
            const NineSliceWrite& n = *s.nineSlice;
            for (int32_t v : {n.left, n.top, n.right, n.bottom, int32_t(n.enabled)}) out.I32(v);
            for (int32_t mode : n.tileModes) out.I32(mode);
        }
        if (s.sequence) {
            out.Bind(sequence);
            out.U32(1);  // the record starts past this word
            s.sequence(out);
            // The callback may stop at any byte, so the next sprite's record is brought back to a
            // word boundary here.
            out.Align(4);
        }
    }
}
