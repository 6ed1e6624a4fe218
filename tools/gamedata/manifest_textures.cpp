/*
 * Turns the manifest's texture sections into writer records and adds a chunk for each kind of data
 * that is present. Group membership is collected into a map from page to group, and the page loop
 * uses it to send each PNG either into its texture record or into `files`. Entries and pages made
 * for fonts are appended behind the manifest's own, so existing numbers do not shift. Range checks
 * on manifest entries count the manifest's pages alone.
 */
#include "tools/gamedata/manifest_textures.h"

#include <map>

#include "runner/gfx/image/png_reader.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/manifest_fonts.h"
#include "tools/gamedata/manifest_json.h"
#include "tools/gamedata/texture_writers.h"

namespace {
// Sizes fall back in a chain: the crop size defaults to `w` and `h`, and the original size to the
// crop size. An entry with just `w` 30 and `h` 20 therefore has all three sizes equal to 30 x 20,
// so the crop must be read before the original.
TpeRecord readTpe(const ManifestNode& n, int32_t pages) {
    n.CheckKeys({"x", "y", "w", "h", "x_offset", "y_offset", "crop_width", "crop_height", "original_width",
                 "original_height", "texture"});
    TpeRecord t;
    t.x = int16_t(n["x"].Int(0));
    t.y = int16_t(n["y"].Int(0));
    t.w = int16_t(n["w"].Int(0));
    t.h = int16_t(n["h"].Int(0));
    t.xOffset = int16_t(n["x_offset"].Int(0));
    t.yOffset = int16_t(n["y_offset"].Int(0));
    t.cropWidth = int16_t(n["crop_width"].Int(t.w));
    t.cropHeight = int16_t(n["crop_height"].Int(t.h));
    t.originalWidth = int16_t(n["original_width"].Int(t.cropWidth));
    t.originalHeight = int16_t(n["original_height"].Int(t.cropHeight));
    // The range is checked on the 64-bit value, before it is narrowed: 65536 cast to 16 bits would
    // be 0 and quietly name the first page.
    const int64_t texture = n["texture"].Int(0);
    if (texture < 0 || texture >= pages) n["texture"].Fail("no texture page " + std::to_string(texture));
    t.texture = int16_t(texture);
    return t;
}

std::vector<int32_t> readIds(const ManifestNode& n) {
    std::vector<int32_t> ids;
    for (size_t i = 0; i < n.Length(); ++i) ids.push_back(int32_t(n.At(i).Int(0)));
    return ids;
}
}  // namespace

