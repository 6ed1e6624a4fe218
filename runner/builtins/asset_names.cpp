/*
 * Forwards name queries to a single installed function pointer, which a later install replaces.
 */
#include "runner/builtins/asset_names.h"

namespace {
AssetNameLookup g_lookup = nullptr;
}

const char* Asset_GetName(int32_t index, int32_t assetKind) { return g_lookup ? g_lookup(index, assetKind) : nullptr; }

bool AssetNames_Install(AssetNameLookup lookup) {
    g_lookup = lookup;
    return true;
}
