/*
 * Reads the options chunk in either layout into one record. The sign of the first word picks the
 * branch; both fill the same fields from different offsets and finish with readPairs for the
 * trailing name and value pairs. The old layout's separate flag words are folded into the single
 * flag word through kOldFlagOffset.
 */
#include "runner/core/gamedata/gamedata_options.h"

namespace {
// One i32 per flag bit in the old layout; -1: not in the old layout.
constexpr int kOldFlagOffset[32] = {
    0,  4,  -1, 12, 16, 24, 28, -1, 52, 60, 64, 68, 72, 76, 80, 88,
    92, 108, 116, -1, 124, 128, 132, 136, -1, -1, -1, -1, -1, -1, -1, -1,
};

std::vector<OptionPair> readPairs(const GameDataChunkReader& in, uint64_t at, uint32_t count) {
    // The count is widened first: 0x20000000 pairs times 8 would wrap to 0 in 32 bits. Checking
    // before the vector is sized also bounds the allocation by the payload.
    in.Require(at, uint64_t(count) * 8, "option pairs");
    const GameDataFile& file = in.File();
    // From here `at` is an absolute file offset; until now it was relative to the payload.
    at += in.Chunk().offset;
    std::vector<OptionPair> pairs(count);
    for (uint32_t i = 0; i < count; ++i) {
        pairs[i].name = file.String(file.U32(at + 8ull * i));
        pairs[i].value = file.String(file.U32(at + 8ull * i + 4));
    }
    return pairs;
}
}  // namespace

int GameData_OldOptionOffset(uint32_t bit) { return bit < 32 ? kOldFlagOffset[bit] : -1; }

bool GameData_ReadOptions(const GameDataFile& file, const GameDataChunk& chunk, uint32_t headerVersion,
                          OptionsRecord& record) {
    GameDataChunkReader in(file, chunk);
    const uint32_t base = chunk.offset;
    const int32_t marker = in.I32(0);
    // Work happens on a copy, so neither a throw nor a false return leaves the caller's record
    // half filled.
    OptionsRecord r = record;
    if (marker < 0) {
        if (in.I32(4) != kOptionsLayoutVersion) return false;
        in.Require(0, 64, "options fields");
        r.newLayout = true;
        r.flags = file.U32(base + 8);
        r.valueA = file.I32(base + 16);
        r.windowColour = file.U32(base + 20);
        r.valueB = file.I32(base + 36);
        r.valueC = file.I32(base + 40);
        r.loadingImage = file.String(file.U32(base + 52));
        r.loadingAlpha = file.I32(base + 56) != 0 ? 1 : 0;
        r.pairs = readPairs(in, 64, in.U32(60));
    } else {
        // Covers every fixed field up to the pair count at 140, because the reads through `file`
        // below are checked against the whole block, not this chunk.
        in.Require(0, 144, "options fields");
        r.newLayout = false;
        for (uint32_t bit = 0; bit < 32; ++bit) {
            const int at = kOldFlagOffset[bit];
            // A skipped bit keeps the value the record came in with, so bit 29 stays set when
            // starting from the defaults.
            if (at < 0 || (bit == 23 && headerVersion < 5)) continue;
            if (file.I32(base + at) != 0)
                r.flags |= 1u << bit;
            else
                r.flags &= ~(1u << bit);
        }
        r.flags &= ~((1u << 24) | (1u << 25));
        r.valueA = file.I32(base + 20);
        r.windowColour = file.U32(base + 32);
        r.valueB = file.I32(base + 56);
        r.valueC = file.I32(base + 84);
        r.loadingImage = file.String(file.U32(base + 104));
        r.loadingAlpha = file.I32(base + 112) != 0 ? 1 : 0;
        r.pairs = readPairs(in, 144, in.U32(140));
    }
    record = std::move(r);
    return true;
}
