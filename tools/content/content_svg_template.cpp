/*
 * Expands an SVG template into the finished SVG of one sprite frame and proves that its fonts can
 * draw its words. ContentSvgTemplate_Faces runs first and loads the faces of the font entries, by
 * family and by language. ContentSvgTemplate_Expand then fills the marks in two passes, parameters
 * before words and fonts, and hands the result to checkText. A template that passes therefore
 * names known families only, and those have the characters it shows.
 */
#include "tools/content/content_svg_template.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <utf8proc.h>

#include <cstdio>
#include <set>

#include "tools/content/content_texts.h"
#include "tools/gamedata/manifest.h"
#include "tools/gamedata/whole_file.h"

namespace fs = std::filesystem;

namespace {
[[noreturn]] void fail(const fs::path& file, const std::string& what) {
    throw ManifestError("content: art/templates/" + file.filename().string() + ": " + what);
}

json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// FreeType reads from `source.bytes` without copying them, so the bytes must stay in place until
// FT_Done_Face. A face without a family name gives an empty string.
std::string familyOf(FT_Library lib, const FaceSource& source) {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, source.bytes.data(), FT_Long(source.bytes.size()), source.index, &face) != 0)
        throw ManifestError("content: fonts.json: FreeType cannot read the face " + source.name);
    const std::string family = face->family_name ? face->family_name : "";
    FT_Done_Face(face);
    return family;
}

// `index` picks one face from a file that holds several; the file's path serves as the name in
// errors.
FaceSource readFace(const std::string& file, int index) {
    FaceSource face{{}, file, index};
    if (!GameData_ReadWholeFile(file, face.bytes)) throw ManifestError("content: fonts.json: cannot read the face " + file);
    return face;
}

// Makes a word fit to stand in SVG text or in a double-quoted attribute: "A & B" becomes "A &amp;
// B". Parameter values do not pass through here.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// Fills the `{{name}}` marks `fill` knows; `fill` returns false for a name it does not know.
template <typename Fill>
std::string fillMarks(const fs::path& file, const std::string& text, Fill fill) {
    // Goes through the text once from left to right. Inserted values go straight to the output and
    // are not searched again, so a mark inside a value waits for the next call and cannot loop.
    std::string out;
    size_t at = 0;
    for (size_t open; (open = text.find("{{", at)) != std::string::npos;) {
        const size_t close = text.find("}}", open);
        if (close == std::string::npos) fail(file, "a \"{{\" is never closed");
        out.append(text, at, open - at);
        const std::string name = text.substr(open + 2, close - open - 2);
        std::string value;
        // An unknown mark is copied with its braces, which leaves it for the second pass.
        if (!fill(name, &value)) out.append(text, open, close + 2 - open);
        else out += value;
        at = close + 2;
    }
    return out + text.substr(at);
}

// Pads to at least four digits: 233 gives U+00E9, while 0x1F600 keeps its five as U+1F600.
std::string codeName(uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", c);
    return buf;
}

// Only the form name="value" is found; a value in single quotes counts as absent. The leading
// space keeps a longer name with the same ending from matching.
std::string attribute(const std::string& tag, const std::string& name) {
    const size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return {};
    // Skips the space, the equals sign and the quote: for "font-family", 11 letters long, the
    // value starts 14 characters after the match.
    const size_t start = at + name.size() + 3;
    return tag.substr(start, tag.find('"', start) - start);
}

