/*
 * Works out which characters each font must hold and writes the font list for the manifest.
 * ContentFonts_Codes gathers the code points from the texts, lyrics and extra characters;
 * ContentFonts_Build splits off the shaped ones, checks the rest against the faces, and stores
 * them as ranges. Shaped codes stand for glyphs already placed for one face and size, so a font
 * using them must match both. ContentFonts_WriteShapedReferences draws the shaped lines to images
 * from the same faces and the same check.
 */
#include "tools/content/content_fonts.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "tools/content/content_files.h"
#include "tools/content/content_texts.h"
#include "tools/content/text_reference.h"
#include "tools/gamedata/font_raster.h"
#include "tools/gamedata/manifest.h"
#include "tools/gamedata/whole_file.h"

namespace {
json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

[[noreturn]] void fail(json_object* entry, const std::string& what) {
    throw ManifestError("content: " + ContentFile_Where(kContentKinds[2], entry) + ": " + what);
}

std::string CodeName(uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", c);
    return buf;
}

// Language indices in the order listed, which decides the language a missing character is blamed
// on. Without the member the list is empty, and the font gets no characters from the texts.
std::vector<int> Languages(json_object* e) {
    std::vector<int> out;
    json_object* list = member(e, "languages");
    if (!list) return out;
    if (!json_object_is_type(list, json_type_array)) fail(e, "\"languages\" is a list of language indices");
    for (size_t i = 0; i < json_object_array_length(list); ++i) {
        const int l = json_object_get_int(json_object_array_get_idx(list, i));
        if (l < 0 || l >= kTextLanguages) fail(e, "a language index runs from 0 to 13");
        out.push_back(l);
    }
    return out;
}
}  // namespace

// The main face comes first and the fallbacks follow in their listed order. `face_index` applies
// to the main face; fallbacks use index 0.
std::vector<FaceSource> ContentFonts_Faces(json_object* e) {
    std::vector<FaceSource> faces;
    auto read = [&](const char* file, int index) {
        FaceSource source{{}, file, index};
        if (!GameData_ReadWholeFile(file, source.bytes)) fail(e, std::string("cannot read the face ") + file);
        faces.push_back(std::move(source));
    };
    json_object* face = member(e, "face");
    if (!face) fail(e, "a font needs a face");
    json_object* index = member(e, "face_index");
    read(json_object_get_string(face), index ? json_object_get_int(index) : 0);
    if (json_object* more = member(e, "fallback_faces"))
        for (size_t i = 0; i < json_object_array_length(more); ++i)
            read(json_object_get_string(json_object_array_get_idx(more, i)), 0);
    return faces;
}

namespace {
// A negative shaped language means that the texts have no shaped lines, so no font draws them.
bool DrawsShaped(json_object* e, const TextTables& texts) {
    const std::vector<int> l = Languages(e);
    return texts.shaped.language >= 0 && std::find(l.begin(), l.end(), texts.shaped.language) != l.end();
}

bool IsShapedCode(uint32_t c, const TextTables& texts) {
    // The first test must come before the subtraction, which is unsigned and would wrap for
    // smaller codes.
    return c >= kShapedFirst && c - kShapedFirst < texts.shaped.glyphs.size();
}

// The shaped glyphs are placed for one face at one size: a font that draws them has both.
void CheckShapedFace(json_object* e, const TextTables& texts) {
    json_object* face = member(e, "face");
    json_object* index = member(e, "face_index");
    json_object* size = member(e, "size");
    // Absent members count as their defaults here, face index 0 and size 12. Call this only when
    // there is a shaped language, since the message uses it as an index into the file names.
    if (!face || texts.shaped.face != json_object_get_string(face) || (index ? json_object_get_int(index) : 0) != texts.shaped.faceIndex ||
        (size ? json_object_get_double(size) : 12) != texts.shaped.size)
        fail(e, "draws the shaped lines of " + texts.files[size_t(texts.shaped.language)] + ", shaped from " + texts.shaped.face +
                    " at size " + std::to_string(int(texts.shaped.size)) + ": it needs that face and size");
}
}  // namespace

void ContentFonts_WriteShapedReferences(const std::vector<json_object*>& fonts, const TextTables& texts,
                                        const std::filesystem::path& dir) {
    for (json_object* e : fonts) {
        if (!DrawsShaped(e, texts)) continue;
        CheckShapedFace(e, texts);
        const DevanagariShaper shaper(texts.shaped.face, texts.shaped.faceIndex, float(texts.shaped.size));
        const std::vector<FaceSource> faces = ContentFonts_Faces(e);
        for (const auto& [key, line] : texts.shaped.logical)
            TextReference_Write(faces, float(texts.shaped.size), shaper, line, dir / (key + ".png"));
        // One font is enough: the images are named by text key alone, so a second font would write
        // over the same files.
        return;
    }
}

