/*
 * Turns a content folder into either a plain list of names and indices or the full manifest text.
 * Both paths start from readFolder, which parses the files and refuses clashing names, so later
 * steps can look entries up by kind. The manifest path then checks sounds, reads texts and binds
 * code before it lets the sprite, sound and font builders add their sections to one JSON object.
 * That order matters, because the builders write files into the work folder.
 */
#include "tools/content/content_manifest.h"

#include <map>

#include "tools/content/content_files.h"
#include "tools/content/content_fonts.h"
#include "tools/content/content_sounds.h"
#include "tools/content/content_sprites.h"
#include "tools/content/content_texts.h"
#include "tools/gamedata/manifest.h"

namespace fs = std::filesystem;

namespace {
json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// Every file read and checked: entries by kind in index order, names unique where lookups meet.
struct Folder {
    JsonPtr general;
    std::vector<JsonPtr> files;
    // Raw pointers into the documents owned by `files`, so they are valid only as long as the
    // Folder lives.
    std::vector<std::vector<json_object*>> entries;  // per kind, as kContentKinds
};

Folder readFolder(const fs::path& dir) {
    Folder f;
    f.general = ContentFile_Read(dir / "general.json");
    if (!member(f.general.get(), "general"))
        throw ManifestError("content: general.json: needs the \"general\" section");
    std::map<std::string, std::string> shared;  // name -> the entry that has it
    for (const ContentKind& kind : kContentKinds) {
        f.files.push_back(ContentFile_Read(dir / kind.file));
        // A member other than the kind's own list is an error, so a misspelt list name is reported
        // by file and key.
        json_object_object_foreach(f.files.back().get(), key, value) {
            (void)value;
            if (std::string(key) != kind.list)
                throw ManifestError(std::string("content: ") + kind.file + ": unknown member \"" + key + "\"");
        }
        f.entries.push_back(ContentFile_Entries(f.files.back().get(), kind));
        std::map<std::string, std::string> own;
        for (json_object* e : f.entries.back()) {
            // Kinds with sharedNames check against one map kept across the whole loop; the others
            // get a fresh map each, so their names need to be unique only within the kind.
            auto& names = kind.sharedNames ? shared : own;
            const std::string where = ContentFile_Where(kind, e);
            auto [it, fresh] = names.emplace(json_object_get_string(member(e, "name")), where);
            if (!fresh) throw ManifestError("content: " + where + ": the name is also used by " + it->second);
        }
    }
    return f;
}

const std::vector<json_object*>& entriesOf(const Folder& f, const char* list) {
    for (size_t k = 0; k < std::size(kContentKinds); ++k)
        if (std::string(kContentKinds[k].list) == list) return f.entries[k];
    // Callers pass fixed list names, so a miss is a programming error and not a ManifestError
    // about the content.
    throw std::logic_error(list);
}

// Objects and rooms go to the writer as they stand, without the folder's own members.
json_object* passOn(const std::vector<json_object*>& entries) {
    json_object* list = json_object_new_array();
    for (json_object* e : entries) {
        json_object* copy = nullptr;
        // The deep copy keeps the deletions below from changing the folder's own entries; json-c
        // requires the destination pointer to be null beforehand.
        json_object_deep_copy(e, &copy, nullptr);
        json_object_object_del(copy, "index");
        json_object_object_del(copy, "note");
        json_object_array_add(list, copy);
    }
    return list;
}
}  // namespace

ContentIndex Content_ReadIndex(const fs::path& dir) {
    const Folder f = readFolder(dir);
    ContentIndex index;
    // Must stay in the order of kContentKinds, because the loop below pairs the two by position.
    std::vector<ContentAsset>* lists[] = {&index.sprites, &index.sounds,        &index.fonts,      &index.objects,
                                          &index.rooms,   &index.textureGroups, &index.audioGroups};
    for (size_t k = 0; k < std::size(kContentKinds); ++k)
        for (json_object* e : f.entries[k])
            lists[k]->push_back({int32_t(json_object_get_int(member(e, "index"))),
                                 json_object_get_string(member(e, "name"))});
    return index;
}

std::string Content_BuildManifestText(const fs::path& dir, const fs::path& work, const std::optional<CodeTable>& table) {
    const Folder f = readFolder(dir);
    ContentSounds_Check(entriesOf(f, "sounds"), entriesOf(f, "audio_groups"));
    const TextTables texts = ContentTexts_Read(dir);
    // The code is bound before anything is drawn, rendered or written: a table that does not match
    // is refused at once.
    JsonPtr code(json_object_new_object());
    // object_add takes over the new list that passOn returns, so nothing else has to release it.
    json_object_object_add(code.get(), "objects", passOn(entriesOf(f, "objects")));
    json_object_object_add(code.get(), "rooms", passOn(entriesOf(f, "rooms")));
    ContentCode_Bind(code.get(), table);
    JsonPtr out(json_object_new_object());
    // json_object_object_add takes ownership of a reference; json_object_get adds one, so that
    // `out` and the folder can each release the value.
    json_object_object_foreach(f.general.get(), key, value) json_object_object_add(out.get(), key, json_object_get(value));
    // Sprites are checked whole before the first page is written.
    ContentSprites_Build(entriesOf(f, "sprites"), entriesOf(f, "texture_groups"), dir / "art", work, texts,
                         entriesOf(f, "fonts"), out.get());
    ContentSounds_Build(entriesOf(f, "sounds"), entriesOf(f, "audio_groups"), dir, work, out.get());
    json_object_object_foreach(code.get(), part, bound) json_object_object_add(out.get(), part, json_object_get(bound));
    if (!entriesOf(f, "fonts").empty()) {
        ContentFonts_Build(entriesOf(f, "fonts"), texts, out.get());
        ContentFonts_WriteShapedReferences(entriesOf(f, "fonts"), texts, work / "text_reference");
    }
    // The text belongs to `out`; it is copied into the returned string before `out` is released.
    return json_object_to_json_string_ext(out.get(), JSON_C_TO_STRING_PLAIN);
}
