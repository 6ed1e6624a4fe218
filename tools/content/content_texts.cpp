#include "tools/content/content_texts.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

#include "tools/content/arabic_shaping.h"
#include "tools/content/content_files.h"
#include "tools/content/upgrade_tables.h"
#include "tools/gamedata/manifest.h"

namespace fs = std::filesystem;

namespace {
json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

[[noreturn]] void fail(const std::string& file, const std::string& what) {
    throw ManifestError("content: texts/" + file + ": " + what);
}

struct Source {
    std::string file;
    std::map<std::string, std::string> lines;
    std::set<std::string> logical;
    bool arabic = false, devanagari = false;
    int language = 0;
};

// Keys become names in the generated header.
bool IsKey(const std::string& key) {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

Source ReadSource(const fs::path& path, std::vector<Source>& byLanguage) {
    Source s;
    s.file = path.filename().string();
    const JsonPtr root = ContentFile_Read(path);
    json_object_object_foreach(root.get(), member_, value) {
        (void)value;
        const std::string k = member_;
        if (k != "language" && k != "lines" && k != "shaping" && k != "logical") fail(s.file, "unknown member \"" + k + "\"");
    }
    json_object* language = member(root.get(), "language");
    json_object* lines = member(root.get(), "lines");
    if (!language || !json_object_is_type(language, json_type_int)) fail(s.file, "needs \"language\", 0 to 13");
    const int index = json_object_get_int(language);
    if (index < 0 || index >= kTextLanguages) fail(s.file, "needs \"language\", 0 to 13");
    s.language = index;
    if (!byLanguage[size_t(index)].file.empty())
        fail(s.file, "language " + std::to_string(index) + " is also " + byLanguage[size_t(index)].file);
    if (!lines || !json_object_is_type(lines, json_type_object)) fail(s.file, "needs \"lines\", an object of key: line");
    if (json_object* shaping = member(root.get(), "shaping")) {
        const std::string how = json_object_get_string(shaping);
        if (how != "arabic" && how != "devanagari") fail(s.file, "\"shaping\" is \"arabic\", \"devanagari\" or absent");
        s.arabic = how == "arabic";
        s.devanagari = how == "devanagari";
    }
    json_object_object_foreach(lines, key, line) {
        if (!json_object_is_type(line, json_type_string)) fail(s.file, "\"" + std::string(key) + "\" is not a text");
        if (!IsKey(key)) fail(s.file, "\"" + std::string(key) + "\" is not a key (a-z, 0-9, _)");
        const std::string text = json_object_get_string(line);
        if (!ContentTexts_IsNfc(text)) fail(s.file, "\"" + std::string(key) + "\" is not UTF-8 in NFC");
        s.lines[key] = text;
    }
    if (json_object* logical = member(root.get(), "logical"))
        for (size_t i = 0; i < json_object_array_length(logical); ++i) {
            const std::string key = json_object_get_string(json_object_array_get_idx(logical, i));
            if (!s.lines.count(key)) fail(s.file, "\"logical\" names \"" + key + "\", which has no line");
            s.logical.insert(key);
        }
    return s;
}
// A C++ string literal's inside. Octal escapes end after three digits, so the character after one
// never joins it.
std::string Escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') out += '\\', out += char(c);
        else if (c < 0x20 || c >= 0x7F) {
            const char octal[] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7)), 0};
            out += octal;
        } else out += char(c);
    }
    return out;
}

// The menu song's lyric sets: `text::lyric_sets`, each with its font; Arabic lines in drawing order.
std::string LyricsHeader(const std::vector<ContentLyricSet>& sets) {
    std::string out = "struct LyricSet {\n    std::string_view set, font;\n    std::span<const std::string_view> lines;\n};\n";
    for (const ContentLyricSet& s : sets) {
        out += "inline constexpr std::string_view lyrics_" + s.set + "[] = {\n";
        for (const std::string& line : s.lines) out += "    \"" + Escaped(line) + "\",\n";
        out += "};\n";
    }
    out += "inline constexpr std::array<LyricSet, " + std::to_string(sets.size()) + "> lyric_sets = {{\n";
    for (const ContentLyricSet& s : sets) out += "    {\"" + s.set + "\", \"" + s.font + "\", lyrics_" + s.set + "},\n";
    return out + "}};\n";
}