std::vector<uint32_t> ContentFonts_Codes(json_object* e, const TextTables& texts) {
    // A set, so the result comes out sorted and without repeats. The range building in
    // ContentFonts_Build depends on both.
    std::set<uint32_t> codes;
    // Printable ASCII, 32 to 126, goes into every font whatever its texts use.
    for (uint32_t c = 32; c < 127; ++c) codes.insert(c);
    if (!texts.keys.empty())
        for (int l : Languages(e))
            for (const auto& [code, key] : ContentTexts_CodePoints(texts, l)) codes.insert(code);
    if (json_object* name = member(e, "name"))
        for (const ContentLyricSet& set : texts.lyrics)
            if (set.font == json_object_get_string(name))
                for (const std::string& line : set.lines)
                    for (uint32_t c : Utf8_CodePoints(line)) codes.insert(c);
    if (json_object* extra = member(e, "characters")) {
        const char* s = json_object_get_string(extra);
        auto p = reinterpret_cast<const utf8proc_uint8_t*>(s);
        for (utf8proc_ssize_t left = utf8proc_ssize_t(std::strlen(s)); left > 0;) {
            utf8proc_int32_t c = 0;
            // Returns the number of bytes read, so a two-byte character moves `p` on by 2. An
            // error gives a negative count, and stopping at 0 or less also keeps the loop from
            // running forever.
            const utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
            if (n <= 0) fail(e, "\"characters\" is not UTF-8");
            codes.insert(uint32_t(c));
            p += n, left -= n;
        }
    }
    return std::vector<uint32_t>(codes.begin(), codes.end());
}

void ContentFonts_Build(const std::vector<json_object*>& fonts, const TextTables& texts, json_object* out) {
    json_object* list = json_object_new_array();
    // `out` owns the list from the start, so a font refused further down does not leave it without
    // an owner.
    json_object_object_add(out, "fonts", list);
    for (json_object* e : fonts) {
        json_object_object_foreach(e, key, value) {
            (void)value;
            static const char* const kKeys[] = {"index", "name", "note",  "face", "face_index", "fallback_faces",
                                                "size",  "languages", "characters", "sdf", "bold", "italic"};
            // Refusing unknown members keeps a misspelt one from being silently ignored. `index`
            // and `note` are accepted but not copied to the output.
            if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return !std::strcmp(k, key); }))
                fail(e, std::string("unknown member \"") + key + "\"");
        }
        const std::vector<FaceSource> faces = ContentFonts_Faces(e);
        std::vector<uint32_t> codes, shaped;
        // Shaped codes are kept apart because they are written with their own glyph index and not
        // looked up in the faces. Both lists stay sorted.
        for (uint32_t c : ContentFonts_Codes(e, texts)) (DrawsShaped(e, texts) && IsShapedCode(c, texts) ? shaped : codes).push_back(c);
        if (!shaped.empty()) CheckShapedFace(e, texts);
        std::vector<uint32_t> missing;
        try {
            missing = Font_MissingCodes(faces, codes);
        } catch (const std::runtime_error& err) {
            // Thrown again through `fail`, so the message names the font entry.
            fail(e, err.what());
        }
        if (!missing.empty()) {
            // The build fails in any case from here on; the rest only finds the most helpful
            // message. A lyric line using a missing character is named first, then the first
            // listed language that uses the first missing code. If neither has it, the general
            // wording stays.
            const std::string lyric = ContentLyrics_Missing(texts.lyrics, json_object_get_string(member(e, "name")),
                                                            [&](uint32_t c) { return std::find(missing.begin(), missing.end(), c) == missing.end(); });
            if (!lyric.empty()) fail(e, lyric + ", which its faces lack");
            std::string where = "a character it is given";
            for (int l : Languages(e)) {
                if (texts.keys.empty()) break;
                const auto used = ContentTexts_CodePoints(texts, l);
                if (auto it = used.find(missing.front()); it != used.end()) {
                    where = ContentTexts_Where(texts, l, it->second);
                    break;
                }
            }
            fail(e, where + " uses " + CodeName(missing.front()) + ", which its faces lack");
        }
        json_object* f = json_object_new_object();
        // json_object_object_add takes over a reference, so json_object_get adds one; otherwise
        // the entry and the output would both release the same value.
        for (const char* k : {"name", "face", "face_index", "fallback_faces", "size", "bold", "italic"})
            if (json_object* v = member(e, k)) json_object_object_add(f, k, json_object_get(v));
        json_object* ranges = json_object_new_array();
        // Joins neighbouring codes into inclusive pairs: 65, 66, 67, 70 become [65, 67] and [70,
        // 70].
        for (size_t i = 0; i < codes.size();) {
            size_t j = i;
            while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1) ++j;
            json_object* r = json_object_new_array();
            json_object_array_add(r, json_object_new_int64(codes[i]));
            json_object_array_add(r, json_object_new_int64(codes[j]));
            json_object_array_add(ranges, r);
            i = j + 1;
        }
        json_object* characters = json_object_new_object();
        json_object_object_add(characters, "ranges", ranges);
        json_object_object_add(f, "characters", characters);
        if (!shaped.empty()) {
            // Hides the outer `list` inside this block; the font itself is added to the outer one
            // at the end of the loop.
            json_object* list = json_object_new_array();
            for (uint32_t c : shaped) {
                // Within bounds, because IsShapedCode has already tested the code against the
                // number of glyphs.
                const ShapedGlyph& g = texts.shaped.glyphs[c - kShapedFirst];
                json_object* row = json_object_new_array();
                // The order of a row is fixed: code, glyph index, advance, x offset, y offset.
                for (int64_t v : {int64_t(c), int64_t(g.index), int64_t(g.advance), int64_t(g.xOffset), int64_t(g.yOffset)})
                    json_object_array_add(row, json_object_new_int64(v));
                json_object_array_add(list, row);
            }
            json_object_object_add(f, "shaped_glyphs", list);
        }
        json_object* sdf = member(e, "sdf");
        // A font without the `sdf` member gets the spread; only a false value turns it off,
        // written as 0.
        json_object_object_add(f, "sdf_spread", json_object_new_int(!sdf || json_object_get_boolean(sdf) ? kContentSdfSpread : 0));
        json_object_array_add(list, f);
    }
}
