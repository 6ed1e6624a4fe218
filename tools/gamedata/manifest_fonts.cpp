/*
 * Turns the manifest's font entries into rendered pages and FONT records. GameData_RenderFonts
 * checks the entries one after another, opens, renders and packs the fonts on the build workers,
 * then numbers their pages and entries serially in list order. Failures during that work are kept
 * per font and rethrown afterwards, so the one reported does not depend on which worker finished
 * first. GameData_BuildFontChunk runs second, on the same FontSection, and points the records at
 * that section's strings before writing them.
 */
#include "tools/gamedata/manifest_fonts.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <fstream>
#include <iterator>

#include "platform/text/utf8.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/build_workers.h"
#include "tools/gamedata/font_raster.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/manifest_json.h"

namespace {

// `characters`: {first, last}, {ranges: [[first, last], ...]} and {files: [...]} (texts whose code
// points are taken), in any combination. Absent: 32 to 127.
std::vector<uint32_t> ReadCharacters(const ManifestNode& n, const std::filesystem::path& base) {
    std::vector<uint32_t> codes;
    // Both ends are included. Ranges and files may overlap, since repeated codes are dropped at
    // the end.
    auto range = [&](const ManifestNode& at, int64_t first, int64_t last) {
        if (first < 0 || last > 0xFFFF || first > last) at.Fail("a range runs from 0 to 65535, first to last");
        for (int64_t c = first; c <= last; ++c) codes.push_back(uint32_t(c));
    };
    if (!n.Present()) {
        range(n, 32, 127);
        return codes;
    }
    n.CheckKeys({"first", "last", "ranges", "files"});
    // One bound alone takes the other's default: a `first` of 48 gives 48 to 127, while a `last`
    // of 20 is refused because 32 is above it. With only `ranges` or `files`, no default range is
    // added.
    if (n["first"].Present() || n["last"].Present()) range(n, n["first"].Int(32), n["last"].Int(127));
    for (size_t i = 0; i < n["ranges"].Length(); ++i) {
        const ManifestNode r = n["ranges"].At(i);
        if (r.Length() != 2) r.Fail("a character range is [first, last]");
        range(r, r.At(0).Int(0), r.At(1).Int(0));
    }
    for (size_t i = 0; i < n["files"].Length(); ++i) {
        const ManifestNode f = n["files"].At(i);
        std::vector<uint8_t> text = f.ReadFile(base / f.Text(""));
        // The added zero ends the loop below, so an empty file contributes nothing.
        text.push_back(0);
        // Line breaks and other codes below 32 are skipped rather than refused, as are code points
        // above 65535, so ordinary text can be used as it is.
        for (const char* p = reinterpret_cast<const char*>(text.data()); *p;)
            if (const uint32_t c = Utf8_GetChar(&p); c <= 0xFFFF && c >= 32) codes.push_back(c);
    }
    // readFont and GameData_RenderFonts take front() as the lowest code and back() as the highest,
    // so the order matters. 65 to 67 together with 66 to 68 ends up as 65, 66, 67, 68.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

// A font read and checked, waiting for its page.
struct FontJob {
    // Position in the manifest list, which differs from the position in `jobs` once a null entry
    // is skipped: in [A, null, C], C is job 1 with index 2.
    size_t index = 0;
    std::vector<FaceSource> faces;
    double size = 12;
    std::vector<uint32_t> codes;
    int64_t antiAlias = 1, spread = 0;
    std::vector<IndexedGlyph> shaped;
    std::optional<ManifestNode> face;  // names the font in a refusal
    RasterFont raster;
    std::vector<uint8_t> png;
};

// Reads and checks entry `i`; the entry's record gets every member but its page.
FontJob readFont(const ManifestNode& n, size_t i, const std::filesystem::path& base, FontSection& out) {
    n.CheckKeys({"name", "face", "size", "bold", "italic", "characters", "anti_alias", "sdf_spread", "scale_x",
                 "scale_y", "ascender_offset", "face_index", "fallback_faces", "shaped_glyphs"});
    const char* name = n["name"].Text(nullptr);
    const char* faceFile = n["face"].Text(nullptr);
    if (!name) n["name"].Fail("a font needs a name");
    if (!faceFile) n["face"].Fail("a font needs a face file");
    const double size = n["size"].Number(12);
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(size > 0 && size < 1000)) n["size"].Fail("a size above 0 and below 1000");
    const int64_t aa = n["anti_alias"].Int(1), spread = n["sdf_spread"].Int(0);
    if (aa < 0 || aa > 254) n["anti_alias"].Fail("an anti-aliasing level of 0 to 254");
    if (spread < 0 || spread > 32) n["sdf_spread"].Fail("a spread of 0 (none) to 32");
    const std::vector<uint32_t> codes = ReadCharacters(n["characters"], base);
    if (codes.empty()) n["characters"].Fail("no characters");
    const int64_t faceIndex = n["face_index"].Int(0);
    if (faceIndex < 0 || faceIndex > 0xFFFF) n["face_index"].Fail("a face index of 0 to 65535");
    // The main face comes first and the fallbacks follow in manifest order. Only the main face can
    // choose a face index; fallbacks use 0.
    std::vector<FaceSource> faces{{n["face"].ReadFile(base / faceFile), faceFile, int(faceIndex)}};
    for (size_t k = 0; k < n["fallback_faces"].Length(); ++k) {
        const ManifestNode f = n["fallback_faces"].At(k);
        const char* file = f.Text(nullptr);
        if (!file) f.Fail("a fallback face is a font file");
        faces.push_back({f.ReadFile(base / file), file, 0});
    }
    std::vector<IndexedGlyph> shaped;
    for (size_t k = 0; k < n["shaped_glyphs"].Length(); ++k) {
        const ManifestNode g = n["shaped_glyphs"].At(k);
        if (g.Length() != 5) g.Fail("a shaped glyph is [code, glyph index, advance, x offset, y offset]");
        // A null element reads as -1 and is refused below, instead of passing as code or glyph 0.
        const int64_t code = g.At(0).Int(-1), index = g.At(1).Int(-1);
        if (code < 32 || code > 0xFFFF) g.Fail("a shaped glyph's code runs from 32 to 65535");
        if (index < 0 || index > 0xFFFF) g.Fail("a glyph index runs from 0 to 65535");
        int32_t place[3];
        for (int m = 0; m < 3; ++m) {
            const int64_t v = g.At(size_t(2 + m)).Int(0);
            if (v < -4096 || v > 4096) g.Fail("a shaped glyph's advance and offsets lie within 4096 pixels");
            place[m] = int32_t(v);
        }
        shaped.push_back({uint32_t(code), uint32_t(index), place[0], place[1], place[2]});
    }
    FontWrite f;
    // The texts are stored by list position in the section, since the record only points at them.
    // "fonts/body.ttf" is kept as "body".
    out.names[i] = name;
    out.faces[i] = std::filesystem::path(faceFile).stem().string();
    f.size = float(size);
    f.bold = n["bold"].Bool(false);
    f.italic = n["italic"].Bool(false);
    // The last code is not set here, because the rendered glyphs may reach past the requested
    // characters.
    f.first = codes.front();
    f.antiAlias = int32_t(aa);
    f.sdfSpread = int32_t(spread);
    f.xScale = float(n["scale_x"].Number(1));
    f.yScale = float(n["scale_y"].Number(1));
    f.ascenderOffset = int32_t(n["ascender_offset"].Int(0));
    out.fonts[i] = std::move(f);
    return FontJob{i, std::move(faces), size, codes, aa, spread, std::move(shaped), n["face"], {}, {}};
}
}  // namespace

