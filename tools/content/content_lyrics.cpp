/*
 * Loads the lyric sets of a content folder, keeping two parallel texts for each line: the one
 * written in the file and the one meant for drawing. Reading is all or nothing, since the first
 * bad set or line ends it with an exception that names its place. The set's own name decides
 * whether its lines are reordered.
 */
#include "tools/content/content_lyrics.h"

#include <utf8proc.h>

#include <cstdlib>

#include "tools/content/arabic_shaping.h"
#include "tools/content/content_files.h"
#include "tools/gamedata/manifest.h"

namespace fs = std::filesystem;

namespace {
json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ManifestError("content: texts/lyrics.json: " + where + what);
}

}  // namespace

std::vector<ContentLyricSet> ContentLyrics_Read(const fs::path& folder) {
    const fs::path file = folder / "texts" / "lyrics.json";
    std::vector<ContentLyricSet> out;
    // A folder without lyrics is valid and gives an empty list.
    if (!fs::exists(file)) return out;
    const JsonPtr root = ContentFile_Read(file);
    json_object* sets = member(root.get(), "sets");
    if (!sets || !json_object_is_type(sets, json_type_array)) fail("", "needs \"sets\", a list");
    for (size_t i = 0; i < json_object_array_length(sets); ++i) {
        json_object* e = json_object_array_get_idx(sets, i);
        const std::string where = "sets[" + std::to_string(i) + "]: ";
        json_object *name = member(e, "set"), *font = member(e, "font"), *lines = member(e, "lines");
        if (!name || !font || !lines || !json_object_is_type(lines, json_type_array))
            fail(where, "needs \"set\", \"font\" and \"lines\"");
        ContentLyricSet s{json_object_get_string(name), json_object_get_string(font), {}, {}};
        for (const ContentLyricSet& other : out)
            if (other.set == s.set) fail(where, "the set " + s.set + " is named twice");
        for (size_t k = 0; k < json_object_array_length(lines); ++k) {
            const std::string line = json_object_get_string(json_object_array_get_idx(lines, k));
            const std::string at = where + s.set + " line " + std::to_string(k + 1) + ": ";
            // utf8proc_NFC returns null for invalid UTF-8 and otherwise a malloc'ed copy, hence
            // the free. A line passes only if normalising changes nothing: e followed by U+0301 is
            // refused, U+00E9 is accepted.
            utf8proc_uint8_t* nfc = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(line.c_str()));
            const bool isNfc = nfc && line == reinterpret_cast<const char*>(nfc);
            std::free(nfc);
            if (line.empty() || !isNfc) fail(at, "is empty or not UTF-8 in NFC");
            s.written.push_back(line);
            try {
                // Pushed right after `written`, so the same index means the same line in both
                // lists.
                s.lines.push_back(s.set == "arabic" ? Arabic_DrawingOrder(line) : line);
            } catch (const std::runtime_error& err) {
                fail(at, err.what());
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}
