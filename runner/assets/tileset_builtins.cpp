// Tileset built-ins: a tileset's name, its texture and where it lies on its page, and its tile grid
// with the tile animations as a struct. Their rows keep their places in the layer built-ins.
#include "runner/assets/tileset_builtins.h"

#include <string>
#include <vector>

#include "runner/assets/background.h"
#include "runner/assets/background_table.h"
#include "runner/core/builtin_args.h"
#include "runner/core/gc.h"
#include "runner/core/object.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_real_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/struct_members.h"
#include "runner/draw/texture_builtins.h"
#include "runner/gfx/texture_table.h"
#include "runner/layers/layer_builtins.h"
#include "runner/layers/layer_builtins_args.h"

namespace {

constexpr const char* kNoTileset = "Trying to get texture from non-existing tileset.";

// The tileset of argument 0, read as a plain integer; null after `missing` (when given) is raised.
const CBackground* TilesetArg(const RValue* args, int argc, const char* missing) {
    const int32_t index = Arg_GetInt32(args, argc, 0);
    const CBackground* b = Background_Exists(index) ? Background_Get(index) : nullptr;
    if (!b && missing) Error_RaiseText(missing);
    return b;
}

// The texture as the texture built-ins take it: the page-entry handle, else the own texture id.
int64_t TextureHandle(const CBackground& b) {
    if (TexturePageEntry* e = b.GetTexture()) return GR_Texture_TpeHandle(e);
    return b.textureId;
}

// A texture handle (the page entry's, else the tileset's own texture), as the texture built-ins take.
BUILTIN_HANDLER(F_TilesetGetTexture) {
    const CBackground* b = TilesetArg(args, argc, kNoTileset);
    if (!b) return;
    result->ptr = reinterpret_cast<void*>(intptr_t(TextureHandle(*b)));
    result->kind = KIND_PTR;
}

// The texture's UVs of the tileset's image, as texture_get_uvs gives them.
BUILTIN_HANDLER(F_TilesetGetUvs) {
    const CBackground* b = TilesetArg(args, argc, kNoTileset);
    if (!b) return;
    RValue texture{};
    texture.ptr = reinterpret_cast<void*>(intptr_t(TextureHandle(*b)));
    texture.kind = KIND_PTR;
    F_TextureGetUvs(result, self, other, 1, &texture);
}

BUILTIN_HANDLER(F_TilesetGetName) { RValue_AssignString(result, Background_GetName(Arg_GetInt32(args, argc, 0))); }

// A tile's animation up to its first 0 entry, never past its own row; empty when it does not animate
// (its first entry is 0, or it shows only itself).
std::vector<double> TileFrames(const CBackground& b, int tile) {
    std::vector<double> frames;
    bool onlyItself = true;
    for (int f = 0; f < b.framesPerTile; ++f) {
        const uint32_t shown = b.GetTileFrame(tile, f);
        if (shown == 0) break;
        onlyItself = onlyItself && shown == uint32_t(tile);
        frames.push_back(shown);
    }
    if (onlyItself) frames.clear();
    return frames;
}

// tileset_get_info(tileset): a struct of the image size, tile layout and each tile's animation.
BUILTIN_HANDLER(F_TilesetGetInfo) {
    const CBackground* b = TilesetArg(args, argc, nullptr);
    if (!b) return;
    LocalValue info;
    QBObjectBase* o = Struct_NewInto(info.get());
    {
        GCContextScope scope(o);
        const TexturePageEntry* e = b->GetTexture();
        const struct {
            const char* name;
            double value;
        } ints[] = {{"width", double(b->width)},
                    {"height", double(b->height)},
                    {"texture", double(e ? e->texture : b->textureId)},
                    {"tile_width", double(b->tileWidth)},
                    {"tile_height", double(b->tileHeight)},
                    {"tile_horizontal_separator", double(b->tileSeparatorX)},
                    {"tile_vertical_separator", double(b->tileSeparatorY)},
                    {"tile_columns", double(b->tileColumns)},
                    {"tile_count", double(b->tileCount)},
                    {"frame_count", double(b->framesPerTile)},
                    {"frame_length_ms", double(b->frameLength) / 1000.0}};
        for (const auto& field : ints) o->SetMemberReal(field.name, field.value, 0);
        LocalValue frames;
        QBObjectBase* fo = Struct_NewInto(frames.get());
        {
            GCContextScope inner(fo);
            for (int tile = 0; tile < b->tileCount; ++tile) {
                const std::vector<double> shown = TileFrames(*b, tile);
                if (shown.empty()) continue;
                LocalValue list;
                RValue_MakeRealArray(list.get(), shown.data(), int(shown.size()));
                Struct_SetMember(fo, std::to_string(tile).c_str(), list.get());
            }
        }
        Struct_SetMember(o, "frames", frames.get());
    }
    RValue_Assign(result, info.get());
}

constexpr LayerBuiltinRow kRows[] = {
    {"tileset_get_texture", F_TilesetGetTexture},
    {"tileset_get_uvs", F_TilesetGetUvs},
    {"tileset_get_name", F_TilesetGetName},
    {"tileset_get_info", F_TilesetGetInfo},
};

std::span<const LayerBuiltinRow> Rows() { return kRows; }

[[maybe_unused]] const bool g_installed = LayerBuiltins_InstallTilesetRows(Rows);

}  // namespace

bool TilesetBuiltins_RowsInstalled() { return g_installed; }