// The face and size of the first font of fonts.json that draws `language`.
void ShapingFont(const fs::path& folder, const Source& s, TextTables::Shaped& out) {
    const fs::path file = folder / kContentKinds[2].file;
    if (fs::exists(file)) {
        const JsonPtr fonts = ContentFile_Read(file);
        for (json_object* e : ContentFile_Entries(fonts.get(), kContentKinds[2])) {
            json_object* languages = member(e, "languages");
            if (!languages || !json_object_is_type(languages, json_type_array)) continue;  // the font check names it
            for (size_t i = 0; i < json_object_array_length(languages); ++i)
                if (json_object_get_int(json_object_array_get_idx(languages, i)) == s.language) {
                    json_object* face = member(e, "face");
                    json_object* index = member(e, "face_index");
                    json_object* size = member(e, "size");
                    out.face = face ? json_object_get_string(face) : "";
                    out.faceIndex = index ? json_object_get_int(index) : 0;
                    out.size = size ? json_object_get_double(size) : 12;
                    return;
                }
        }
    }
    fail(s.file, "\"shaping\": \"devanagari\" needs a font in fonts.json whose \"languages\" hold " +
                     std::to_string(s.language));
}
}  // namespace

bool ContentTexts_IsNfc(const std::string& line) {
    utf8proc_uint8_t* nfc = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(line.c_str()));
    if (!nfc) return false;
    const bool same = line == reinterpret_cast<const char*>(nfc);
    std::free(nfc);
    return same;
}

TextTables ContentTexts_Read(const fs::path& folder) {
    TextTables t;
    const fs::path dir = folder / "texts";
    if (!fs::is_directory(dir)) return t;
    std::vector<fs::path> paths;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json" && e.path().filename() != "lyrics.json") paths.push_back(e.path());
    std::vector<Source> byLanguage(kTextLanguages);
    for (const fs::path& p : paths) {
        Source s = ReadSource(p, byLanguage);
        byLanguage[size_t(s.language)] = std::move(s);
    }
    for (int i = 0; i < kTextLanguages; ++i)
        if (byLanguage[size_t(i)].file.empty())
            throw ManifestError("content: texts/: no file for language " + std::to_string(i));
    // Every key of any language, then each language must have them all.
    std::set<std::string> keys;
    std::map<std::string, std::string> firstFile;
    for (const Source& s : byLanguage)
        for (const auto& [key, line] : s.lines)
            if (keys.insert(key).second) firstFile[key] = s.file;
    t.keys.assign(keys.begin(), keys.end());
    std::unique_ptr<DevanagariShaper> shaper;
    for (const Source& s : byLanguage) {
        if (s.devanagari) {
            if (t.shaped.language >= 0) fail(s.file, "only one language is shaped as glyphs (" + t.files[size_t(t.shaped.language)] + " is)");
            t.shaped.language = s.language;
            ShapingFont(folder, s, t.shaped);
            try {
                shaper = std::make_unique<DevanagariShaper>(t.shaped.face, t.shaped.faceIndex, float(t.shaped.size));
            } catch (const std::runtime_error& e) {
                fail(s.file, e.what());
            }
        }
        t.files.push_back(s.file);
        std::vector<std::string>& out = t.lines.emplace_back();
        std::vector<std::string>& written = t.written.emplace_back();
        std::vector<std::pair<std::string, std::string>>& joined = t.dialogForms.emplace_back();
        for (const std::string& key : t.keys) {
            auto it = s.lines.find(key);
            if (it == s.lines.end()) fail(s.file, "no line \"" + key + "\" (" + firstFile[key] + " has it)");
            written.push_back(it->second);
            try {
                const bool stored = !s.logical.count(key);
                if (s.devanagari && stored) {
                    out.push_back(Devanagari_DrawingText(*shaper, it->second, t.shaped.glyphs));
                    t.shaped.logical[key] = it->second;
                } else {
                    out.push_back(s.arabic && stored ? Arabic_DrawingOrder(it->second) : it->second);
                    if (s.arabic && !stored) joined.emplace_back(key, Arabic_DrawingOrder(it->second));
                }
            } catch (const std::runtime_error& e) {
                fail(s.file, "\"" + key + "\": " + e.what());
            }
        }
    }
    t.lyrics = ContentLyrics_Read(folder);
    t.upgradeLines.resize(kTextLanguages);
    t.upgradeFiles.resize(kTextLanguages);
    t.upgrades = Upgrade_ReadTables(folder);
    for (UpgradeTable& u : t.upgrades) {
        const int code = kUpgradeLanguageList[size_t(u.language)].code;
        t.upgradeFiles[size_t(code)] = u.file;
        // The card draws its lines as stored, like every other text: the shaped language's as glyphs.
        const bool shape = shaper && code == t.shaped.language;
        for (UpgradeEntry& e : u.entries)
            for (size_t n = 0; n < e.stored.size(); ++n) {
                if (shape) try {
                        e.stored[n] = Devanagari_DrawingText(*shaper, e.lines[n], t.shaped.glyphs);
                    } catch (const std::runtime_error& err) {
                        throw ManifestError("content: texts/" + u.file + ": \"" + e.key + "\": " + err.what());
                    }
                t.upgradeLines[size_t(code)].emplace_back(e.key + ".line" + std::to_string(n + 1), e.stored[n]);
            }
    }
    return t;
}