void GameData_BuildTextureChunks(const ManifestNode& root, const std::filesystem::path& base, GameDataWriter& w,
                                 std::vector<GameDataExtraFile>& files, const GeneratedPages* generated) {
    const ManifestNode pages = root["texture_pages"], groupList = root["texture_groups"];
    const int32_t pageCount = int32_t(pages.Length());

    // Groups first: a page's group decides whether it is embedded and gives its file number.
    std::vector<TextureGroupRecord> groups;
    std::map<int32_t, std::pair<size_t, uint32_t>> pageGroup;  // page -> group, file number
    for (size_t i = 0; i < groupList.Length(); ++i) {
        const ManifestNode g = groupList.At(i);
        g.CheckKeys({"name", "type", "directory", "extension", "textures", "sprites", "fonts", "tilesets"});
        TextureGroupRecord r;
        r.name = g["name"].Text(nullptr);
        if (!r.name) g["name"].Fail("a texture group needs a name");
        const std::string type = g["type"].Text("Default");
        if (type != "Default" && type != "Dynamic") g["type"].Fail("must be \"Default\" or \"Dynamic\"");
        r.type = type == "Dynamic" ? 1 : 0;
        r.directory = g["directory"].Text(nullptr);
        r.extension = g["extension"].Text(".png");
        r.textures = readIds(g["textures"]);
        r.sprites = readIds(g["sprites"]);
        r.fonts = readIds(g["fonts"]);
        r.tilesets = readIds(g["tilesets"]);
        for (size_t k = 0; k < r.textures.size(); ++k) {
            const int32_t page = r.textures[k];
            if (page < 0 || page >= pageCount) g["textures"].At(k).Fail("no texture page " + std::to_string(page));
            // The file number is the page's position in its group's list, so in `[5, 7]` page 7
            // gets number 1. `emplace` keeps an existing key, so a page listed in two groups stays
            // with the first.
            pageGroup.emplace(page, std::make_pair(i, uint32_t(k)));
        }
        groups.push_back(std::move(r));
    }

    std::vector<TextureWrite> textures;
    for (int32_t i = 0; i < pageCount; ++i) {
        const ManifestNode p = pages.At(size_t(i));
        p.CheckKeys({"file", "scale", "mips"});
        const char* file = p["file"].Text(nullptr);
        // The path is built from `file` just below, so this relies on `Fail` not returning.
        if (!file) p["file"].Fail("a texture page needs a PNG file");
        std::vector<uint8_t> png = p["file"].ReadFile(base / file);
        int width = 0, height = 0;
        if (!ReadPNG_GetSize(png.data(), png.size(), &width, &height)) p["file"].Fail("not a PNG image");
        TextureWrite t;
        t.record.flags = p["scale"].Bool(false) ? 1 : 0;
        t.record.mipCount = uint32_t(p["mips"].Int(0));
        t.record.width = uint32_t(width);
        t.record.height = uint32_t(height);
        const auto found = pageGroup.find(i);
        // A page in no group keeps the record's default file number and is embedded.
        if (found != pageGroup.end()) t.record.fileNumber = found->second.second;
        if (found != pageGroup.end() && groups[found->second.first].type == 1) {
            const TextureGroupRecord& g = groups[found->second.first];
            // With directory "tex", group "ui", file number 1 and extension ".png" the name
            // becomes "tex/ui_1.png". The page still gets its record in `textures`, with its size
            // but without the PNG bytes, so later pages keep their indices.
            std::string name = std::string(g.name) + "_" + std::to_string(t.record.fileNumber) + g.extension;
            if (g.directory && *g.directory) name = std::string(g.directory) + "/" + name;
            files.emplace_back(name, std::move(png));
        } else {
            t.image = std::move(png);
        }
        textures.push_back(std::move(t));
    }

    // Generated entries count only when there are generated pages to go with them.
    const bool extra = generated && !generated->pngs.empty();
    if (const ManifestNode list = root["tpes"]; list.Present() || extra) {
        std::vector<TpeRecord> tpes;
        for (size_t i = 0; i < list.Length(); ++i) tpes.push_back(readTpe(list.At(i), pageCount));
        // After 3 manifest entries the first generated one has index 3. Their `texture` fields are
        // copied unchanged, so they must already be numbers in the combined page list, where
        // generated pages start at `pageCount`.
        if (extra) tpes.insert(tpes.end(), generated->tpes.begin(), generated->tpes.end());
        GameData_WriteTpes(w.Add(GameData_Tag("TPAG")), tpes);
    }
    // Testing `extra` first keeps a null `generated` from being dereferenced. These pages belong
    // to no group, so their images are always embedded.
    for (size_t i = 0; extra && i < generated->pngs.size(); ++i) {
        TextureWrite t;
        int width = 0, height = 0;
        ReadPNG_GetSize(generated->pngs[i].data(), generated->pngs[i].size(), &width, &height);
        t.record.width = uint32_t(width);
        t.record.height = uint32_t(height);
        t.image = generated->pngs[i];
        textures.push_back(std::move(t));
    }
    if (const ManifestNode list = root["embedded_images"]; list.Present()) {
        std::vector<EmbeddedImageWrite> images;
        for (size_t i = 0; i < list.Length(); ++i) {
            const ManifestNode e = list.At(i);
            e.CheckKeys({"name", "tpe"});
            images.push_back({e["name"].Text(""), readTpe(e["tpe"], pageCount)});
        }
        GameData_WriteEmbeddedImages(w.Add(GameData_Tag("EMBI")), images);
    }
    // Presence decides, not length: an empty group list that is present still gets its chunk.
    if (groupList.Present()) GameData_WriteTextureGroups(w.Add(GameData_Tag("TGIN")), groups);
    if (pages.Present() || extra) GameData_WriteTextures(w.Add(GameData_Tag("TXTR")), textures);
}