// The characters of an element's content: tags dropped, the five entities and numeric references read.
std::vector<uint32_t> contentCodes(const fs::path& file, const std::string& inner) {
    // Works in two steps: first the plain UTF-8 text without markup, then its code points.
    std::string plain;
    for (size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '<') {
            // Jumps to the end of the tag, and the loop's own step moves past the '>'. The text
            // inside a nested element is kept.
            i = inner.find('>', i);
            if (i == std::string::npos) break;
            continue;
        }
        if (inner[i] != '&') {
            plain += inner[i];
            continue;
        }
        const size_t end = inner.find(';', i);
        const std::string ref = inner.substr(i + 1, end - i - 1);
        static const std::map<std::string, std::string> kNamed = {
            {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
        if (auto it = kNamed.find(ref); it != kNamed.end()) {
            plain += it->second;
        } else if (ref.size() > 1 && ref[0] == '#') {
            // Hexadecimal and decimal references meet here: both "#xe9" and "#233" give 233, which
            // is then stored as UTF-8 like the rest.
            const long code = ref[1] == 'x' ? std::strtol(ref.c_str() + 2, nullptr, 16) : std::strtol(ref.c_str() + 1, nullptr, 10);
            utf8proc_uint8_t buf[4];
            plain.append(reinterpret_cast<char*>(buf), size_t(utf8proc_encode_char(utf8proc_int32_t(code), buf)));
        } else {
            fail(file, "unknown entity &" + ref + ";");
        }
        i = end;
    }
    std::vector<uint32_t> codes;
    auto p = reinterpret_cast<const utf8proc_uint8_t*>(plain.data());
    for (utf8proc_ssize_t left = utf8proc_ssize_t(plain.size()); left > 0;) {
        utf8proc_int32_t c = 0;
        // Returns how many bytes the character took, or a negative number for a bad sequence.
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
        if (n <= 0) fail(file, "its text is not UTF-8");
        codes.push_back(uint32_t(c));
        p += n, left -= n;
    }
    return codes;
}

// Every <text> names families that are faces of fonts.json, and those faces have each of its characters.
void checkText(const fs::path& file, const std::string& svg, const ArtFrame& frame, const TextTables& texts,
               const ArtFaces& faces) {
    // Families named anywhere but on a <text> itself (a tspan, a group, a style) would go unchecked.
    size_t named = 0, textElements = 0;
    for (size_t at = 0; (at = svg.find("font-family", at)) != std::string::npos; ++at) ++named;
    for (size_t at = 0; (at = svg.find("<text", at)) != std::string::npos; ++at) ++textElements;
    if (named > textElements || svg.find("font:") != std::string::npos)
        fail(file, "names a font-family outside a <text> element; each <text> names its own and no other element does");
    for (size_t at = 0; (at = svg.find("<text", at)) != std::string::npos;) {
        const size_t tagEnd = svg.find('>', at);
        // Searches on from the end of the opening tag; if that was not found, this finds nothing
        // either and the check below catches both.
        const size_t close = svg.find("</text>", tagEnd);
        if (tagEnd == std::string::npos || close == std::string::npos) fail(file, "a <text> is never closed");
        const std::string tag = svg.substr(at, tagEnd - at);
        const std::string families = attribute(tag, "font-family");
        if (families.empty()) fail(file, "a <text> names no font-family (name the Noto family of its script)");
        std::vector<const FaceSource*> named;
        // Splits the list at its commas: "Noto Sans, 'Noto Sans JP'" gives two families. The <=
        // lets a trailing comma produce one more, empty name, which is looked up like the others.
        for (size_t start = 0; start <= families.size();) {
            size_t comma = families.find(',', start);
            if (comma == std::string::npos) comma = families.size();
            std::string family = families.substr(start, comma - start);
            // Strips the blanks and single quotes around a name, since the families are stored
            // without them.
            family.erase(0, family.find_first_not_of(" '"));
            family.erase(family.find_last_not_of(" '") + 1);
            auto face = faces.byFamily.find(family);
            if (face == faces.byFamily.end())
                fail(file, "font-family \"" + family + "\" is not the family of any face in fonts.json");
            // Points into `faces`, which does not change during the check. The order of the
            // font-family list is kept.
            named.push_back(&face->second);
            start = comma + 1;
        }
        std::vector<uint32_t> missing;
        try {
            // The faces are tested together, so a character may come from a fallback family as
            // long as one of them has it.
            missing = Font_MissingCodes(named, contentCodes(file, svg.substr(tagEnd + 1, close - tagEnd - 1)));
        } catch (const std::runtime_error& e) {
            fail(file, e.what());
        }
        if (!missing.empty()) {
            const std::string language =
                frame.language >= 0 && size_t(frame.language) < texts.files.size() ? texts.files[size_t(frame.language)] : "no language";
            // Names the sprite and the language as well as the template, because one template can
            // be expanded for several sprites and languages and fail for only one of them.
            throw ManifestError("content: " + frame.sprite + " (" + language + "): " + codeName(missing.front()) +
                                " is in none of the faces of \"" + families + "\" (art/templates/" +
                                file.filename().string() + ")");
        }
        // Goes on from the closing tag, which the search for "<text" does not match because of its
        // slash.
        at = close;
    }
}
}  // namespace

