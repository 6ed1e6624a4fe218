#include "tools/content/content_header.h"

namespace {
void section(std::string& out, const char* title, const std::vector<ContentAsset>& assets) {
    out += "\n// ";
    out += title;
    out += "\n";
    for (const ContentAsset& a : assets)
        out += "inline constexpr int32_t " + a.name + " = " + std::to_string(a.index) + ";\n";
}
}  // namespace

std::string Content_IndexHeader(const ContentIndex& index) {
    std::string out =
        "#pragma once\n// Generated from content/ by `gamedata header`: do not edit.\n#include <cstdint>\n\n"
        "namespace asset {\n";
    section(out, "sprites", index.sprites);
    section(out, "sounds", index.sounds);
    section(out, "fonts", index.fonts);
    section(out, "objects", index.objects);
    section(out, "rooms", index.rooms);
    section(out, "audio groups", index.audioGroups);
    out += "}  // namespace asset\n";
    return out;
}
