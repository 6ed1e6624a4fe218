// The tile-word built-ins: pure functions that read and change the index and the mirror, flip and
// rotate bits of a tile word, answering signed words.
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_builtins_args.h"

namespace {

constexpr uint32_t kIndexBits = 0x7FFFF;
constexpr int kMirrorBit = 28, kFlipBit = 29, kRotateBit = 30;

double Signed(uint32_t word) { return double(int32_t(word)); }
uint32_t Word(const RValue* args, int argc) { return uint32_t(Arg_GetInt32(args, argc, 0)); }

// The getters report under their older "tilemap_tile_" names.
template <int Bit>
BUILTIN_HANDLER(F_GetBit) {
    LayerResult_Real(result, -1);
    static const char* const kNames[] = {"tilemap_tile_get_mirror", "tilemap_tile_get_flip", "tilemap_tile_get_rotate"};
    if (argc != 1) {
        Error_Raise("%s() - wrong number of arguments", kNames[Bit - kMirrorBit]);
        return;
    }
    LayerResult_Real(result, (Word(args, argc) >> Bit) & 1);
}

// Set when the value is above one half.
template <int Bit>
BUILTIN_HANDLER(F_SetBit) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    const uint32_t word = Word(args, argc);
    LayerResult_Real(result, Signed(Arg_GetFloat(args, argc, 1) > 0.5f ? word | (1u << Bit) : word & ~(1u << Bit)));
}

BUILTIN_HANDLER(F_GetEmpty) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1, "tilemap_tile_get_empty() - wrong number of arguments")) return;
    LayerResult_Real(result, (Word(args, argc) & kIndexBits) == 0 ? 1 : 0);
}

BUILTIN_HANDLER(F_GetIndex) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1, "tilemap_tile_get_index() - wrong number of arguments")) return;
    LayerResult_Real(result, Word(args, argc) & kIndexBits);
}

BUILTIN_HANDLER(F_SetEmpty) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    LayerResult_Real(result, Signed(Word(args, argc) & ~kIndexBits));
}

// The index is ORed in as given: a larger one spills into the bits above.
BUILTIN_HANDLER(F_SetIndex) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    LayerResult_Real(result, Signed((Word(args, argc) & ~kIndexBits) | uint32_t(Arg_GetInt32(args, argc, 1))));
}

const LayerBuiltinRow kRows[] = {
    {"tile_set_empty", F_SetEmpty},
    {"tile_set_index", F_SetIndex},
    {"tile_set_flip", F_SetBit<kFlipBit>},
    {"tile_set_mirror", F_SetBit<kMirrorBit>},
    {"tile_set_rotate", F_SetBit<kRotateBit>},
    {"tile_get_empty", F_GetEmpty},
    {"tile_get_index", F_GetIndex},
    {"tile_get_flip", F_GetBit<kFlipBit>},
    {"tile_get_mirror", F_GetBit<kMirrorBit>},
    {"tile_get_rotate", F_GetBit<kRotateBit>},
};

}  // namespace

std::span<const LayerBuiltinRow> TileWordBuiltins_Rows() { return kRows; }