std::map<uint32_t, std::string> ContentTexts_CodePoints(const TextTables& texts, int language) {
    std::map<uint32_t, std::string> out;
    std::vector<std::pair<std::string, std::string>> all;
    for (size_t k = 0; k < texts.keys.size(); ++k) all.emplace_back(texts.keys[k], texts.lines[size_t(language)][k]);
    if (size_t(language) < texts.dialogForms.size())
        all.insert(all.end(), texts.dialogForms[size_t(language)].begin(), texts.dialogForms[size_t(language)].end());
    if (size_t(language) < texts.upgradeLines.size())
        all.insert(all.end(), texts.upgradeLines[size_t(language)].begin(), texts.upgradeLines[size_t(language)].end());
    for (const auto& [key, line] : all) {
        auto p = reinterpret_cast<const utf8proc_uint8_t*>(line.data());
        for (utf8proc_ssize_t left = utf8proc_ssize_t(line.size()); left > 0;) {
            utf8proc_int32_t c = 0;
            const utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
            out.emplace(uint32_t(c), key);
            p += n, left -= n;
        }
    }
    return out;
}

std::string ContentTexts_Where(const TextTables& texts, int language, const std::string& key) {
    const bool upgrade = key.find('.') != std::string::npos;  // text keys are C++ names
    return "the text \"" + key + "\" of " + (upgrade ? texts.upgradeFiles[size_t(language)] : texts.files[size_t(language)]);
}

std::string ContentTexts_Header(const TextTables& texts) {
    std::string out =
        "#pragma once\n// Generated from content/texts/ by `gamedata texts`: do not edit. Each text's lines by\n"
        "// language index; Arabic lines are stored in drawing order, Hindi lines as the Hindi font's shaped\n"
        "// glyph codes; \"{n}\" marks where a number goes.\n"
        "#include <array>\n#include <span>\n#include <string_view>\n\nnamespace text {\ninline constexpr int kLanguages = " +
        std::to_string(kTextLanguages) + ";\nusing Lines = std::array<std::string_view, kLanguages>;\n";
    for (size_t k = 0; k < texts.keys.size(); ++k) {
        out += "inline constexpr Lines " + texts.keys[k] + " = {\n";
        for (int l = 0; l < kTextLanguages; ++l) {
            out += "    \"" + Escaped(texts.lines[size_t(l)][k]) + "\",  // " + texts.files[size_t(l)] + "\n";
        }
        out += "};\n";
    }
    out += LyricsHeader(texts.lyrics);
    out += "}  // namespace text\n";
    return out;
}