ArtFaces ContentSvgTemplate_Faces(const std::vector<json_object*>& fonts) {
    ArtFaces out;
    out.languageFamilies.resize(kTextLanguages);
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw ManifestError("content: FreeType does not start");
    // Fonts often share faces, so each pair of file and index is read once and its family
    // remembered.
    std::map<std::pair<std::string, int>, std::string> known;  // file, index -> family
    auto add = [&](const std::string& file, int index) {
        auto it = known.find({file, index});
        if (it != known.end()) return it->second;
        FaceSource face = readFace(file, index);
        const std::string family = familyOf(lib, face);
        known[{file, index}] = family;
        // emplace keeps the first face of a family; a later file with the same family name does
        // not replace it. The family was taken from the bytes before they are moved away here.
        out.byFamily.emplace(family, std::move(face));
        return family;
    };
    // The library is released by hand, so errors pass through the handler below before they go on
    // to the caller.
    try {
        for (json_object* e : fonts) {
            json_object* index = member(e, "face_index");
            std::vector<std::string> families;
            // The main face goes first and the fallbacks follow, which becomes the order of
            // preference in font-family. "face_index" applies to the main face only; fallbacks use
            // index 0.
            if (json_object* face = member(e, "face")) families.push_back(add(json_object_get_string(face), index ? json_object_get_int(index) : 0));
            if (json_object* more = member(e, "fallback_faces"))
                for (size_t i = 0; i < json_object_array_length(more); ++i)
                    families.push_back(add(json_object_get_string(json_object_array_get_idx(more, i)), 0));
            std::string joined;
            for (const std::string& f : families) joined += (joined.empty() ? "" : ", ") + f;
            if (json_object* languages = member(e, "languages"))
                for (size_t i = 0; i < json_object_array_length(languages); ++i) {
                    const int l = json_object_get_int(json_object_array_get_idx(languages, i));
                    // The first font entry that lists a language decides its families. Indices
                    // outside the known languages are passed over.
                    if (l >= 0 && l < kTextLanguages && out.languageFamilies[size_t(l)].empty())
                        out.languageFamilies[size_t(l)] = joined;
                }
        }
    } catch (...) {
        FT_Done_FreeType(lib);
        throw;
    }
    FT_Done_FreeType(lib);
    return out;
}

std::string ContentSvgTemplate_Expand(const fs::path& file, const std::string& text, const ArtFrame& frame,
                                      const TextTables& texts, const ArtFaces& faces) {
    // Collects the parameters whose marks were found, to spot the ones the template has no use
    // for.
    std::set<std::string> used;
    // Parameters first: a parameter's value may itself be a word, `{{art_play}}`.
    std::string svg = fillMarks(file, text, [&](const std::string& name, std::string* value) {
        auto it = frame.parameters.find(name);
        // Not a failure yet: the mark may be a word or "font", which the second pass fills.
        if (it == frame.parameters.end()) return false;
        used.insert(name);
        *value = it->second;
        return true;
    });
    for (const auto& [name, value] : frame.parameters)
        if (!used.count(name)) fail(file, "has no {{" + name + "}} for the parameter \"" + name + "\" of " + frame.sprite);
    svg = fillMarks(file, svg, [&](const std::string& name, std::string* value) {
        // True when the name starts with "art_": rfind from position 0 can match only there.
        const bool word = name.rfind("art_", 0) == 0;
        if (name != "font" && !word) fail(file, "unknown parameter {{" + name + "}} (" + frame.sprite + " gives no such value)");
        // Has to come before the lookups below, which use the language as an index.
        if (frame.language < 0)
            fail(file, "{{" + name + "}} needs a language, and " + frame.sprite +
                           " has neither \"language\" nor \"frames_by_language\"");
        if (name == "font") {
            *value = faces.languageFamilies[size_t(frame.language)];
            if (value->empty()) fail(file, "no font of fonts.json draws language " + std::to_string(frame.language));
            return true;
        }
        // `keys` and each language's `written` list run in parallel, so position k of the key is
        // also that of its text.
        for (size_t k = 0; k < texts.keys.size(); ++k)
            if (texts.keys[k] == name) {
                *value = xmlEscape(texts.written[size_t(frame.language)][k]);
                return true;
            }
        fail(file, "unknown parameter {{" + name + "}}: no text has the key \"" + name + "\"");
    });
    // Comes after both passes, since only the filled-in words and families show which characters
    // are needed from which faces.
    checkText(file, svg, frame, texts, faces);
    return svg;
}