FontSection GameData_RenderFonts(const ManifestNode& root, const std::filesystem::path& base) {
    FontSection out;
    const ManifestNode list = root["fonts"];
    const size_t pages = root["texture_pages"].Length(), entries = root["tpes"].Length();
    // Sized for the whole list up front, so a null entry leaves an empty slot and later fonts keep
    // their numbers.
    out.fonts.resize(list.Length());
    out.names.resize(list.Length());
    out.faces.resize(list.Length());
    // Every entry is checked before the pages are rendered; a refused entry still lets an earlier
    // font's refusal come first, as one font after another would.
    std::vector<FontJob> jobs;
    std::exception_ptr refused;
    try {
        for (size_t i = 0; i < list.Length(); ++i)
            if (!list.At(i).IsNull()) jobs.push_back(readFont(list.At(i), i, base, out));
    } catch (...) {
        refused = std::current_exception();
    }
    // Fonts are opened, their glyphs rendered in parts of a few dozen, then kerned and packed, each
    // step on the workers. A font's first refusal ends it; the lowest font's is the one reported.
    constexpr size_t kGlyphsPerPart = 32;
    // Both are indexed by job, and each worker call writes only its own slot, so no lock is
    // needed.
    std::vector<std::unique_ptr<FontRaster>> rasters(jobs.size());
    std::vector<std::exception_ptr> failed(jobs.size());
    // FreeType's refusals name the font's face entry.
    auto attempt = [&](size_t k, const std::function<void()>& run) -> std::exception_ptr {
        // Returns null on success. Fail always throws, so the inner catch picks up the same
        // message with the face's path added. Exceptions not derived from std::runtime_error pass
        // through.
        try {
            run();
        } catch (const std::runtime_error& e) {
            try {
                jobs[k].face->Fail(e.what());
            } catch (...) {
                return std::current_exception();
            }
        }
        return nullptr;
    };
    BuildWorkers_ForEach(jobs.size(), [&](size_t k) {
        const FontJob& job = jobs[k];
        failed[k] = attempt(k, [&] {
            rasters[k] = std::make_unique<FontRaster>(job.faces, float(job.size), job.codes, int(job.antiAlias),
                                                      int(job.spread), false, job.shaped);
        });
    });
    std::vector<std::pair<size_t, size_t>> parts;  // font, first glyph
    // A font that failed to open has no raster, so `failed` is tested before GlyphCount. 70 glyphs
    // give parts starting at 0, 32 and 64, the last with an end of 96, past the count.
    for (size_t k = 0; k < jobs.size(); ++k)
        for (size_t g = 0; !failed[k] && g < rasters[k]->GlyphCount(); g += kGlyphsPerPart) parts.emplace_back(k, g);
    std::vector<std::exception_ptr> partFailed(parts.size());
    BuildWorkers_ForEach(parts.size(), [&](size_t p) {
        const size_t k = parts[p].first, g = parts[p].second;
        // Parts of one font share its FontRaster and may run at the same time, so Render has to
        // work on separate glyph ranges concurrently.
        partFailed[p] = attempt(k, [&] { rasters[k]->Render(g, g + kGlyphsPerPart); });
    });
    // A font's parts run in glyph order: its first failed part holds its first failed glyph.
    for (size_t p = 0; p < parts.size(); ++p)
        if (partFailed[p] && !failed[parts[p].first]) failed[parts[p].first] = partFailed[p];
    BuildWorkers_ForEach(jobs.size(), [&](size_t k) {
        FontJob& job = jobs[k];
        if (!failed[k]) failed[k] = attempt(k, [&] {
            job.raster = rasters[k]->Finish();
            Font_TrimPage(job.raster);
        });
        // Released for failed fonts too, and before the encoding, so that glyph data is not held
        // longer than needed.
        rasters[k].reset();
        if (failed[k]) return;
        try {
            job.png = Font_EncodePngQuickly(job.raster.rgba, job.raster.width, job.raster.height);
        } catch (...) {
            failed[k] = std::current_exception();
        }
    });
    // Jobs are in list order, so the first failure found is the lowest font's. A refused entry
    // comes after every job and is therefore rethrown last.
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
    if (refused) std::rethrow_exception(refused);
    for (FontJob& job : jobs) {
        FontWrite& f = *out.fonts[job.index];
        const RasterFont& r = job.raster;
        // If the characters end at 127 but the last rendered glyph has code 57344, the font ends
        // at 57344. This must be read before the glyphs are moved out below.
        f.last = std::max<uint32_t>(job.codes.back(), r.glyphs.empty() ? 0 : r.glyphs.back().ch);
        f.ascender = r.ascender;
        f.lineHeight = r.lineHeight;
        f.glyphs = std::move(job.raster.glyphs);
        // Numbers are taken before the push: with 3 manifest pages and 10 manifest entries, the
        // first font gets page 3 and entry 10, the next page 4 and entry 11.
        f.tpe = int32_t(entries + out.pages.tpes.size());
        const int16_t w = int16_t(r.width), h = int16_t(r.height);
        out.pages.tpes.push_back(TpeRecord{0, 0, 0, w, h, 0, 0, w, h, w, h, int16_t(pages + out.pages.pngs.size())});
        out.pages.pngs.push_back(std::move(job.png));
    }
    return out;
}

void GameData_BuildFontChunk(const ManifestNode& root, FontSection& fonts, GameDataWriter& w, uint32_t formatVersion) {
    // An absent or null section writes no chunk, while an empty array still writes one.
    if (!root["fonts"].Present()) return;
    // The pointers stay valid only while the section's strings are neither changed nor destroyed.
    // Null entries have no record to fill.
    for (size_t i = 0; i < fonts.fonts.size(); ++i)
        if (fonts.fonts[i]) fonts.fonts[i]->name = fonts.names[i].c_str(), fonts.fonts[i]->face = fonts.faces[i].c_str();
    GameData_WriteFonts(w.Add(GameData_Tag("FONT")), fonts.fonts, root["tpes"].Length() + fonts.pages.tpes.size(),
                        formatVersion);
}
