#include "tools/content/content_command.h"

#include <fstream>
#include <iterator>

#include "tools/content/content_header.h"
#include "tools/content/content_manifest.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/manifest.h"

namespace fs = std::filesystem;

bool ContentCommand_IsFolder(const fs::path& path) { return fs::is_directory(path); }

void ContentCommand_Build(const fs::path& folder, const fs::path& file, const std::optional<CodeTable>& table) {
    const fs::path work = fs::absolute(file).parent_path() / "content_art";
    const std::string text = Content_BuildManifestText(folder, work, table);
    GameData_WriteBuild(GameData_BuildAllFromManifestText(text, folder), file);
}

void ContentCommand_WriteHeader(const fs::path& folder, const fs::path& file) {
    const std::string text = Content_IndexHeader(Content_ReadIndex(folder));
    std::ifstream old(file, std::ios::binary);
    if (old && std::string(std::istreambuf_iterator<char>(old), {}) == text) return;
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path());
    GameData_WriteFileAtomically(file, std::vector<uint8_t>(text.begin(), text.end()));
}
