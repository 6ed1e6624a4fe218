/*
 * Joins the content readers and the gamedata writers into the steps of each command. A build turns
 * the folder into manifest text, the text into a data file image, and writes that last. The header
 * verbs make their text first and pass it to WriteIfChanged, which leaves an identical file
 * untouched. The coverage report goes the other way: it loads a finished data file and compares
 * its fonts with what the content asks for.
 */
#include "tools/content/content_command.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/content/content_files.h"
#include "tools/content/content_fonts.h"
#include "tools/content/content_header.h"
#include "tools/content/content_manifest.h"
#include "tools/content/content_texts.h"
#include "tools/content/upgrade_fit.h"
#include "tools/content/upgrade_tables.h"
#include "tools/gamedata/dump.h"
#include "tools/gamedata/dump_assets.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/manifest.h"

namespace fs = std::filesystem;

bool ContentCommand_IsFolder(const fs::path& path) { return fs::is_directory(path); }

void ContentCommand_Build(const fs::path& folder, const fs::path& file, const std::optional<CodeTable>& table) {
    // Made absolute first, so that a bare file name also has a parent folder to put the art in.
    const fs::path work = fs::absolute(file).parent_path() / "content_art";
    const std::string text = Content_BuildManifestText(folder, work, table);
    GameData_WriteBuild(GameData_BuildAllFromManifestText(text, folder), file);
}

namespace {
void WriteIfChanged(const fs::path& file, const std::string& text) {
    std::ifstream old(file, std::ios::binary);
    // Both sides are compared byte for byte, hence the binary mode. A file that cannot be opened
    // counts as changed and is written.
    if (old && std::string(std::istreambuf_iterator<char>(old), {}) == text) return;
    // A bare file name has an empty parent path, which create_directories would reject.
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path());
    GameData_WriteFileAtomically(file, std::vector<uint8_t>(text.begin(), text.end()));
}
}  // namespace

void ContentCommand_WriteHeader(const fs::path& folder, const fs::path& file) {
    WriteIfChanged(file, Content_IndexHeader(Content_ReadIndex(folder)));
}

void ContentCommand_WriteTextHeader(const fs::path& folder, const fs::path& file) {
    // Every check runs before anything is written.
    const TextTables texts = ContentTexts_Read(folder);
    const std::string header = ContentTexts_Header(texts);
    Upgrade_CheckFit(folder, Upgrade_ReadTables(folder));
    WriteIfChanged(file, header);
    // Each file is compared on its own, so a change in the upgrade texts alone leaves the other
    // header's time stamp as it was.
    WriteIfChanged(fs::path(file).replace_filename("upgrade_texts.h"), Upgrade_Source(texts.upgrades));
}

std::string ContentCommand_FontCoverage(const fs::path& folder, const fs::path& file) {
    const TextTables texts = ContentTexts_Read(folder);
    // `entries` points into this parsed file, so it must stay alive until the report is done.
    const JsonPtr fontsFile = ContentFile_Read(folder / kContentKinds[2].file);
    const std::vector<json_object*> entries = ContentFile_Entries(fontsFile.get(), kContentKinds[2]);
    const GameDataFile data = GameDataFile::Load(file);
    const GameDataChunk* chunk = data.Find(GameData_Tag("FONT"));
    if (!chunk) return "no FONT chunk\n";
    const auto fonts = GameData_ReadFontSummaries(data, *chunk, GameData_FileVersion(data));
    std::string out;
    for (size_t i = 0; i < fonts.size(); ++i) {
        // A slot without a font gets no line, while the numbers of the later ones still match
        // their place in the data file.
        if (!fonts[i]) continue;
        out += "  [" + std::to_string(i) + "] \"" + fonts[i]->name + "\": missing";
        json_object* entry = nullptr;
        // Fonts are matched by name, not by index, so a data file with another font order can be
        // compared too.
        for (json_object* e : entries) {
            json_object* name = nullptr;
            if (json_object_object_get_ex(e, "name", &name) && fonts[i]->name == json_object_get_string(name)) entry = e;
        }
        std::string missing;
        if (entry)
            for (uint32_t code : ContentFonts_Codes(entry, texts))
                if (code != ' ' && std::find(fonts[i]->codes.begin(), fonts[i]->codes.end(), code) == fonts[i]->codes.end()) {
                    char name[16];
                    std::snprintf(name, sizeof name, " U+%04X", code);
                    missing += name;
                }
        out += (missing.empty() ? std::string(" none") : missing) + (entry ? "\n" : " (no entry in fonts.json)\n");
    }
    return out;
}
