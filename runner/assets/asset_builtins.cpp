// asset_get_index, asset_get_type and asset_get_ids: assets of every kind by name and by kind.
#include <vector>

#include "runner/assets/asset_lookup.h"
#include "runner/assets/resource_args.h"
#include "runner/assets/resource_arrays.h"
#include "runner/assets/resource_families.h"
#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"

namespace {

BUILTIN_HANDLER(F_AssetGetIndex) { Asset_GetRefByName(Arg_GetString(args, argc, 0), result); }

BUILTIN_HANDLER(F_AssetGetType) {
    // A reference carries its type in the upper 32 bits, so no name search is needed. With the
    // asset group bit set, the low byte of the type is the kind; other references give -1. Whether
    // the asset still exists is not checked.
    if (argc > 0 && RValue_Kind(&args[0]) == KIND_REF) {
        const auto type = uint32_t(uint64_t(args[0].i64) >> 32);
        RValue_AssignReal(result, (type & kRefGroupAsset) ? double(type & 0xFF) : -1);
        return;
    }
    // Stays -1 when no asset has the name, and that is then the result.
    int32_t kind = -1;
    Asset_FindByName(Arg_GetString(args, argc, 0), &kind);
    RValue_AssignReal(result, kind);
}

BUILTIN_HANDLER(F_AssetGetIds) {
    const int32_t kind = Arg_GetInt32(args, argc, 0);
    std::vector<int32_t> ids;
    // A kind the lookup does not know adds nothing, so the ids stay empty.
    Asset_ListIds(kind, ids);
    Resource_MakeRefArray(result, AssetRefType(kind), ids);
}

constexpr NamedHandler kRows[] = {
    {"asset_get_index", F_AssetGetIndex},
    {"asset_get_type", F_AssetGetType},
    {"asset_get_ids", F_AssetGetIds},
};

}  // namespace

std::span<const NamedHandler> AssetBuiltins() { return kRows; }
