/*
 * Turns checked sprite and texture group entries into packed page images on disk and the manifest
 * sections that describe them. Each entry is read into a Sprite, matched with its source of
 * pixels, drawn and cropped frame by frame, then placed on the pages of its texture group. The
 * stages share the vector of sprites and refer to each other by position: sprite index, frame
 * number, page number and page entry number. Entries are checked and frames drawn before the work
 * folder is created, so a refused sprite leaves no half-written output.
 */
#include "tools/content/content_sprites.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "tools/content/content_art.h"
#include "tools/content/content_files.h"
#include "tools/content/content_pack.h"
#include "tools/content/content_svg.h"
#include "tools/content/content_svg_template.h"
#include "tools/content/content_texts.h"
#include "tools/gamedata/build_workers.h"
#include "tools/gamedata/manifest.h"

namespace {
// An origin further than this from the frame is taken for a typing slip (the worker's pupils sit
// about 105 pixels off theirs, so the frame's own size is not the bound).
constexpr int kOriginBound = 4096;
// A page side less the padding, so a frame that loses nothing to cropping still leaves room for
// the padding on a page.
constexpr int kSizeMax = kContentPageMax - kContentPadding;

// Relies on sprites standing first in kContentKinds; with another order the errors below would
// point to the wrong kind of entry.
const ContentKind& spriteKind() { return kContentKinds[0]; }

// Never returns, so callers can use a value right after its check without an else branch.
[[noreturn]] void fail(json_object* entry, const std::string& what) {
    throw ManifestError("content: " + ContentFile_Where(spriteKind(), entry) + ": " + what);
}

// json-c stores a JSON null as a null pointer, so a member written as null reads the same as an
// absent one. The result is borrowed; the object keeps ownership.
json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// Takes a true JSON integer only: 3.0 or "3" stops the build instead of being rounded or
// converted. `o` may be an object nested in the entry, while `entry` serves the error message.
int64_t intMember(json_object* entry, json_object* o, const char* key, int64_t fallback) {
    json_object* v = member(o, key);
    if (!v) return fallback;
    if (!json_object_is_type(v, json_type_int)) fail(entry, std::string("\"") + key + "\" must be an integer");
    return json_object_get_int64(v);
}

// Reads "#ff8000" as 0xff8000. "#f80" fails on its length, and "#ff80zz" fails because strtoul
// stops at the first z.
uint32_t colour(json_object* entry, json_object* look, const char* key, uint32_t fallback) {
    json_object* v = member(look, key);
    if (!v) return fallback;
    const char* text = json_object_get_string(v);
    char* end = nullptr;
    const unsigned long rgb = text[0] == '#' ? std::strtoul(text + 1, &end, 16) : 0;
    // The order of the tests matters: `end` is still null when there is no leading '#', and the
    // first test keeps *end from being read then.
    if (text[0] != '#' || std::strlen(text) != 7 || *end) fail(entry, std::string("look.") + key + " must be \"#rrggbb\"");
    return uint32_t(rgb);
}

// A misspelt member would otherwise be ignored and its default used without a word. `where` is the
// prefix shown in the error, such as "look." for a nested object.
void checkKeys(json_object* entry, json_object* o, std::initializer_list<const char*> known, const char* where) {
    json_object_object_foreach(o, key, value) {
        (void)value;
        bool ok = false;
        for (const char* k : known) ok = ok || std::strcmp(k, key) == 0;
        if (!ok) fail(entry, std::string("unknown member \"") + where + key + "\"");
    }
}

// Filled in steps: readSprite takes what the JSON says, ContentSprites_Build adds the art or
// template file, and the drawn images come last.
struct Sprite {
    // Borrowed, and needed to the end: spriteRecord reads further members from it after packing.
    json_object* entry;
    std::string name;
    // `group` is a position in the list of texture groups; 0, the first group, serves sprites that
    // name none.
    int width = 1, height = 1, frames = 1, group = 0;
    int originX = 0, originY = 0;
    bool drawn = false;  // without a look the frame is one transparent pixel (an unused index)
    ContentLook look;
    std::vector<std::filesystem::path> art;  // the frames' SVG files, when the sprite has drawn art
    // A sprite drawn from a template: its file, parameters (one value, or one per frame) and language.
    std::string templateName;
    // Stays empty for a sprite without a template, which is how the later steps tell the two
    // apart.
    std::filesystem::path templateFile;
    std::map<std::string, std::vector<std::string>> parameters;
    // When set, the frame number doubles as the language index, and `language` below stays at -1.
    bool framesByLanguage = false;
    // -1 means no language; a template that asks for a word or a font then fails to expand.
    int language = -1;
    // One crop per frame, in frame order. The packer is given pointers to the images inside, so
    // nothing may be added, removed or replaced here once placing has begun.
    std::vector<std::unique_ptr<ContentCrop>> images;
};

// Must run after `frames` is read, because both the language check and the parameter lists are
// measured against the frame count.
void readTemplate(Sprite& s) {
    json_object* e = s.entry;
    json_object* name = member(e, "template");
    // Without a template these members would have no effect, so they are refused instead of
    // ignored.
    for (const char* key : {"parameters", "frames_by_language", "language"})
        if (!name && member(e, key)) fail(e, std::string("\"") + key + "\" belongs to a sprite drawn from a \"template\"");
    if (!name) return;
    s.templateName = json_object_get_string(name);
    if (json_object* by = member(e, "frames_by_language")) {
        s.framesByLanguage = json_object_get_boolean(by);
        if (s.framesByLanguage && s.frames != kTextLanguages)
            fail(e, "frames_by_language needs " + std::to_string(kTextLanguages) + " frames, one per language");
    }
    s.language = int(intMember(e, e, "language", -1));
    // Tests for the member again because its absence also gives -1: leaving it out passes, writing
    // -1 does not. One fixed language and one language per frame exclude each other.
    if (member(e, "language") && (s.language < 0 || s.language >= kTextLanguages || s.framesByLanguage))
        fail(e, "\"language\" is one language index 0..13, for a sprite without frames_by_language");
    json_object* params = member(e, "parameters");
    if (!params) return;
    if (!json_object_is_type(params, json_type_object)) fail(e, "\"parameters\" is an object of names and values");
    json_object_object_foreach(params, key, value) {
        std::vector<std::string>& values = s.parameters[key];
        if (json_object_is_type(value, json_type_array)) {
            // A list must match the frame count exactly, since expandTemplate indexes it by frame
            // number.
            if (int(json_object_array_length(value)) != s.frames)
                fail(e, std::string("parameter \"") + key + "\" lists " + std::to_string(json_object_array_length(value)) +
                            " values for " + std::to_string(s.frames) + " frames");
            for (size_t i = 0; i < json_object_array_length(value); ++i)
                values.push_back(json_object_get_string(json_object_array_get_idx(value, i)));
        } else {
            // A single value is kept once and shared by the frames. Numbers are turned into their
            // JSON text, so 12 becomes "12".
            values.push_back(json_object_get_string(value));
        }
    }
}

// Reads one entry into a Sprite and stops at the first fault. The order counts: size comes before
// origin, which may be derived from it, and frames come before readTemplate.
Sprite readSprite(json_object* e, const std::map<std::string, int>& groups) {
    checkKeys(e, e,
              {"index", "name", "note", "frames", "size", "origin", "group", "look", "text_width", "bbox_mode", "bbox",
               "collision_kind", "playback_speed", "playback_speed_type", "template", "parameters",
               "frames_by_language", "language"},
              "");
    Sprite s;
    s.entry = e;
    s.name = json_object_get_string(member(e, "name"));
    s.frames = int(intMember(e, e, "frames", 1));
    if (s.frames < 1) fail(e, "frames must be at least 1 (" + std::to_string(s.frames) + ")");
    json_object* look = member(e, "look");
    // Only the presence of a look is noted here; its members are read at the end.
    s.drawn = look != nullptr;
    // Without a size, a sprite with a look is 64 x 64, and one without keeps the 1 x 1 of its
    // initial values.
    if (json_object* size = member(e, "size")) {
        if (!json_object_is_type(size, json_type_array) || json_object_array_length(size) != 2)
            fail(e, "size must be [width, height]");
        s.width = json_object_get_int(json_object_array_get_idx(size, 0));
        s.height = json_object_get_int(json_object_array_get_idx(size, 1));
    } else if (s.drawn) {
        s.width = s.height = 64;
    }
    // Checked for given and default sizes alike, before the origin is worked out from them.
    if (s.width < 1 || s.height < 1 || s.width > kSizeMax || s.height > kSizeMax)
        fail(e, "size must lie within 1.." + std::to_string(kSizeMax));
    if (json_object* origin = member(e, "origin")) {
        if (json_object_is_type(origin, json_type_string)) {
            const std::string where = json_object_get_string(origin);
            // The halves round down: 65 x 64 has its "centre" at (32, 32) and its "bottom_centre"
            // at (32, 64), where y is one past the last row of pixels.
            if (where == "centre") s.originX = s.width / 2, s.originY = s.height / 2;
            else if (where == "bottom_centre") s.originX = s.width / 2, s.originY = s.height;
            else if (where != "top_left") fail(e, "origin must be [x, y], \"top_left\", \"centre\" or \"bottom_centre\"");
        } else if (json_object_is_type(origin, json_type_array) && json_object_array_length(origin) == 2) {
            s.originX = json_object_get_int(json_object_array_get_idx(origin, 0));
            s.originY = json_object_get_int(json_object_array_get_idx(origin, 1));
        } else {
            fail(e, "origin must be [x, y], \"top_left\", \"centre\" or \"bottom_centre\"");
        }
    }
    // Negative origins are allowed, so the bound is on the distance in either direction.
    if (std::abs(s.originX) > kOriginBound || std::abs(s.originY) > kOriginBound)
        fail(e, "origin (" + std::to_string(s.originX) + ", " + std::to_string(s.originY) + ") lies beyond " +
                    std::to_string(kOriginBound) + " pixels");
    if (json_object* g = member(e, "group")) {
        // Group names become positions here, and the rest of the build compares numbers only.
        auto it = groups.find(json_object_get_string(g));
        if (it == groups.end()) fail(e, std::string("no texture group named \"") + json_object_get_string(g) + "\"");
        s.group = it->second;
    }
    readTemplate(s);
    if (look) {
        checkKeys(e, look, {"shape", "fill", "line", "first_char"}, "look.");
        if (json_object* shape = member(look, "shape")) s.look.shape = json_object_get_string(shape);
        // Runs whether or not the look names a shape, so the default shape is held to the same
        // list.
        if (!ContentArt_KnownShape(s.look.shape)) fail(e, "unknown look.shape \"" + s.look.shape + "\"");
        s.look.fill = colour(e, look, "fill", s.look.fill);
        s.look.line = colour(e, look, "line", s.look.line);
        s.look.firstChar = int(intMember(e, look, "first_char", 48));
    }
    return s;
}

// A template's frames are expanded and checked before anything is written.
std::vector<std::string> expandTemplate(const Sprite& s, const TextTables& texts, const ArtFaces& faces) {
    // Read once for the whole sprite, in binary so that line endings reach the expander unchanged.
    std::ifstream in(s.templateFile, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> out;
    for (int f = 0; f < s.frames; ++f) {
        // With frames_by_language, frame 3 is expanded in language 3; otherwise the frames share
        // the sprite's one language, or -1.
        ArtFrame frame{s.name, s.framesByLanguage ? f : s.language, {}};
        // A lone value serves each frame; from a list of four, frame 2 takes values[2].
        // readTemplate has made sure that no other length occurs.
        for (const auto& [key, values] : s.parameters) frame.parameters[key] = values[values.size() == 1 ? 0 : size_t(f)];
        out.push_back(ContentSvgTemplate_Expand(s.templateFile, text, frame, texts, faces));
    }
    return out;
}

// Picks the source of pixels by rank: expanded template, SVG art, look, blank pixel. A sprite may
// have both art and a look, and the art then wins. Template and art together were refused earlier.
ContentImage draw(const Sprite& s, const std::vector<std::string>& expanded, int f) {
    // `expanded` holds one SVG per frame for a template sprite and is empty for the others. Only
    // this branch lets <text> through, because checkText has examined its fonts.
    if (!expanded.empty())
        return ContentSvg_RenderText(
            "art/templates/" + s.templateFile.filename().string() + " (" + s.name + " frame " + std::to_string(f) + ")",
            expanded[size_t(f)], s.width, s.height, true);
    if (!s.art.empty()) return ContentSvg_Render(s.art[size_t(f)], s.width, s.height);
    if (s.drawn) return ContentArt_Draw(s.look, s.width, s.height, f, s.frames);
    return ContentImage{1, 1, {0}};
}

// Every frame of every sprite, in sprite and frame order: the items the workers draw.
std::vector<std::pair<size_t, int>> framesOf(const std::vector<Sprite>& sprites) {
    // Flattens the nested loops into one list, so a single number k stands for a sprite and frame.
    // Sprites with 2 and 1 frames give (0,0), (0,1), (1,0).
    std::vector<std::pair<size_t, int>> frames;
    for (size_t i = 0; i < sprites.size(); ++i)
        for (int f = 0; f < sprites[i].frames; ++f) frames.emplace_back(i, f);
    return frames;
}

// The caller owns the new list until it is added to an object, which then takes it over.
json_object* intList(std::initializer_list<int> values) {
    json_object* list = json_object_new_array();
    for (int v : values) json_object_array_add(list, json_object_new_int(v));
    return list;
}

// The sprite's record: the writer's own members are passed on as they stand.
json_object* spriteRecord(const Sprite& s, json_object* frames) {
    // Takes over `frames`, the list of page entry numbers, by adding it to the record.
    json_object* r = json_object_new_object();
    json_object_object_add(r, "name", json_object_new_string(s.name.c_str()));
    json_object_object_add(r, "frames", frames);
    json_object_object_add(r, "width", json_object_new_int(s.width));
    json_object_object_add(r, "height", json_object_new_int(s.height));
    json_object_object_add(r, "origin", intList({s.originX, s.originY}));
    // json_object_get adds a reference: the record takes over one, and the entry must keep its own
    // or the value would be released twice.
    for (const char* key : {"bbox_mode", "bbox", "collision_kind", "playback_speed", "playback_speed_type"})
        if (json_object* v = member(s.entry, key)) json_object_object_add(r, key, json_object_get(v));
    // A hit area's pixels are transparent: it collides as its whole box unless it names its own.
    if (s.drawn && s.look.shape == "mask") {
        // The two defaults are tested apart, so an entry that names only one of them still gets
        // the other.
        if (!member(s.entry, "bbox_mode")) json_object_object_add(r, "bbox_mode", json_object_new_string("full_image"));
        if (!member(s.entry, "collision_kind")) json_object_object_add(r, "collision_kind", json_object_new_int(0));
    }
    return r;
}
// The sprites drawn from art, one name a line in index order: what a check of the finished game
// reads to tell drawn sprites from placeholders.
void writeArtList(const std::vector<Sprite>& sprites, const std::filesystem::path& file) {
    std::string text;
    for (const Sprite& s : sprites)
        if (!s.art.empty() || !s.templateFile.empty()) text += s.name + "\n";
    std::ofstream(file, std::ios::binary) << text;
}
}  // namespace

// A sprite's position in `spriteEntries` is the index written into the group lists, and the
// records come out in the same order. The stages below must keep that order.
void ContentSprites_Build(const std::vector<json_object*>& spriteEntries, const std::vector<json_object*>& groupEntries,
                          const std::filesystem::path& artDir, const std::filesystem::path& work,
                          const TextTables& texts, const std::vector<json_object*>& fonts, json_object* out) {
    std::map<std::string, int> groupIndex;
    for (size_t g = 0; g < groupEntries.size(); ++g)
        groupIndex[json_object_get_string(member(groupEntries[g], "name"))] = int(g);
    // A sprite that names no group gets group 0, so with sprites present that group has to exist.
    if (groupEntries.empty() && !spriteEntries.empty())
        throw ManifestError("content: texture_groups.json: sprites need at least the default texture group");
    std::vector<Sprite> sprites;
    for (json_object* e : spriteEntries) sprites.push_back(readSprite(e, groupIndex));
    ContentSvgFolder art(artDir);
    // Frames and Template also mark files as used, so each sprite has to be looked up, even one
    // that turns out to have no art.
    for (Sprite& s : sprites) {
        s.art = art.Frames(s.name, s.frames);
        // A hit area is meant to stay invisible, so art under its name points to a wrong name or a
        // wrong shape.
        if (!s.art.empty() && s.drawn && s.look.shape == "mask")
            fail(s.entry, "is a hit area (look.shape \"mask\"), which has no art: " + s.art.front().filename().string());
        if (s.templateName.empty()) continue;
        if (!s.art.empty()) fail(s.entry, "is drawn from a template and also has " + s.art.front().filename().string());
        if (s.drawn && s.look.shape == "mask") fail(s.entry, "is a hit area (look.shape \"mask\"), which has no art");
        s.templateFile = art.Template(s.templateName);
    }
    // Only valid once the loop above has seen the last sprite; earlier, files of sprites still to
    // come would count as unused.
    art.CheckAllTaken();
    // Sized up front so that each work item below fills its own slot and the vector never grows
    // meanwhile.
    std::vector<std::vector<std::string>> expanded(sprites.size());
    bool templates = false;
    for (const Sprite& s : sprites) templates = templates || !s.templateFile.empty();
    // The font files are read only when a template needs them; a folder without templates skips
    // that cost.
    if (templates) {
        const ArtFaces faces = ContentSvgTemplate_Faces(fonts);
        BuildWorkers_ForEach(sprites.size(), [&](size_t i) {
            if (!sprites[i].templateFile.empty()) expanded[i] = expandTemplate(sprites[i], texts, faces);
        });
    }
    // Every frame is drawn before the first file is written: a frame librsvg refuses writes nothing.
    const std::vector<std::pair<size_t, int>> frameList = framesOf(sprites);
    // Frames are packed cut to their visible pixels; the page entries say where the cut lies.
    std::vector<std::unique_ptr<ContentCrop>> drawn(frameList.size());
    // Each item writes only to drawn[k], so the order in which frames are finished does not affect
    // the result.
    BuildWorkers_ForEach(frameList.size(), [&](size_t k) {
        const auto [i, f] = frameList[k];
        drawn[k] = std::make_unique<ContentCrop>(ContentPack_Crop(draw(sprites[i], expanded[i], f)));
    });
    // frameList runs in frame order within each sprite, so images[f] ends up holding frame f,
    // which the packing below relies on.
    for (size_t k = 0; k < frameList.size(); ++k) sprites[frameList[k].first].images.push_back(std::move(drawn[k]));
    // The first change to the disk, placed after the checks and the drawing on purpose.
    std::filesystem::create_directories(work);
    writeArtList(sprites, work / kContentArtList);

    // Each group's frames are placed first; then every page of every group is written.
    struct Group {
        // Borrowed pointers into the sprites' crops. This list, `owner` and pages.placed run in
        // parallel: position k means the same frame in all three.
        std::vector<const ContentImage*> frames;
        std::vector<std::pair<size_t, int>> owner;  // sprite, frame
        ContentPages pages;
    };
    // Lists the pages of all groups in one row, so they can be shared out as equal work items
    // instead of group by group.
    struct PageFile {
        size_t group;
        int page;
        std::filesystem::path file;
    };
    // Sized once for all groups, as the page writers refer to its elements.
    std::vector<Group> placed(groupEntries.size());
    std::vector<PageFile> pageFiles;
    for (size_t g = 0; g < groupEntries.size(); ++g) {
        for (size_t i = 0; i < sprites.size(); ++i)
            for (int f = 0; sprites[i].group == int(g) && f < sprites[i].frames; ++f) {
                // Sprites are visited in index order and their frames in rising order; the page
                // entry numbers of each sprite later depend on this.
                placed[g].frames.push_back(&sprites[i].images[size_t(f)]->image);
                placed[g].owner.emplace_back(i, f);
            }
        placed[g].pages = ContentPack_Place(placed[g].frames);
        const std::string groupName = json_object_get_string(member(groupEntries[g], "name"));
        // A group "ui" with two pages gives ui_0.png and ui_1.png.
        for (int p = 0; p < placed[g].pages.pageCount; ++p)
            pageFiles.push_back({g, p, work / (groupName + "_" + std::to_string(p) + ".png")});
    }
    // Placement is complete by now and is only read here; each item writes a file of its own.
    BuildWorkers_ForEach(pageFiles.size(), [&](size_t k) {
        const PageFile& page = pageFiles[k];
        ContentPack_WritePage(placed[page.group].pages, page.page, placed[page.group].frames, page.file);
    });
    json_object* pageList = json_object_new_array();
    json_object* tpeList = json_object_new_array();
    // For each sprite, the numbers of its page entries in frame order.
    std::vector<std::vector<int>> frameTpes(sprites.size());
    json_object* groupList = json_object_new_array();
    // Counts on across the groups, because page entries are numbered in one list for the whole
    // manifest.
    int tpeCount = 0;
    // Walks pageFiles in step with the loops below. This works because that list was filled in the
    // same order, group by group and page by page.
    size_t pageAt = 0;
    for (size_t g = 0; g < groupEntries.size(); ++g) {
        const std::vector<const ContentImage*>& frames = placed[g].frames;
        const std::vector<std::pair<size_t, int>>& owner = placed[g].owner;
        const ContentPages& pages = placed[g].pages;
        json_object* groupSprites = json_object_new_array();
        for (size_t i = 0; i < sprites.size(); ++i)
            if (sprites[i].group == int(g)) json_object_array_add(groupSprites, json_object_new_int(int(i)));
        const std::string groupName = json_object_get_string(member(groupEntries[g], "name"));
        // The number of this group's first page in the overall list. If the first group has three
        // pages, the second starts at 3 and its own page 1 is texture 4.
        const int firstPage = int(json_object_array_length(pageList));
        json_object* groupPages = json_object_new_array();
        for (int p = 0; p < pages.pageCount; ++p) {
            const std::filesystem::path& file = pageFiles[pageAt++].file;
            json_object* page = json_object_new_object();
            json_object_object_add(page, "file", json_object_new_string(file.c_str()));
            json_object_array_add(pageList, page);
            json_object_array_add(groupPages, json_object_new_int(firstPage + p));
        }
        // Writes one page entry per frame, tying its place on the page to its place on the
        // sprite's canvas.
        for (size_t k = 0; k < frames.size(); ++k) {
            json_object* tpe = json_object_new_object();
            json_object_object_add(tpe, "x", json_object_new_int(pages.placed[k].x));
            json_object_object_add(tpe, "y", json_object_new_int(pages.placed[k].y));
            json_object_object_add(tpe, "w", json_object_new_int(frames[k]->width));
            json_object_object_add(tpe, "h", json_object_new_int(frames[k]->height));
            const ContentCrop& crop = *sprites[owner[k].first].images[size_t(owner[k].second)];
            // Example: a 64 x 64 frame whose visible pixels fill 20 x 10 from (5, 7) gets offsets
            // 5 and 7, w 20, h 10 and an original size of 64 x 64, so it can be put back where it
            // was drawn.
            json_object_object_add(tpe, "x_offset", json_object_new_int(crop.x));
            json_object_object_add(tpe, "y_offset", json_object_new_int(crop.y));
            json_object_object_add(tpe, "crop_width", json_object_new_int(frames[k]->width));
            json_object_object_add(tpe, "crop_height", json_object_new_int(frames[k]->height));
            json_object_object_add(tpe, "original_width", json_object_new_int(crop.canvasWidth));
            json_object_object_add(tpe, "original_height", json_object_new_int(crop.canvasHeight));
            // The packer numbers pages within the group; firstPage turns that into a number in
            // texture_pages.
            json_object_object_add(tpe, "texture", json_object_new_int(firstPage + pages.placed[k].page));
            json_object_array_add(tpeList, tpe);
            // tpeCount equals the position of the entry just added. A sprite belongs to one group
            // and its frames come in order, so its numbers are in frame order too.
            frameTpes[owner[k].first].push_back(tpeCount++);
        }
        json_object* group = json_object_new_object();
        json_object_object_add(group, "name", json_object_new_string(groupName.c_str()));
        // A group the game loads and unloads itself keeps its pages in files beside the data file.
        for (const char* key : {"type", "directory"})
            if (json_object* v = nullptr; json_object_object_get_ex(groupEntries[g], key, &v))
                json_object_object_add(group, key, json_object_get(v));
        json_object_object_add(group, "textures", groupPages);
        json_object_object_add(group, "sprites", groupSprites);
        json_object_array_add(groupList, group);
    }
    json_object* spriteList = json_object_new_array();
    for (size_t i = 0; i < sprites.size(); ++i) {
        json_object* frames = json_object_new_array();
        // Only now are the entries of all groups numbered, which is why the sprite records are
        // built last.
        for (int t : frameTpes[i]) json_object_array_add(frames, json_object_new_int(t));
        json_object_array_add(spriteList, spriteRecord(sprites[i], frames));
    }
    // `out` takes over the lists, so they must not be released here.
    json_object_object_add(out, "texture_pages", pageList);
    json_object_object_add(out, "tpes", tpeList);
    json_object_object_add(out, "sprites", spriteList);
    if (!groupEntries.empty()) json_object_object_add(out, "texture_groups", groupList);
}
