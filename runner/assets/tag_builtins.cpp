// Asset tag built-ins: the script face of the tag manager. An asset is named by its name, or by an
// index with an asset-type argument; tags come as one text or an array of texts.
#include <vector>

#include "runner/assets/asset_lookup.h"
#include "runner/assets/resource_args.h"
#include "runner/assets/resource_arrays.h"
#include "runner/assets/resource_families.h"
#include "runner/assets/tag_manager.h"
#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"

namespace {

// Names no table.
constexpr int32_t kNoKind = 255;

// The tag texts of argument i: one text, or the texts of an array's string elements in order (the
// others skipped). False after the console line naming `who`.
bool Tags_FromArg(const RValue* args, int argc, int i, const char* who, std::vector<const char*>* out) {
    const RValue* v = i < argc ? &args[i] : nullptr;
    const uint32_t kind = v ? RValue_Kind(v) : KIND_UNDEFINED;
    if (kind == KIND_STRING) {
        out->push_back(RValueString_Text(v->str));
        return true;
    }
    if (kind == KIND_ARRAY) {
        const RValueArray* array = v->arr;
        if (!array || (!array->elements && array->length > 0)) {
            Console_PrintfDebug("%s: array parameter %d invalid\n", who, i + 1);
            return false;
        }
        for (int32_t k = 0; k < array->length; ++k)
            if (RValue_Kind(&array->elements[k]) == KIND_STRING) out->push_back(RValueString_Text(array->elements[k].str));
        return true;
    }
    Console_PrintfDebug("%s: parameter %d should be string or array of strings\n", who, i + 1);
    return false;
}

// What an asset_ built-in reads and says.
struct TagCall {
    const char* name;     // the name in its raised messages
    const char* console;  // the name in its console lines
    int minArgs;  // the asset type, when given, is the argument after these
};

struct AssetKey {
    int32_t index = -1;
    int32_t kind = kNoKind;
};

// Checks the count and names the asset; false after a raised message.
bool ReadAsset(const TagCall& call, const RValue* args, int argc, AssetKey* key) {
    if (argc < call.minArgs || argc > call.minArgs + 1) {
        Error_Raise("%s() - wrong number of arguments", call.name);
        return false;
    }
    const int typeArg = call.minArgs;
    const uint32_t kind = RValue_Kind(&args[0]);
    if (kind == KIND_STRING) {
        key->index = Asset_FindByName(RValueString_Text(args[0].str), &key->kind);
        return true;
    }
    if (kind == KIND_NUMBER && argc <= typeArg) {
        Error_Raise("%s() - asset type argument is required", call.name);
        return false;
    }
    key->index = Arg_GetInt32(args, argc, 0);
    key->kind = argc > typeArg ? Arg_GetInt32(args, argc, typeArg) : kNoKind;
    return true;
}

template <class Op>
void TagsOp(const TagCall& call, RValue* result, const RValue* args, int argc, Op op) {
    RValue_AssignReal(result, 0);
    AssetKey key;
    if (!ReadAsset(call, args, argc, &key)) return;
    std::vector<const char*> tags;
    if (!Tags_FromArg(args, argc, 1, call.console, &tags)) return;
    RValue_AssignReal(result, op(key, tags) ? 1 : 0);
}

BUILTIN_HANDLER(F_AssetAddTags) {
    TagsOp({"asset_add_tags", "asset_add_tags", 2}, result, args, argc, [](const AssetKey& k, auto& t) {
        return TagManager::AddTags(k.index, k.kind, t.data(), int(t.size()));
    });
}

BUILTIN_HANDLER(F_AssetRemoveTags) {
    TagsOp({"asset_remove_tags", "asset_remove_tags", 2}, result, args, argc, [](const AssetKey& k, auto& t) {
        return TagManager::RemoveTags(k.index, k.kind, t.data(), int(t.size()));
    });
}

BUILTIN_HANDLER(F_AssetHasTags) {
    TagsOp({"asset_has_tag", "asset_has_tag", 2}, result, args, argc, [](const AssetKey& k, auto& t) {
        return TagManager::HasTags(k.index, k.kind, t.data(), int(t.size()), true);
    });
}

BUILTIN_HANDLER(F_AssetHasAnyTag) {
    TagsOp({"asset_has_any_tag", "asset_has_tag", 2}, result, args, argc, [](const AssetKey& k, auto& t) {
        return TagManager::HasTags(k.index, k.kind, t.data(), int(t.size()), false);
    });
}

BUILTIN_HANDLER(F_AssetClearTags) {
    RValue_AssignReal(result, 0);
    AssetKey key;
    if (ReadAsset({"asset_clear_tags", "asset_clear_tags", 1}, args, argc, &key))
        RValue_AssignReal(result, TagManager::ClearTags(key.index, key.kind) ? 1 : 0);
}

BUILTIN_HANDLER(F_AssetGetTags) {
    Resource_MakeStringArray(result, {});
    AssetKey key;
    if (!ReadAsset({"asset_get_tags", "asset_get_tags", 1}, args, argc, &key)) return;
    const AssetTagList* list = TagManager::GetTags(key.index, key.kind);
    if (list) Resource_MakeStringArray(result, std::vector<const char*>(list->tags, list->tags + list->count));
}

BUILTIN_HANDLER(F_TagGetAssets) {
    Resource_MakeStringArray(result, {});
    if (argc != 1) {
        Error_RaiseText("tag_get_assets() - wrong number of arguments");
        return;
    }
    std::vector<const char*> tags;
    if (!Tags_FromArg(args, argc, 0, "tag_get_assets", &tags)) return;
    Resource_MakeStringArray(result, TagManager::GetAssets(tags.data(), int(tags.size())));
}

BUILTIN_HANDLER(F_TagGetAssetIds) {
    Resource_MakeRefArray(result, 0, {});
    if (argc != 2) {
        Error_RaiseText("tag_get_asset_ids() - wrong number of arguments");
        return;
    }
    std::vector<const char*> tags;
    if (!Tags_FromArg(args, argc, 0, "tag_get_asset_ids", &tags)) return;
    const int32_t kind = Arg_GetInt32(args, argc, 1);
    // Kind -1 lists every kind; its references carry a type word of all ones.
    Resource_MakeRefArray(result, kRefGroupAsset | uint32_t(kind),
                          TagManager::GetAssetIds(tags.data(), kind, int(tags.size())));
}

constexpr NamedHandler kRows[] = {
    {"asset_add_tags", F_AssetAddTags},
    {"asset_remove_tags", F_AssetRemoveTags},
    {"asset_clear_tags", F_AssetClearTags},
    {"asset_has_tags", F_AssetHasTags},
    {"asset_has_any_tag", F_AssetHasAnyTag},
    {"asset_get_tags", F_AssetGetTags},
    {"tag_get_assets", F_TagGetAssets},
    {"tag_get_asset_ids", F_TagGetAssetIds},
};

}  // namespace

std::span<const NamedHandler> TagBuiltins() { return kRows; }
